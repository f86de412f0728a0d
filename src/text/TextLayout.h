#pragma once
// The layout of tagged text onto a picture, shared by the composer's cell drawing and the text
// tool. Runs are placed one after another along a line; a line ends at a line-break tag and, with
// automatic lines on, at the end of a source line. Nothing wraps: text past the right or bottom
// edge is cut off. The pass remembers how much of the picture the text used so the caller can fit
// the picture to it.

#include "effects/TextFont.h"
#include "pixels/Bitmap.h"
#include "text/TagText.h"
#include "text/TextDocument.h"

#include <QStringList>

#include <cstdint>

class TTextLayout {
public:
    // The surface must already have its drawing size; the layout does not fill it.
    TTextLayout(TBitmap &surface, const TTextSetup &setup);

    // Fills the surface with the background colour and, when the font colour marks transparency,
    // paints row 0 in the font colour (text starts at y 1, so the top-left pixel names the cell's
    // transparent colour).
    static void PrepareSurface(TBitmap &surface, const TTextSetup &setup);

    // Lays out the lines in order. With `stopAtEndMarker`, a line that trimmed is "[scrb:end]" ends
    // the pass.
    void DrawLines(const QStringList &lines, bool stopAtEndMarker);

    // The largest pen x reached after a run, and the largest bottom (pen y + font height) of a run.
    std::int64_t UsedWidth() const { return FUsedWidth; }
    std::int64_t UsedHeight() const { return FUsedHeight; }

    // The advance of one line: height x percent / 100 on the 32-bit product, halves to even.
    static std::int32_t LineAdvance(std::int32_t fontHeight, std::int32_t lineHeight);

private:
    void DrawRun(QStringView text);
    bool RunMissesSurface() const;
    void NewLine();

    TBitmap &FSurface;
    TTextFont FFont;
    TTextInf FInfo;
    TTagText FTags;
    bool FAutoLine;
    std::int64_t FUsedWidth = 0;
    std::int64_t FUsedHeight = 0;
};

// The size a fitted picture takes: a fixed side (greater than 0) as it is, otherwise the used
// extent capped at the scene size.
int FittedSide(std::int32_t fixedSide, std::int64_t used, int sceneSide);
