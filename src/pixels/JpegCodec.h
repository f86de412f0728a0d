#pragma once
// JPEG decoding through libjpeg's own API, so that the caller chooses the inverse DCT: the renderer
// decodes with the floating-point one, the editor with the fast integer one, and the two give
// slightly different pixels.
//
// What comes out: the colours of libjpeg's 24-bit RGB output in the 32-bit surface, with the fourth
// byte 255 as libjpeg fills it (the surface gives that byte no meaning; clearing it would cost a
// second pass over rows that libjpeg writes past the cache). Grayscale pictures give grey pixels;
// CMYK and YCCK pictures are turned into RGB by the plain formula R = (255 - C)(255 - K) / 255
// (likewise G from M, B from Y), taking the ink values as stored inverted when the picture carries
// the Adobe marker, as its writers do.
//
// Every failure is a false result with a reason, never an exit of the process: libjpeg's errors
// are caught, its warnings never reach stderr, and data that libjpeg would patch up is taken as
// damage: a picture that ends early, corrupt entropy-coded data or lost restart markers give false
// rather than a picture with grey or smeared rows. A declared side above TBitmap::kMaxSide is
// refused before any allocation, and so are files whose decoding would need more than 1 GiB of
// working memory or more than 100 scans (each scan of a progressive file costs a pass over the
// whole picture, however few bytes it takes).
//
// Like the bitmap reader, the decoder writes into the caller's bitmap (buffer reused when the size
// matches) and changes only its image. On failure after the header was read the bitmap may have the
// picture's size with unspecified pixels.

#include "pixels/Bitmap.h"

#include <QByteArrayView>
#include <QString>

enum class TJpegDct {
    Float,       // the renderer's
    IntegerFast, // the editor's
    IntegerSlow, // libjpeg's default, for comparison
};

class TJpegCodec {
public:
    static bool Decode(QByteArrayView data, TBitmap &bitmap, TJpegDct dct, QString *error = nullptr);
    // Reads the file (native path) and decodes it.
    static bool Load(const QString &nativePath, TBitmap &bitmap, TJpegDct dct, QString *error = nullptr);
    // The picture size the header declares, read without decoding, so that a caller can count the
    // work first. False when the header cannot be read.
    static bool DeclaredSize(QByteArrayView data, int &width, int &height);
};
