/*
 * Lays out tagged text on a bitmap for both programs: TTextImage::Render for the composer's
 * documents and TADTextImage::DrawText for the text tool's lines. Each pass fills the picture
 * through PrepareSurface, builds a TTextLayout whose DrawLines feeds every line through the
 * TTagText splitter, draws the runs between tags at the pen and records the widest and lowest
 * extent reached. FittedSide then sets each side without a fixed size to that extent, capped at
 * the scene. Pen arithmetic wraps at 32 bits; errors go to a message box and, when a string is
 * given, to it.
 */
#include "text/TextLayout.h"

#include "effects/ABitmap.h"
#include "pixels/Raster.h"
#include "pixels/Scene.h"
#include "system/FileSystem.h"
#include "system/MessageSink.h"
#include "text/ADTextImage.h"
#include "text/DocumentProblems.h"
#include "text/TextImage.h"
#include "textfile/LatinText.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Layout positions are 32-bit and wrap on overflow; adding unsigned keeps the wrap defined.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

} // namespace

TTextLayout::TTextLayout(TBitmap &surface, const TTextSetup &setup)
    : FSurface(surface), FFont(setup.Font), FAutoLine(setup.AutoLine)
{
    FInfo.PosX = 0;
    // The pen starts one pixel down, below the top row that PrepareSurface paints in the font
    // colour for FontTransparent.
    FInfo.PosY = 1;
    FInfo.LineHeight = setup.LineHeight;
    FInfo.Smooth = setup.Smooth;
    FInfo.Font = &FFont;
}

void TTextLayout::PrepareSurface(TBitmap &surface, const TTextSetup &setup)
{
    // The brush also takes the background colour; with FontTransparent the whole top row is then
    // painted in the font colour.
    surface.SetBrushColor(setup.BackColor);
    FillColor(surface, setup.BackColor);
    if (setup.FontTransparent)
        FillRect(surface, 0, 0, surface.Width(), 1, setup.Font.Color);
}

// Rounds fontHeight × lineHeight / 100 to nearest, ties to even: 13 × 150 = 1950 gives 19 rest 50,
// twiceRest 100 and odd 19, so 20; 11 × 150 = 1650 gives 16, kept as even. Negative products
// mirror this, since / and % truncate toward zero.
std::int32_t TTextLayout::LineAdvance(std::int32_t fontHeight, std::int32_t lineHeight)
{
    const std::int32_t product = WrapMul(fontHeight, lineHeight);
    std::int32_t quotient = product / 100;
    const std::int32_t twiceRest = (product % 100) * 2; // same sign as the product
    const bool odd = (quotient & 1) != 0;
    if (twiceRest > 100 || (twiceRest == 100 && odd))
        ++quotient;
    else if (twiceRest < -100 || (twiceRest == -100 && odd))
        --quotient;
    return quotient;
}

bool TTextLayout::RunMissesSurface() const
{
    // Glyphs stay within about twice the cell height of the pen, whatever the face.
    const std::int64_t reach = 2 * (std::abs(std::int64_t(FFont.Height)) + 1);
    // A run is skipped when the pen is right of or below the surface, or so far above it that
    // twice the cell height cannot reach row 0: with height 12 the reach is 26, so a pen at y =
    // -30 is skipped.
    return FInfo.PosX >= FSurface.Width() || FInfo.PosY >= FSurface.Height() || FInfo.PosY + reach < 0;
}

