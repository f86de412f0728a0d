/*
 * Turns the info header at `dibStart` into a checked TBmpLayout: sides and row order, compression,
 * channel masks, colour table and a view of the pixel bytes. ReadHeader reads a core header's
 * 16-bit fields or the 32-bit fields of longer headers, and KindSupported matches the bit count to
 * the compression. ParseBmpLayout then places the masks, the table and the pixel start, checking
 * each against the data size. ReadBmpDeclaredSize reuses ReadHeader alone.
 */
#include "pixels/BmpLayout.h"

#include <algorithm>
#include <bit>

namespace {

// Sizes of the info headers we know: core, info, V2 (masks), V3 (alpha mask), V4, V5.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV2Header = 52;
constexpr std::uint32_t kV3Header = 56;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

// Compression values of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;

std::uint16_t U16(const uchar *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const uchar *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool MasksValid(const TBmpMasks &masks, int bitCount, QString *error)
{
    const std::uint64_t limit = (std::uint64_t(1) << bitCount) - 1;
    // The limit is 0xFFFF for 16 bits, so a 16-bit mask 0x10000 is refused. For contiguity, 0x03E0
    // shifts down to 0x1F, and 0x20 has a single bit; 0x00A0 shifts down to 0x5, and 6 does not.
    for (std::uint32_t m : masks.Mask) {
        if (m > limit)
            return BmpFail(error, QStringLiteral("bit-field mask %1 wider than %2 bits").arg(m, 0, 16).arg(bitCount));
        // A contiguous run of ones shifted down to bit 0 is one less than a power of two.
        if (m != 0 && !std::has_single_bit((std::uint64_t(m) >> std::countr_zero(m)) + 1))
            return BmpFail(error, QStringLiteral("bit-field mask %1 not contiguous").arg(m, 0, 16));
    }
    return true;
}

// Sides are held in 64 bits so that a negated 32-bit height fits. Compression stays BI_RGB for
// core headers, which have no such field.
struct THeaderFields {
    std::uint32_t Size = 0;
    qint64 Width = 0;
    qint64 Height = 0;
    int BitCount = 0;
    std::uint32_t Compression = kBiRgb;
    std::uint32_t ColorsUsed = 0;
};

bool ReadHeader(const uchar *p, qsizetype available, THeaderFields &h, QString *error)
{
    if (available < 4)
        return BmpFail(error, QStringLiteral("truncated header"));
    h.Size = U32(p);
    const std::uint32_t known[] = {kCoreHeader, kInfoHeader, kV2Header, kV3Header, kV4Header, kV5Header};
    // The size field is checked against the known sizes before any other field is read, and then
    // the whole header must be present.
    if (std::find(std::begin(known), std::end(known), h.Size) == std::end(known))
        return BmpFail(error, QStringLiteral("unsupported header size %1").arg(h.Size));
    if (available < static_cast<qsizetype>(h.Size))
        return BmpFail(error, QStringLiteral("truncated header"));
    if (h.Size == kCoreHeader) {
        h.Width = U16(p + 4);
        h.Height = U16(p + 6);
        h.BitCount = U16(p + 10);
        return true;
    }
    // The value is cast through int32, so a stored 0xFFFFFF9C reads as -100, which marks a
    // top-down picture.
    h.Width = static_cast<std::int32_t>(U32(p + 4));
    h.Height = static_cast<std::int32_t>(U32(p + 8));
    h.BitCount = U16(p + 14);
    h.Compression = U32(p + 16);
    h.ColorsUsed = U32(p + 32);
    return true;
}

bool KindSupported(const THeaderFields &h, QString *error)
{
    const int b = h.BitCount;
    bool ok = false;
    // Core headers allow only 1, 4, 8 and 24 bits. An unknown compression fails with its own
    // message before the bit count is checked.
    if (h.Size == kCoreHeader)
        ok = b == 1 || b == 4 || b == 8 || b == 24;
    else if (h.Compression == kBiRgb)
        ok = b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32;
    else if (h.Compression == kBiRle8)
        ok = b == 8;
    else if (h.Compression == kBiRle4)
        ok = b == 4;
    else if (h.Compression == kBiBitFields || h.Compression == kBiAlphaBitFields)
        ok = b == 16 || b == 32;
    else
        return BmpFail(error, QStringLiteral("unsupported compression %1").arg(h.Compression));
    return ok ||
           BmpFail(error, QStringLiteral("unsupported bit count %1 for compression %2").arg(b).arg(h.Compression));
}

TBmpCompression CompressionOf(std::uint32_t c)
{
    switch (c) {
    case kBiRle8:
        return TBmpCompression::Rle8;
    case kBiRle4:
        return TBmpCompression::Rle4;
    case kBiBitFields:
    case kBiAlphaBitFields:
        return TBmpCompression::BitFields;
    default:
        return TBmpCompression::None;
    }
}

// Used when the file gives no masks: 5-5-5 for 16 bits and 8-8-8 otherwise, so plain 16- and
// 32-bit pixels go through the same mask path.
void DefaultMasks(int bitCount, TBmpMasks &masks)
{
    if (bitCount == 16)
        masks.Mask = {0x7C00, 0x03E0, 0x001F};
    else
        masks.Mask = {0x00FF0000, 0x0000FF00, 0x000000FF};
}

} // namespace

bool BmpFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Reads only the header, and errors are discarded; `dibStart` is checked first so that the pointer
// stays inside the data.
bool ReadBmpDeclaredSize(QByteArrayView data, qsizetype dibStart, qint64 &width, qint64 &rows)
{
    THeaderFields h;
    if (dibStart > data.size() ||
        !ReadHeader(reinterpret_cast<const uchar *>(data.data()) + dibStart, data.size() - dibStart, h, nullptr))
        return false;
    width = h.Width;
    rows = h.Height < 0 ? -h.Height : h.Height;
    return true;
}

bool ParseBmpLayout(QByteArrayView data, qsizetype dibStart, qint64 pixelOffset, TBmpLayout &layout, QString *error)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    THeaderFields h;
    if (!ReadHeader(bytes + dibStart, size - dibStart, h, error) || !KindSupported(h, error))
        return false;
    if (h.Width < 0)
        return BmpFail(error, QStringLiteral("negative width %1").arg(h.Width));
    const qint64 rows = h.Height < 0 ? -h.Height : h.Height;
    // Checked on the 64-bit values, so the int casts below keep them whole.
    if (h.Width > TBitmap::kMaxSide || rows > TBitmap::kMaxSide)
        return BmpFail(error, QStringLiteral("picture too large (%1 x %2)").arg(h.Width).arg(rows));

