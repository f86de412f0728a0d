/*
 * Wraps one work scope of an image director, so that every picture and fill of a load draws on one
 * pixel budget, and turns the refusals the scope reports into per-part tallies. Callers load or
 * fill for a part, then call Done to close it. Notice gives one summary at the end.
 */
#include "composer/model/PictureLoad.h"

#include "effects/ABitmap.h"

#include <QLocale>

TPictureLoad::TPictureLoad(TImageDirector &director) : FScope(director), FLimit(director.PixelWorkLimit)
{
}

// FOwnDirector is declared before FScope, so it is built first and the scope can refer to it.
TPictureLoad::TPictureLoad(const QString &exeDir, std::int64_t pixelLimit)
    : FOwnDirector(OwnDirector(exeDir, pixelLimit)), FScope(*FOwnDirector), FLimit(pixelLimit)
{
}

std::unique_ptr<TEDDirector> TPictureLoad::OwnDirector(const QString &exeDir, std::int64_t pixelLimit)
{
    auto director = std::make_unique<TEDDirector>();
    director->SetExeDir(exeDir);
    director->PixelWorkLimit = pixelLimit;
    return director;
}

bool TPictureLoad::Load(const QString &baseDir, const QString &path, TBitmap &bitmap, int depth)
{
    const int before = FScope.Refusals();
    const bool loaded = FScope.LoadFileFrom(baseDir, path, bitmap, depth);
    // A refusal during a load that still succeeded means something inside was left out (short).
    // During a failed load, the picture itself was refused.
    if (FScope.Refusals() != before)
        (loaded ? FShort : FRefused) = true;
    return loaded;
}

bool TPictureLoad::Fill(int width, int height, TColorRef color, TBitmap &bitmap)
{
    const bool usable = width <= TBitmap::kMaxSide && height <= TBitmap::kMaxSide;
    // Negative sides count as zero pixels against the budget, so they never overflow or undercount
    // it.
    if (!usable || !FScope.Admit(std::int64_t(std::max(width, 0)) * std::max(height, 0))) {
        FRefused = true;
        bitmap = TBitmap();
        return false;
    }
    bitmap = TBitmap();
    bitmap.SetSize(width, height);
    FillColor(bitmap, color);
    return true;
}

void TPictureLoad::Done(bool background)
{
    if (background)
        FBackgroundRefused = FBackgroundRefused || FRefused;
    else if (FRefused)
        ++FRefusedParts;
    else if (FShort)
        ++FShortParts;
    // Cleared so the next part starts without this one's refusals.
    FRefused = FShort = false;
}

QString TPictureLoad::LimitNote(std::int64_t pixels)
{
    return QStringLiteral("（一度に扱える画像は、合わせて %1 画素までです。）")
        .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(qlonglong(pixels)));
}

QString TPictureLoad::Notice(const QString &verb) const
{
    QStringList lines;
    if (FBackgroundRefused)
        lines << QStringLiteral("背景の画像は大きすぎるため、画像なしで%1。").arg(verb);
    if (FRefusedParts > 0)
        lines << QStringLiteral("画像が大きすぎるため、%1 個のパーツを画像なしで%2。").arg(FRefusedParts).arg(verb);
    if (FShortParts > 0)
        lines << QStringLiteral("%1 個のパーツは、中の大きすぎる画像を省いて%2。").arg(FShortParts).arg(verb);
    if (lines.isEmpty())
        return QString();
    // The limit line is added only when at least one refusal line is present.
    lines << LimitNote(FLimit);
    return lines.join(u'\n');
}