void TTextLayout::DrawRun(QStringView text)
{
    QPoint end;
    // Smooth runs are always drawn; only the plain path skips runs off the surface and just moves
    // the pen by the measured width.
    if (FInfo.Smooth)
        end = DrawSmoothText(FSurface, FInfo.PosX, FInfo.PosY, FFont, text);
    else if (RunMissesSurface()) // long documents: text below the picture is only measured
        end = QPoint(WrapAdd(FInfo.PosX, TextExtent(FFont, text).width()), FInfo.PosY);
    else
        end = DrawPlainText(FSurface, FInfo.PosX, FInfo.PosY, FFont, text);
    FInfo.PosX = end.x();
    FUsedWidth = std::max<std::int64_t>(FUsedWidth, end.x());
    // Extents are kept in 64 bits so end.y plus the font height cannot overflow; the height counts
    // one font cell below the run's end.
    FUsedHeight = std::max<std::int64_t>(FUsedHeight, std::int64_t(end.y()) + FFont.Height);
}

void TTextLayout::NewLine()
{
    FInfo.PosX = 0;
    // The advance uses the font and line height current at the break, so a font tag earlier in the
    // line changes the gap.
    FInfo.PosY = WrapAdd(FInfo.PosY, LineAdvance(FFont.Height, FInfo.LineHeight));
}

void TTextLayout::DrawLines(const QStringList &lines, bool stopAtEndMarker)
{
    int state = TTagText::NoTag;
    for (const QString &line : lines) {
        // The composer's body is already cut at the end marker, so only the text tool's lines stop
        // here.
        if (stopAtEndMarker && IsMarkerLine(line, kEndMarker))
            break;
        if (FAutoLine)
            FInfo.PosX = 0;
        state = FTags.SplitTag(line, state);
        if (state == TTagText::TagFound) {
            do {
                if (!FTags.LeadText.isEmpty())
                    DrawRun(FTags.LeadText);
                FTags.ApplyTag(FInfo, FTags.TagText);
                if (FInfo.BreakPending) {
                    FInfo.BreakPending = false;
                    FTags.LeadText = QStringView();
                    NewLine();
                }
                FTags.TagText.clear();
                // TagFound as input just means no tag is pending; the loop ends on NoTag (LeadText
                // is the whole rest) or TagOpen (LeadText is the text before the unclosed "<").
                state = FTags.SplitTag(FTags.RestText, TTagText::TagFound);
            } while (state == TTagText::TagFound);
            if (!FTags.LeadText.isEmpty())
                DrawRun(FTags.LeadText);
        } else {
            if (!FTags.LeadText.isEmpty())
                DrawRun(FTags.LeadText);
            // PosX 1 forces the new line below even when nothing was drawn, so an empty line or a
            // line swallowed by an open tag still advances.
            if (FAutoLine)
                FInfo.PosX = 1;
        }
        // A tagged line advances only if its pen moved: "abc<br>" draws abc, breaks, leaves PosX 0
        // and so gets no second line.
        if (FInfo.PosX > 0 && FAutoLine)
            NewLine();
    }
}

// A positive fixed side wins; otherwise the used extent clamped to the scene side, so 5000 used
// against a 640 scene side gives 640.
int FittedSide(std::int32_t fixedSide, std::int64_t used, int sceneSide)
{
    if (fixedSide > 0)
        return fixedSide;
    return static_cast<int>(std::clamp<std::int64_t>(used, 0, sceneSide));
}

namespace {

const QString &DrawingErrorCaption()
{
    static const QString caption = QStringLiteral("テキスト描画のエラー");
    return caption;
}

// The message box of a failed pass, with the reason (an empty box would tell nothing), and the
// reason for the caller.
void ReportDrawingError(const QString &reason, QString *error = nullptr)
{
    MessageSink()->ShowMessage(reason, DrawingErrorCaption());
    if (error)
        *error = reason;
}

bool SideAllowed(std::int32_t side)
{
    // Only an upper bound: zero and negative sides pass, as they mean fit to the text.
    return side <= TBitmap::kMaxSide;
}

// Names the side of a picture of `width` x `height` that is above the limit, with its size.
QString SideTooLarge(std::int32_t width, std::int32_t height)
{
    const bool wide = !SideAllowed(width);
    return QStringLiteral("画像の%1 (%2 ピクセル) が上限の %3 ピクセルを超えているため、描画できません。")
        .arg(wide ? QStringLiteral("幅") : QStringLiteral("高さ"))
        .arg(wide ? width : height)
        .arg(TBitmap::kMaxSide);
}

} // namespace

