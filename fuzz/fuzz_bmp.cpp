// Arbitrary bytes as a bitmap file and as a packed bitmap. Whatever decodes must be a sane picture,
// and writing it out as 32 bits and reading that back must give the same colours.
#include "pixels/BmpCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckPicture(const TBitmap &b)
{
    Check(b.Width() >= 0 && b.Width() <= TBitmap::kMaxSide);
    Check(b.Height() >= 0 && b.Height() <= TBitmap::kMaxSide);
    // Every pixel of small pictures; the first and last rows of large ones (a few bytes of
    // run-length data can declare a picture of a gigabyte, and scanning it all would only slow
    // the run).
    if (b.Empty())
        return;
    const bool small = b.PixelCount() <= (1 << 16);
    for (int y = 0; y < b.Height(); y += small ? 1 : std::max(1, b.Height() - 1))
        for (int x = 0; x < b.Width(); ++x)
            Check((b.ScanLine(y)[x] >> 24) == 0);
    // Round trip through our own writer.
    if (!small)
        return;
    TBitmap back;
    Check(TBmpCodec::Decode(TBmpCodec::Encode(b, TBmpFormat::Bits32), back));
    Check(back.Width() == b.Width() && back.Height() == b.Height());
    Check(std::memcmp(back.Bits(), b.Bits(), static_cast<std::size_t>(b.PixelCount()) * 4) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    TBitmap bitmap;
    QString error;
    if (TBmpCodec::Decode(bytes, bitmap, &error))
        CheckPicture(bitmap);
    else
        Check(!error.isEmpty());
    TBitmap packed;
    if (TBmpCodec::DecodeDib(bytes, packed, &error))
        CheckPicture(packed);
    return 0;
}
