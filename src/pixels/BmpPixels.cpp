// Pixel decoders of TBmpCodec: one per kind of pixel data, all writing rows of the 32-bit surface.

#include "pixels/BmpLayout.h"
#include "pixels/SimdLevel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kColorBytes = 0x00FFFFFF;

qint64 Stride(int width, int bitCount)
{
    return (static_cast<qint64>(width) * bitCount + 31) / 32 * 4;
}

std::uint32_t *DestRow(TBitmap &bitmap, const TBmpLayout &layout, int storedRow)
{
    return bitmap.ScanLine(layout.TopDown ? storedRow : layout.Height - 1 - storedRow);
}

bool IndexFail(QString *error, unsigned index, int paletteSize)
{
    return BmpFail(error,
                   QStringLiteral("colour index %1 beyond the colour table of %2 entries").arg(index).arg(paletteSize));
}

// The row functions copy what they need into locals first: a store through dst could otherwise
// alias the layout, which keeps the compiler from vectorising the loops.
bool DecodeIndexedRow(const TBmpLayout &l, const uchar *src, std::uint32_t *dst, QString *error)
{
    const int width = l.Width;
    const int n = l.PaletteSize;
    const std::uint32_t *palette = l.Palette.data();
    if (l.BitCount == 8) {
        if (n == 256) {
            for (int x = 0; x < width; ++x)
                dst[x] = palette[src[x]];
            return true;
        }
        for (int x = 0; x < width; ++x) {
            if (src[x] >= n)
                return IndexFail(error, src[x], n);
            dst[x] = palette[src[x]];
        }
        return true;
    }
    const int bits = l.BitCount;
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bits * (x % perByte + 1);
        const unsigned index = (src[x / perByte] >> shift) & mask;
        if (static_cast<int>(index) >= n)
            return IndexFail(error, index, n);
        dst[x] = palette[index];
    }
    return true;
}

// 24- and 32-bit rows: the colour bytes of each pixel, fourth byte 0. Every level writes the same
// bytes; the vector loops leave the last pixels of a row to the scalar loop, so that no load
// reaches past the row.

void Decode24RowScalar(int width, const uchar *src, std::uint32_t *dst)
{
    // Four-byte loads, masked; the last pixel alone.
    int x = 0;
    for (; x + 1 < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, src + 3 * x, 4);
        dst[x] = v & kColorBytes;
    }
    if (x < width)
        dst[x] =
            std::uint32_t(src[3 * x]) | (std::uint32_t(src[3 * x + 1]) << 8) | (std::uint32_t(src[3 * x + 2]) << 16);
}

void Decode32RowScalar(int width, const uchar *src, std::uint32_t *dst)
{
    for (int x = 0; x < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, src + 4 * x, 4);
        dst[x] = v & kColorBytes;
    }
}

using TRowDecoder = void (*)(int width, const uchar *src, std::uint32_t *dst);

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
#define QM_BMP_X86 1

// Four pixels from the twelve bytes at the start of a 16-byte load: each 64-bit half takes six
// bytes (two pixels) and moves the second pixel up by one byte.
inline __m128i Expand24Sse2(__m128i v)
{
    const __m128i halves = _mm_unpacklo_epi64(v, _mm_srli_si128(v, 6));
    const __m128i first = _mm_and_si128(halves, _mm_set1_epi64x(0x0000000000FFFFFF));
    const __m128i second = _mm_and_si128(_mm_slli_epi64(halves, 8), _mm_set1_epi64x(0x00FFFFFF00000000));
    return _mm_or_si128(first, second);
}

void Decode24RowSse2(int width, const uchar *src, std::uint32_t *dst)
{
    int x = 0;
    // A load at pixel x reads 16 bytes, up to 3 * x + 16 <= 3 * width.
    for (; x + 6 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), Expand24Sse2(v));
    }
    Decode24RowScalar(width - x, src + 3 * x, dst + x);
}

void Decode32RowSse2(int width, const uchar *src, std::uint32_t *dst)
{
    const __m128i mask = _mm_set1_epi32(int(kColorBytes));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), _mm_and_si128(v, mask));
    }
    Decode32RowScalar(width - x, src + 4 * x, dst + x);
}

#define QM_AVX2 __attribute__((target("avx2")))

