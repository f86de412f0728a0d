#pragma once
// Windows bitmap files. Reading takes every common kind into the 32-bit surface: 1, 2, 4 and 8 bits
// with a colour table (short tables included), RLE8 and RLE4, 16 and 32 bits with or without
// bit-field masks, 24 bits, bottom-up and top-down rows, and the core, info, V2, V3, V4 and V5
// headers. Writing produces the three kinds the programs save: 32 bits, 24 bits (the screen format)
// and 1 bit (black and white).
//
// Reading is strict about damage: truncated pixel data, offsets outside the file, colour indexes
// beyond the table and unknown kinds are errors with a reason, and a declared side above
// TBitmap::kMaxSide is refused before anything is allocated. Every decoded pixel has its fourth
// byte 0. Pixels that a run-length file skips (deltas, early ends of line or picture) are black.
//
// The decoders write straight into the caller's bitmap, reusing its buffer when the size already
// matches. Only the image changes: the Transparent flag, transparent colour and brush colour stay.
// Most damage is found before the bitmap is touched; when it is found later (a bad colour index, a
// run-length stream that ends early) the bitmap has the picture's size and unspecified pixels.

#include "pixels/Bitmap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

enum class TBmpFormat {
    Bits32, // BI_RGB, fourth byte written as 0
    Bits24,
    Bits1, // two-colour table black, white; a pixel is white when R + G + B >= 383 (nearer white)
};

class TBmpCodec {
public:
    // A whole file: the 14-byte file header ("BM", offset of the pixel data), then the bitmap.
    static bool Decode(QByteArrayView file, TBitmap &bitmap, QString *error = nullptr);
    // The width and row count a whole file's headers declare, read before anything is decoded, so
    // that a caller can count the work first. False when the headers cannot be read.
    static bool DeclaredSize(QByteArrayView file, qint64 &width, qint64 &rows);

    // A packed bitmap without the file header (header, masks, colour table, pixels back to back),
    // the form bitmaps take on the clipboard.
    static bool DecodeDib(QByteArrayView dib, TBitmap &bitmap, QString *error = nullptr);

    // A whole file, bottom-up, uncompressed. An empty bitmap gives a header with its sizes and no
    // pixel data.
    static QByteArray Encode(const TBitmap &bitmap, TBmpFormat format);

    // File helpers on native paths; saving goes through QSaveFile, so a failure keeps the old file.
    static bool Load(const QString &nativePath, TBitmap &bitmap, QString *error = nullptr);
    static bool Save(const QString &nativePath, const TBitmap &bitmap, TBmpFormat format, QString *error = nullptr);
};
