#pragma once
// Cell settings: one TImageInfo per cell of a composition and one for its background, with the
// layout block TCellLayout that is copied as a unit between the settings, a placed part and the
// view window.
//
// Ownership: a TImageInfo travels between windows and the engine under a count of extra holders.
// Whoever passes one on increments RefCount for the receiver; an operation that consumes it calls
// Release when it ends. Release destroys the object once no extra holder is left. The destructor is
// private, so the object can only live on the heap and only Release ends it; a use after the last
// Release is a use after free that the sanitizer build reports.

#include "pixels/Color.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

struct TCellLayout {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::int32_t Alpha = 0; // painting uses the low byte
    std::uint8_t PaintMode = 0;
    bool Transparent = false;

    bool operator==(const TCellLayout &) const = default;
};

// A rectangle as the settings carry it: Left, Top, Right, Bottom (for cells the reader stores x, y,
// width, height in these four places).
struct TClipRect {
    std::int32_t Left = -1;
    std::int32_t Top = -1;
    std::int32_t Right = -1;
    std::int32_t Bottom = -1;

    bool operator==(const TClipRect &) const = default;
};

class TImageInfo {
public:
    // A new object with the creation values; the caller is its only holder (RefCount 0).
    static TImageInfo *Create() { return new TImageInfo(); }

    TImageInfo(const TImageInfo &) = delete;
    TImageInfo &operator=(const TImageInfo &) = delete;

    // Copies every field except RefCount and DirDepth.
    void Assign(const TImageInfo &source);

    // One holder lets go: decrements RefCount while it is above 0, destroys the object at 0.
    void Release();

    // Takes a hold for a receiver before passing the object on; returns the object.
    TImageInfo *AddRef()
    {
        ++RefCount;
        return this;
    }

    std::uint8_t NoiseType = 0;
    std::int8_t DirType = 0;
    std::uint8_t Filter = 0;
    std::uint8_t ColorExchange = 0;
    std::uint8_t Mask = 0;
    std::uint8_t ColorMap = 0;
    std::uint8_t Turn = 0;
    std::int16_t NoisePoint = 0;
    bool Flip = false;
    bool Mirror = false;
    bool ClipValid = false;
    std::int32_t RefCount = 0;
    std::int32_t DirDepth = 0;
    TColorRef Color = 0;
    TCellLayout Layout;
    TClipRect Clip;
    QString FileName;
    QString SectionName;
    QString FlagName;

private:
    TImageInfo() = default;
    ~TImageInfo() = default;
};

// Lets go of one hold on a TImageInfo (Release), so that pasted cells are owned like any object.
struct TReleaseImageInfo {
    void operator()(TImageInfo *info) const { info->Release(); }
};
using TImageInfoPtr = std::unique_ptr<TImageInfo, TReleaseImageInfo>;