// Eight pixels from the 24 bytes at the start of a 32-byte load: the dwords holding bytes 0-15 and
// 12-27 go to the two lanes, and a shuffle spreads each lane's twelve bytes over four pixels.
QM_AVX2 void Decode24RowAvx2(int width, const uchar *src, std::uint32_t *dst)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    // A load at pixel x reads 32 bytes, up to 3 * x + 32 <= 3 * width.
    for (; x + 11 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + 3 * x));
        const __m256i pixels = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, lanes), spread);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + x), pixels);
    }
    Decode24RowSse2(width - x, src + 3 * x, dst + x);
}

QM_AVX2 void Decode32RowAvx2(int width, const uchar *src, std::uint32_t *dst)
{
    const __m256i mask = _mm256_set1_epi32(int(kColorBytes));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + x), _mm256_and_si256(v, mask));
    }
    Decode32RowScalar(width - x, src + 4 * x, dst + x);
}

#undef QM_AVX2
#endif

TRowDecoder RowDecoder(int bitCount)
{
    const bool wide = bitCount == 24;
#ifdef QM_BMP_X86
    switch (SimdLevel()) {
    case TSimdLevel::Avx2:
        return wide ? Decode24RowAvx2 : Decode32RowAvx2;
    case TSimdLevel::Sse2:
        return wide ? Decode24RowSse2 : Decode32RowSse2;
    case TSimdLevel::Scalar:
        break;
    }
#endif
    return wide ? Decode24RowScalar : Decode32RowScalar;
}

// One colour channel of a bit-field pixel, scaled to 0..255 with rounding.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
    std::array<std::uint8_t, 256> Table{};

    explicit TChannel(std::uint32_t mask) : Mask(mask)
    {
        if (mask == 0)
            return;
        Shift = std::countr_zero(mask);
        Bits = std::popcount(mask);
        if (Bits <= 8) {
            const unsigned max = (1u << Bits) - 1;
            for (unsigned v = 0; v <= max; ++v)
                Table[v] = static_cast<std::uint8_t>((v * 255 + max / 2) / max);
        }
    }

    std::uint32_t Value(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & Mask) >> Shift;
        if (Bits <= 8)
            return Table[v];
        const std::uint64_t max = (std::uint64_t(1) << Bits) - 1;
        return static_cast<std::uint32_t>((std::uint64_t(v) * 255 + max / 2) / max);
    }
};

void DecodeBitFieldRow(const TBmpLayout &l, const TChannel (&c)[3], const uchar *src, std::uint32_t *dst)
{
    const int width = l.Width;
    const int bytes = l.BitCount / 8;
    for (int x = 0; x < width; ++x, src += bytes) {
        std::uint32_t p = std::uint32_t(src[0]) | (std::uint32_t(src[1]) << 8);
        if (bytes == 4)
            p |= (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[3]) << 24);
        dst[x] = (c[0].Value(p) << 16) | (c[1].Value(p) << 8) | c[2].Value(p);
    }
}

bool DecodeUncompressed(const TBmpLayout &l, TBitmap &bitmap, QString *error)
{
    const qint64 stride = Stride(l.Width, l.BitCount);
    const auto *src = reinterpret_cast<const uchar *>(l.Pixels.data());
    const bool standard32 = l.BitCount == 32 && l.Masks.Mask[0] == 0x00FF0000 && l.Masks.Mask[1] == 0x0000FF00 &&
                            l.Masks.Mask[2] == 0x000000FF;
    const TChannel channels[3] = {TChannel(l.Masks.Mask[0]), TChannel(l.Masks.Mask[1]), TChannel(l.Masks.Mask[2])};
    const TRowDecoder direct = l.BitCount == 24 || standard32 ? RowDecoder(l.BitCount) : nullptr;
    for (int y = 0; y < l.Height; ++y, src += stride) {
        std::uint32_t *dst = DestRow(bitmap, l, y);
        if (l.BitCount <= 8) {
            if (!DecodeIndexedRow(l, src, dst, error))
                return false;
        } else if (direct) {
            direct(l.Width, src, dst);
        } else {
            DecodeBitFieldRow(l, channels, src, dst);
        }
    }
    return true;
}