    layout.Width = static_cast<int>(h.Width);
    layout.Height = static_cast<int>(rows);
    layout.TopDown = h.Height < 0;
    layout.BitCount = h.BitCount;
    layout.Compression = CompressionOf(h.Compression);

    // Masks: inside V2 and later headers, else three (four with alpha) values after an info header.
    qsizetype tableStart = dibStart + h.Size;
    DefaultMasks(h.BitCount, layout.Masks);
    if (layout.Compression == TBmpCompression::BitFields) {
        // Masks always sit 40 bytes into the header: either inside V2 and later headers, already
        // known to be present, or right after a plain info header, where tableStart is moved past
        // them.
        const uchar *m = bytes + dibStart + kInfoHeader;
        if (h.Size == kInfoHeader) {
            tableStart += h.Compression == kBiAlphaBitFields ? 16 : 12;
            if (tableStart > size)
                return BmpFail(error, QStringLiteral("truncated bit-field masks"));
        }
        layout.Masks.Mask = {U32(m), U32(m + 4), U32(m + 8)};
        if (!MasksValid(layout.Masks, h.BitCount, error))
            return false;
    }

    // Colour table: the declared count, cut to what fits before the pixel data of a file.
    const qsizetype entrySize = h.Size == kCoreHeader ? 3 : 4;
    // The default table length is 2^BitCount, e.g. 256 for 8 bits, and there is none above 8 bits.
    // A nonzero ColorsUsed replaces it, even above 8 bits, where it only moves a packed bitmap's
    // pixel start.
    qint64 declared = h.BitCount <= 8 ? (qint64(1) << h.BitCount) : 0;
    if (h.Size != kCoreHeader && h.ColorsUsed != 0)
        declared = h.ColorsUsed;
    qint64 pixelStart = pixelOffset;
    // In a packed bitmap the pixels follow the table. Example: a 40-byte header, 8 bits and
    // ColorsUsed 16 give 40 + 16 * 4 = 104.
    if (pixelStart < 0)
        pixelStart = tableStart + declared * entrySize;
    if (pixelStart < tableStart)
        return BmpFail(error, QStringLiteral("pixel data offset %1 inside the header").arg(pixelStart));
    if (pixelStart > size)
        return BmpFail(error, QStringLiteral("pixel data offset %1 beyond the end of the file").arg(pixelStart));
    qint64 entries = 0;
    // The table is cut to the declared count, the bit depth's maximum and what fits before the
    // pixels. Example: an 8-bit file whose pixels start 400 bytes after the table keeps 100
    // entries, and any later index of 100 or more fails in the decoder.
    if (h.BitCount <= 8)
        entries = std::min<qint64>({declared, qint64(1) << h.BitCount, (pixelStart - tableStart) / entrySize});
    for (qint64 i = 0; i < entries; ++i) {
        const uchar *e = bytes + tableStart + i * entrySize;
        // Entries are stored blue, green, red; the fourth byte of a four-byte entry is ignored.
        layout.Palette[i] = (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
    }
    layout.PaletteSize = static_cast<int>(entries);
    layout.Pixels = data.sliced(static_cast<qsizetype>(pixelStart));
    return true;
}
