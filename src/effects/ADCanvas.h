#pragma once
// Draws one picture onto a target bitmap in one of the four paint modes: 0 normal (honouring the
// picture's transparent colour), 1 AND, 2 OR, 3 alpha blend. The renderer, the animation playback
// and the editor's image frame each own one canvas; per drawing they set the target, describe the
// drawing in a TPaintInf and call Paint, then reset the target.
//
// See-through colour by mode: the picture's own transparent colour in mode 0 without clipping and
// in modes 1 and 2; the colour of its top-left pixel in mode 0 with clipping and in mode 3. Either
// applies only while the picture's Transparent flag is set.

#include "effects/ABitmap.h"

#include <cstdint>

struct TPaintInf {
    std::int32_t Alpha = 0; // mode 3 opacity; only the low 8 bits count (256 acts as 0, -1 as 255)
    std::int32_t X = 0;     // top left of the picture on the target; may be negative
    std::int32_t Y = 0;
    std::int32_t Width = 0; // drawn size; callers pass the picture's own size
    std::int32_t Height = 0;
    bool Clipped = false; // only the part inside the clip rectangle reaches the target
    std::int32_t ClipLeft = 0;
    std::int32_t ClipTop = 0;
    std::int32_t ClipHeight = 0;
    std::int32_t ClipWidth = 0;
    std::uint8_t PaintMode = 0; // 0 normal, 1 AND, 2 OR, 3 alpha; other values draw nothing
};

// The visible part of a drawing: (X, Y, Width, Height) on the target, starting at (SrcX, SrcY)
// inside the drawn rectangle. Nothing is visible when Width or Height is 0 or less.
struct TClipArea {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t SrcX = 0;
    std::int32_t SrcY = 0;
};

class TADCanvas {
public:
    TADCanvas() = default;
    virtual ~TADCanvas();
    TADCanvas(const TADCanvas &) = delete;
    TADCanvas &operator=(const TADCanvas &) = delete;

    // The bitmap Paint draws on (not owned); nullptr when idle.
    void SetTarget(TBitmap *target) { FTarget = target; }

    // Draws the picture onto the target as info says. Without a target, with an empty picture, a
    // drawn size of 0 or less or above TBitmap::kMaxSide, it draws nothing.
    void Paint(const TBitmap &picture, const TPaintInf &info);

    // The intersection of the drawn rectangle with the clip rectangle; the whole drawn rectangle
    // when info is not Clipped.
    static TClipArea ClipArea(const TPaintInf &info);

    // The two halves of Paint for modes 1 and 2, and for mode 3.
    void PaintRop(const TBitmap &picture, const TPaintInf &info);
    void PaintAlpha(const TBitmap &picture, const TPaintInf &info);

private:
    void PaintNormal(const TBitmap &picture, const TPaintInf &info);
    void PaintRopRows(const TBitmap &picture, const TPaintInf &info, const TClipArea &area, TColorRef background);
    bool CanDraw(const TBitmap &picture, const TPaintInf &info) const;

    // Scratch for every drawing, kept between drawings so that repeated drawings of one size
    // allocate nothing: FWork holds the stretched picture or the target's area, FTemp the second
    // picture some modes need.
    TABitmap FWork;
    TBitmap FTemp;
    TBitmap *FTarget = nullptr;
};
