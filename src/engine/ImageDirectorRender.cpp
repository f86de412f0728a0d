// The rendering of a settings file: background, then each cell through its fixed pipeline, then
// the effects on the whole picture. The order of every step is part of the file format: clipping
// first, size defaults after clipping, effects in their order, the transparent colour taken before
// the turn and the scaling, the line mask after scaling.

#include "engine/ImageDirector.h"

#include "effects/ABitmap.h"
#include "effects/Effects.h"
#include "engine/RenderObserver.h"
#include "engine/ResolvePath.h"
#include "engine/SettingsKeys.h"
#include "pixels/Raster.h"
#include "system/LogicalPath.h"
#include "text/ValueReaders.h"
#include "textfile/IniDocument.h"
#include "textfile/LatinText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

namespace Key = SettingsKey;

const QString kInit = QStringLiteral("init");

} // namespace

// Reading helpers over the in-memory document, with the renderer's defaults given at each call.
// The section is looked up once for all of a cell's reads.
struct TImageDirector::TSectionReader {
    TIniDocument::TSectionView Section;

    TSectionReader(const TIniDocument &doc, QStringView section) : Section(doc.Section(section)) {}

    int Int(QStringView key, int def) const { return Section.ReadInteger(key, def); }
    bool Bool(QStringView key, bool def) const { return Section.ReadBool(key, def); }
    QString Str(QStringView key, const QString &def = QString()) const { return Section.ReadString(key, def); }
    bool Has(QStringView key) const { return Section.ValueExists(key); }
    // Present and not empty: the test the animation targets use.
    bool HasValue(QStringView key) const { return !Str(key).isEmpty(); }
    QList<std::int32_t> List(QStringView key, int count, int def) const
    {
        return ParseNumberList(Str(key), count, def);
    }
    TColorRef Color(QStringView key) const
    {
        // A colour text that cannot be read gives -1, which fills white.
        return ParseColor(Str(key, QStringLiteral("0")), -1);
    }
};