// Run-length data: pairs of (count, value) with escapes for end of line, end of picture, delta and
// literal runs. Pixels beyond the right edge are dropped; moving past the last row ends the picture.
// The cursor only ever moves forward, so skipped pixels are blackened as the cursor passes them
// rather than all at once beforehand: a tiny damaged file that declares a huge picture then fails
// without first writing the whole buffer.
class TRleDecoder {
public:
    TRleDecoder(const TBmpLayout &layout, TBitmap &bitmap) : FLayout(layout), FBitmap(bitmap) {}

    bool Run(QString *error)
    {
        const auto *p = reinterpret_cast<const uchar *>(FLayout.Pixels.data());
        const uchar *end = p + FLayout.Pixels.size();
        const bool four = FLayout.Compression == TBmpCompression::Rle4;
        while (FY < FLayout.Height) {
            if (end - p < 2)
                return BmpFail(error, QStringLiteral("run-length data ends before the end of the picture"));
            const unsigned count = p[0];
            const unsigned value = p[1];
            p += 2;
            if (count > 0) {
                const unsigned indexes[2] = {four ? value >> 4 : value, four ? value & 15 : value};
                for (unsigned i = 0; i < count; ++i)
                    if (!Put(indexes[i & 1], error))
                        return false;
            } else if (value == 0) {
                SkipTo(0, FY + 1);
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (end - p < 2)
                    return BmpFail(error, QStringLiteral("run-length delta truncated"));
                SkipTo(FX + p[0], FY + p[1]);
                p += 2;
            } else {
                const qint64 bytes = four ? (value + 1) / 2 : value;
                const qint64 padded = bytes + (bytes & 1);
                if (end - p < padded)
                    return BmpFail(error, QStringLiteral("run-length literal run truncated"));
                for (unsigned i = 0; i < value; ++i) {
                    const unsigned index = four ? (p[i / 2] >> ((i & 1) ? 0 : 4)) & 15 : p[i];
                    if (!Put(index, error))
                        return false;
                }
                p += padded;
            }
        }
        SkipTo(0, FLayout.Height);
        return true;
    }

private:
    // Blackens the pixels from the cursor up to (x, y), exclusive, and moves the cursor there.
    void SkipTo(qint64 x, qint64 y)
    {
        const qint64 width = FLayout.Width;
        y = std::min<qint64>(y, FLayout.Height);
        x = y < FLayout.Height ? std::min(x, width) : 0;
        for (; FY < y; ++FY, FX = 0)
            Black(static_cast<int>(FY), FX, width);
        if (FY < FLayout.Height)
            Black(static_cast<int>(FY), FX, x);
        FX = std::max(FX, x);
    }

    void Black(int row, qint64 from, qint64 to)
    {
        if (from < to)
            std::fill(DestRow(FBitmap, FLayout, row) + from, DestRow(FBitmap, FLayout, row) + to, 0u);
    }

    bool Put(unsigned index, QString *error)
    {
        if (FX >= FLayout.Width)
            return true;
        if (static_cast<int>(index) >= FLayout.PaletteSize)
            return IndexFail(error, index, FLayout.PaletteSize);
        DestRow(FBitmap, FLayout, static_cast<int>(FY))[FX++] = FLayout.Palette[index];
        return true;
    }

    const TBmpLayout &FLayout;
    TBitmap &FBitmap;
    qint64 FX = 0;
    qint64 FY = 0;
};

} // namespace

bool DecodeBmpPixels(const TBmpLayout &layout, TBitmap &bitmap, QString *error)
{
    const bool rle = layout.Compression == TBmpCompression::Rle8 || layout.Compression == TBmpCompression::Rle4;
    if (!rle) {
        const qint64 needed = Stride(layout.Width, layout.BitCount) * layout.Height;
        if (layout.Pixels.size() < needed)
            return BmpFail(
                error, QStringLiteral("pixel data truncated: %1 of %2 bytes").arg(layout.Pixels.size()).arg(needed));
    }
    try {
        bitmap.SetSizeUninitialized(layout.Width, layout.Height);
    } catch (const std::bad_alloc &) {
        return BmpFail(error,
                       QStringLiteral("not enough memory for %1 x %2 pixels").arg(layout.Width).arg(layout.Height));
    }
    if (bitmap.Empty())
        return true;
    if (!rle)
        return DecodeUncompressed(layout, bitmap, error);
    return TRleDecoder(layout, bitmap).Run(error);
}
