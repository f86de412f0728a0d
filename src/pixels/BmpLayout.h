#pragma once
// What the headers of a bitmap file say about its pixels, checked against the bytes at hand, and
// the pixel decoders that follow it. Internal to TBmpCodec.

#include "pixels/Bitmap.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

enum class TBmpCompression { None, Rle8, Rle4, BitFields };

struct TBmpMasks {
    std::array<std::uint32_t, 3> Mask{}; // red, green, blue
};

struct TBmpLayout {
    int Width = 0;
    int Height = 0; // rows, always positive
    bool TopDown = false;
    int BitCount = 0;
    TBmpCompression Compression = TBmpCompression::None;
    TBmpMasks Masks;
    // Colour table as pixel values 0x00RRGGBB; only the entries the file really holds.
    std::array<std::uint32_t, 256> Palette{};
    int PaletteSize = 0;
    // From the first pixel byte to the end of the data.
    QByteArrayView Pixels;
};

// Reads the headers of a bitmap whose info header starts at `dibStart` of `data`. `pixelOffset` is
// the file header's offset of the pixel data, or -1 for a packed bitmap, whose pixels follow the
// colour table.
bool ParseBmpLayout(QByteArrayView data, qsizetype dibStart, qint64 pixelOffset, TBmpLayout &layout, QString *error);

// The width and row count the headers declare, before any check of the rest of the file.
bool ReadBmpDeclaredSize(QByteArrayView data, qsizetype dibStart, qint64 &width, qint64 &rows);

// Decodes the pixels into `bitmap`, which takes the picture's size.
bool DecodeBmpPixels(const TBmpLayout &layout, TBitmap &bitmap, QString *error);

// Sets *error when error is not null; returns false so that callers can `return Fail(...)`.
bool BmpFail(QString *error, const QString &reason);