namespace {

bool IsUsableSize(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width <= TBitmap::kMaxSide && height <= TBitmap::kMaxSide;
}

// right/bottom from a position and a size without overflowing 32 bits.
int FarEdge(int start, int size)
{
    const std::int64_t edge = std::int64_t(start) + size;
    return int(std::clamp<std::int64_t>(edge, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int SaturatedAdd(int a, int b)
{
    return FarEdge(a, b);
}

void ApplyFilter(TBitmap &bitmap, int filter)
{
    if (filter >= 1 && filter <= 6)
        EffectCustom(bitmap, filter);
    else if (filter == 7)
        EffectMonochrome(bitmap);
    else if (filter == 8)
        EffectSpread(bitmap);
    else if (filter == 9)
        EffectNega(bitmap);
    else if (filter == 10)
        EffectEmboss(bitmap);
}

void ApplyNoise(TBitmap &bitmap, int noise, int noisePoint)
{
    switch (noise) {
    case 1:
        EffectLights(bitmap, noisePoint);
        break;
    case 2:
        EffectMono(bitmap, static_cast<std::int16_t>(noisePoint));
        break;
    case 3:
        EffectNoise(bitmap, static_cast<std::int16_t>(noisePoint), 1);
        break;
    case 4:
        EffectNoise(bitmap, static_cast<std::int16_t>(noisePoint), 2);
        break;
    case 5:
        EffectMosaic(bitmap, noisePoint);
        break;
    default:
        break;
    }
}

} // namespace

bool TImageDirector::RenderSections(const TIniDocument &doc, const QString &path, TBitmap &bitmap, int depth)
{
    QStringList names = doc.Sections();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (SameTextLatin(names[i], kInit)) {
            names.removeAt(i);
            break;
        }
    }
    const TSectionReader init{doc, kInit};
    const int dirDepth = init.Int(Key::DirDepth, 0);
    if (depth == 1 && dirDepth > 0)
        DirInf.BaseDir = TLogicalPath::RaiseDir(DirInf.BaseDir, dirDepth);

    if (!DrawBackground(doc, path, bitmap, depth))
        return false;

    TBitmap work;
    for (const QString &name : names) {
        if (!DrawCell(doc, name, path, bitmap, work, depth))
            return false;
    }
    ApplyWholePictureEffects(doc, bitmap);

    if (init.Int(Key::Animation, 0) > 0) {
        bitmap.SetTransparent(init.Bool(Key::Transparent, false));
        if (bitmap.Transparent())
            bitmap.SetTransparentColor(bitmap.Pixel(0, 0));
        const QList<std::int32_t> position = init.List(Key::Position, 2, 0);
        Animate(bitmap, BuildStep(doc, kInit, bitmap, QPoint(position[0], position[1]), true));
    }
    return true;
}

TImageDirector::TLoad TImageDirector::LoadNamed(const QString &path, const QString &section, TBitmap &target, int depth)
{
    const QString resolved = ResolveNamedFile(DirInf);
    TNamedFile named;
    if (Observer)
        named = TNamedFile{path, section, DirInf.FileName, DirInf.DirType, resolved, depth};
    if (FFiles.Same(resolved, path)) {
        if (Observer)
            Observer->Opened(named, TNamedOutcome::SelfReference, QString(), QSize());
        return TLoad::NotLoaded;
    }
    if (Observer)
        Observer->Opening(named);
    // The failure a nested rendering leaves is this file's reason; the call's own stays as it was
    // when there is none.
    const QString earlier = std::exchange(FFailure, QString());
    QString reason;
    const TLoad result = LoadInto(resolved, target, depth, Observer ? &reason : nullptr);
    if (reason.isEmpty())
        reason = FFailure;
    if (FFailure.isEmpty())
        FFailure = earlier;
    if (Observer) {
        const TNamedOutcome outcome = result == TLoad::Loaded    ? TNamedOutcome::Loaded
                                      : result == TLoad::Damaged ? TNamedOutcome::Damaged
                                                                 : TNamedOutcome::NotLoaded;
        Observer->Opened(named, outcome, reason, QSize(target.Width(), target.Height()));
    }
    return result;
}

// False ends the rendering (a damaged background picture, or a size that cannot be made).
bool TImageDirector::DrawBackground(const TIniDocument &doc, const QString &path, TBitmap &bitmap, int depth)
{
    const TSectionReader init{doc, kInit};
    bool loaded = false;
    const int loadCache = init.Int(Key::LoadCache, 0);
    if (loadCache >= 1 && Cache && Budget(Cache->PixelCount(loadCache)))
        loaded = Cache->Load(bitmap, loadCache);
    bitmap.SetTransparent(false);

    const QString fileName = init.Str(Key::FileName);
    if (!loaded && init.Has(Key::FileName) && !fileName.isEmpty()) {
        DirInf.FileName = fileName;
        DirInf.DirType = static_cast<std::int8_t>(init.Int(Key::DirType, 1));
        const TLoad result = LoadNamed(path, kInit, bitmap, depth);
        if (result == TLoad::Damaged)
            return false;
        loaded = result == TLoad::Loaded;
    }

    if (loaded) {
        const int backWidth = init.Int(Key::BackWidth, -1);
        const int backHeight = init.Int(Key::BackHeight, -1);
        const int width = backWidth == -1 ? bitmap.Width() : backWidth;
        const int height = backHeight == -1 ? bitmap.Height() : backHeight;
        if (IsUsableSize(width, height) && Budget(std::int64_t(width) * height)) {
            const QList<std::int32_t> clip = init.List(Key::Clip, 4, -1);
            if (clip[0] >= 0 && clip[1] >= 0 && clip[2] > 0 && clip[3] > 0)
                ClipBitmap(bitmap, clip[0], clip[1], clip[2], clip[3]);
            if (bitmap.Width() != width || bitmap.Height() != height)
                ResizeBitmap(bitmap, width, height, init.Bool(Key::Smooth, false));
            return true;
        }
        // A size that cannot be made: the background counts as not loaded.
    }

    const int width = init.Int(Key::BackWidth, 632);
    const int height = init.Int(Key::BackHeight, 420);
    if (!IsUsableSize(width, height)) {
        FFailure = QStringLiteral("the background size %1 x %2 cannot be made (each side 0 to %3)")
                       .arg(width)
                       .arg(height)
                       .arg(TBitmap::kMaxSide);
        return false;
    }
    if (!Budget(std::int64_t(width) * height))
        return false;
    bitmap.SetSize(width, height);
    FillColor(bitmap, init.Color(Key::BackColor));
    return true;
}

// One cell, in the order the file format fixes. False ends the rendering (a damaged picture).
bool TImageDirector::DrawCell(const TIniDocument &doc, const QString &section, const QString &path, TBitmap &bitmap,
                              TBitmap &work, int depth)
{
    const TSectionReader cell{doc, section};
    switch (LoadCellPicture(cell, section, path, work, depth)) {
    case TLoad::Damaged:
        return false;
    case TLoad::NotLoaded:
        WaitOnlyStep(doc, section);
        return true;
    case TLoad::Loaded:
        break;
    }
    QSize size = ClipCellPicture(cell, work);
    ApplyCellEffects(cell, work);
    if (!TurnAndScaleCellPicture(cell, work, size)) {
        // A size that cannot be made: the cell counts as not loaded.
        WaitOnlyStep(doc, section);
        return true;
    }
    MaskAndKeepCellPicture(cell, work);
    AnimateAndPaintCell(doc, section, cell, bitmap, work);
    return true;
}

// The cell's picture: a cache slot's, else its file's, else a plain-colour fill of its size. The
// picture's work is counted as it is made: decoded, drawn, filled or copied.
TImageDirector::TLoad TImageDirector::LoadCellPicture(const TSectionReader &cell, const QString &section,
                                                      const QString &path, TBitmap &work, int depth)
{
    const int loadCache = cell.Int(Key::LoadCache, 0);
    if (loadCache >= 1 && Cache && Budget(Cache->PixelCount(loadCache)) && Cache->Load(work, loadCache))
        return TLoad::Loaded;

    DirInf.SettingsPath = path; // a nested rendering has changed it
    DirInf.FileName = cell.Str(Key::FileName);
    if (!DirInf.FileName.isEmpty()) {
        DirInf.DirType = static_cast<std::int8_t>(cell.Int(Key::DirType, 1));
        const TLoad result = LoadNamed(path, section, work, depth);
        if (result != TLoad::NotLoaded)
            return result;
    }

    const int width = cell.Int(Key::Width, -1);
    const int height = cell.Int(Key::Height, -1);
    if (width < 0 || height < 0 || !IsUsableSize(width, height) || !Budget(std::int64_t(width) * height))
        return TLoad::NotLoaded;
    work.SetSize(width, height);
    FillColor(work, cell.Color(Key::Color));
    return TLoad::Loaded;
}

// Transparency and the clip; returns the size the cell is drawn at, whose defaults are the
// picture's own size after the clip.
QSize TImageDirector::ClipCellPicture(const TSectionReader &cell, TBitmap &work)
{
    work.SetTransparent(cell.Bool(Key::Transparent, true));
    const QList<std::int32_t> clip = cell.List(Key::Clip, 4, -1);
    if (clip[0] >= 0 && clip[1] >= 0 && clip[2] > 0 && clip[3] > 0)
        ClipBitmap(work, clip[0], clip[1], FarEdge(clip[0], clip[2]), FarEdge(clip[1], clip[3]));
    // -1, the key's default, stands for the picture's own size.
    const int width = cell.Int(Key::Width, -1);
    const int height = cell.Int(Key::Height, -1);
    return QSize(width == -1 ? work.Width() : width, height == -1 ? work.Height() : height);
}

// Colour exchange, filter, colour map, flip and mirror, noise: in this order.
void TImageDirector::ApplyCellEffects(const TSectionReader &cell, TBitmap &work)
{
    const int colorExchange = cell.Int(Key::ColorExchange, -1);
    if (colorExchange > 0)
        ShiftRGB(work, colorExchange);
    ApplyFilter(work, cell.Int(Key::Filter, -1));
    const int colorMap = cell.Int(Key::ColorMap, -1);
    if (colorMap >= 0)
        EffectColorMap(work, colorMap);
    if (cell.Bool(Key::Flip, false))
        EffectFlip(work);
    if (cell.Bool(Key::Mirror, false))
        EffectMirror(work);
    const int noise = cell.Int(Key::Noise, -1);
    if (noise > 0)
        ApplyNoise(work, noise, cell.Int(Key::NoisePoint, 0));
}

// The transparent colour is taken before the turn, which swaps the drawn size with the picture,
// and before the scaling to that size. False when the size cannot be made.
bool TImageDirector::TurnAndScaleCellPicture(const TSectionReader &cell, TBitmap &work, QSize size)
{
    work.SetTransparentColor(work.Pixel(0, 0));
    const int turn = cell.Int(Key::Turn, 0);
    if (turn == 1 || turn == 2) {
        if (turn == 1)
            EffectTurn90(work);
        else
            EffectTurn270(work);
        size.transpose();
    }
    if (work.Width() == size.width() && work.Height() == size.height())
        return true;
    if (!IsUsableSize(size.width(), size.height()) || !Budget(std::int64_t(size.width()) * size.height()))
        return false;
    ResizeBitmap(work, size.width(), size.height(), cell.Bool(Key::Smooth, false));
    return true;
}

// The line mask on the finished size, then the picture kept in its cache slot for later cells.
void TImageDirector::MaskAndKeepCellPicture(const TSectionReader &cell, TBitmap &work)
{
    const int mask = cell.Int(Key::Mask, 0);
    if (mask > 0)
        EffectMask(work, mask);
    const int saveCache = cell.Int(Key::SaveCache, 0);
    if (saveCache > 0) {
        if (!Cache)
            Cache = std::make_unique<TCacheBox>();
        Cache->Store(work, saveCache);
    }
}

// The cell's animation on the host, then the picture painted onto the composition when visible.
void TImageDirector::AnimateAndPaintCell(const TIniDocument &doc, const QString &section, const TSectionReader &cell,
                                         TBitmap &bitmap, const TBitmap &work)
{
    const QList<std::int32_t> position = cell.List(Key::Position, 2, 0);
    if (cell.Int(Key::Animation, 0) > 0)
        Animate(work, BuildStep(doc, section, work, QPoint(position[0], position[1]), false));
    if (!cell.Bool(Key::Visible, true))
        return;
    FPaint.Alpha = cell.Int(Key::Alpha, 0);
    FPaint.X = position[0];
    FPaint.Y = position[1];
    FPaint.Width = work.Width();
    FPaint.Height = work.Height();
    FPaint.Clipped = false;
    FPaint.PaintMode = static_cast<std::uint8_t>(cell.Int(Key::PaintMode, 0));
    FCanvas.SetTarget(&bitmap);
    FCanvas.Paint(work, FPaint);
    FCanvas.SetTarget(nullptr);
}

void TImageDirector::WaitOnlyStep(const TIniDocument &doc, const QString &section)
{
    const TSectionReader cell{doc, section};
    if (cell.Int(Key::Animation, 0) != 4)
        return;
    const int wait = cell.Int(Key::Wait, 0);
    if (!HostReady)
        InitHost();
    if (HostActive)
        HostActive = Pause(wait, wait < 0, QString());
}

void TImageDirector::ApplyWholePictureEffects(const TIniDocument &doc, TBitmap &bitmap)
{
    const TSectionReader init{doc, kInit};
    ApplyFilter(bitmap, init.Int(Key::Filter, -1));
    const int colorMap = init.Int(Key::ColorMap, -1);
    if (colorMap > 0)
        EffectColorMap(bitmap, colorMap);
    const int colorExchange = init.Int(Key::ColorExchange, -1);
    if (colorExchange > 0)
        ShiftRGB(bitmap, colorExchange);
    if (init.Bool(Key::Flip, false))
        EffectFlip(bitmap);
    if (init.Bool(Key::Mirror, false))
        EffectMirror(bitmap);
    const int noise = init.Int(Key::Noise, -1);
    if (noise > 0)
        ApplyNoise(bitmap, noise, init.Int(Key::NoisePoint, 0));
    const int turn = init.Int(Key::Turn, 0);
    if (turn == 1)
        EffectTurn90(bitmap);
    else if (turn == 2)
        EffectTurn270(bitmap);
    const int mask = init.Int(Key::Mask, 0);
    if (mask > 0)
        EffectMask(bitmap, mask);
}

TAnimeStep TImageDirector::BuildStep(const TIniDocument &doc, const QString &section, const TBitmap &picture,
                                     QPoint position, bool isInit) const
{
    const TSectionReader reader{doc, section};
    TAnimeStep step;
    step.Wait = reader.Int(Key::Wait, 0);
    step.UntilClick = step.Wait == -1;
    if (reader.HasValue(Key::AnimeClip)) {
        const QList<std::int32_t> clip = reader.List(Key::AnimeClip, 4, -1);
        step.ClipX = clip[0];
        step.ClipY = clip[1];
        step.ClipWidth = clip[2];
        step.ClipHeight = clip[3];
        step.ClipValid = clip[0] >= 0 && clip[1] >= 0 && clip[2] > 0 && clip[3] > 0;
    } else {
        step.ClipX = step.ClipY = step.ClipWidth = step.ClipHeight = -1;
    }
    step.Width = picture.Width();
    step.Height = picture.Height();
    QPoint target = position;
    if (reader.HasValue(Key::AnimeMove)) {
        const QList<std::int32_t> move = reader.List(Key::AnimeMove, 2, 0);
        target = QPoint(SaturatedAdd(LastFramePos.x(), move[0]), SaturatedAdd(LastFramePos.y(), move[1]));
    } else if (reader.HasValue(Key::AnimePosition)) {
        const QList<std::int32_t> absolute = reader.List(Key::AnimePosition, 2, 0);
        target = QPoint(absolute[0], absolute[1]);
    }
    if (isInit)
        target = QPoint(std::clamp(target.x(), -2000, 2000), std::clamp(target.y(), -2000, 2000));
    step.X = target.x();
    step.Y = target.y();
    step.Speed = reader.Int(Key::AnimeSpeed, 0);
    step.PaintMode = reader.Int(Key::PaintMode, 0);
    step.Alpha = static_cast<std::uint8_t>(reader.Int(Key::Alpha, 0));
    step.Animation = reader.Int(Key::Animation, 0);
    return step;
}