bool TTextImage::RenderFile(const QString &fileName, TBitmap &bitmap, QString *error)
{
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(fileName, nullptr, MaxTextFileBytes);
    if (!bytes) {
        bitmap.SetSize(SceneWidth, SceneHeight);
        ReportDrawingError(QStringLiteral("%1 を読み込めません。%2")
                               .arg(QDir::toNativeSeparators(fileName), ReadProblem(fileName, MaxTextFileBytes)),
                           error);
        return false;
    }
    return Render(*bytes, bitmap, {}, error);
}

bool TTextImage::Render(const QByteArray &bytes, TBitmap &bitmap, const std::function<bool(std::int64_t)> &admit,
                        QString *error)
{
    const TComposerTextDocument document = ReadComposerTextDocument(DecodeTextLines(bytes));
    const TTextSetup &setup = document.Setup;
    // Fixed sides are checked before admit is asked, so an oversized header is reported as an
    // error instead of being silently refused.
    if (!SideAllowed(setup.FixedWidth) || !SideAllowed(setup.FixedHeight)) {
        bitmap.SetSize(SceneWidth, SceneHeight);
        bitmap.SetBrushColor(setup.BackColor);
        ReportDrawingError(SideTooLarge(setup.FixedWidth, setup.FixedHeight), error);
        return false;
    }
    const int width = setup.FixedWidth > 0 ? setup.FixedWidth : SceneWidth;
    const int height = setup.FixedHeight > 0 ? setup.FixedHeight : SceneHeight;
    if (admit && !admit(std::int64_t(width) * height))
        return false;
    // A fixed size takes effect before the fill, so fill and text cover all of it.
    bitmap.SetBrushColor(setup.BackColor);
    bitmap.SetSize(width, height);
    TTextLayout::PrepareSurface(bitmap, setup);
    TTextLayout layout(bitmap, setup);
    if (document.HasBody)
        layout.DrawLines(document.Body, false);
    // The fill covered the fixed or scene size; each side without a fixed size now becomes what
    // the text used.
    bitmap.SetSize(FittedSide(setup.FixedWidth, layout.UsedWidth(), SceneWidth),
                   FittedSide(setup.FixedHeight, layout.UsedHeight(), SceneHeight));
    return true;
}

std::unique_ptr<TBitmap> TADTextImage::DrawText(const QStringList &lines, const TSCXInf &settings, QString *error)
{
    auto bitmap = std::make_unique<TBitmap>(SceneWidth, SceneHeight);
    const TTextSetup setup = TTextSetup::FromSettings(settings);
    TTextLayout::PrepareSurface(*bitmap, setup);
    TTextLayout layout(*bitmap, setup);
    // Unlike Render, the text is laid out on a scene-sized picture, and the sides are checked and
    // applied only after drawing.
    layout.DrawLines(lines, true);
    if (!SideAllowed(settings.BackWidth) || !SideAllowed(settings.BackHeight)) {
        ReportDrawingError(SideTooLarge(settings.BackWidth, settings.BackHeight), error);
        return bitmap;
    }
    const int width = FittedSide(settings.BackWidth, layout.UsedWidth(), SceneWidth);
    const int height = FittedSide(settings.BackHeight, layout.UsedHeight(), SceneHeight);
    // A few bytes of document may ask for a picture of a gigabyte: when memory runs short, that is
    // the document's error, not the program's end.
    try {
        bitmap->SetSize(width, height);
    } catch (const std::bad_alloc &) {
        ReportDrawingError(
            QStringLiteral("メモリが足りないため、%1 × %2 ピクセルの画像を描画できません。").arg(width).arg(height),
            error);
    }
    return bitmap;
}
