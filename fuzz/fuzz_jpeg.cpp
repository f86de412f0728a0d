// Arbitrary bytes as a JPEG file: any outcome but a crash, a hang or an exit is fine; a failure must
// say why, and a decoded picture must respect the size limit.
#include "pixels/JpegCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Odd sizes take the renderer's DCT, even ones the editor's, so both paths are exercised
    // without changing what the bytes mean.
    const TJpegDct dct = size % 2 ? TJpegDct::Float : TJpegDct::IntegerFast;
    TBitmap bitmap;
    QString error;
    if (TJpegCodec::Decode(QByteArrayView(data, static_cast<qsizetype>(size)), bitmap, dct, &error)) {
        if (bitmap.Width() > TBitmap::kMaxSide || bitmap.Height() > TBitmap::kMaxSide || bitmap.Empty())
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
