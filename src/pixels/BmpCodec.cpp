/*
 * Reads and writes whole BMP files. Decode checks the "BM" signature, passes the pixel-data offset
 * from bytes 10 to 13 to ParseBmpLayout, and then lets DecodeBmpPixels fill the bitmap. DecodeDib
 * passes -1 instead, so the pixels are taken to follow the colour table. Encode builds the 14-byte
 * file header, a 40-byte info header and, for 1 bit, a black-and-white table, then writes rows
 * from the bottom of the bitmap up, each padded to a multiple of 4 bytes.
 */
#include "pixels/BmpCodec.h"

#include "pixels/BmpLayout.h"
#include "pixels/PictureFile.h"

#include <QSaveFile>

#include <cstring>

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

std::uint32_t ReadU32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

void PutU16(char *p, std::uint32_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(char *p, std::uint32_t v)
{
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

int BitCountOf(TBmpFormat format)
{
    switch (format) {
    case TBmpFormat::Bits32:
        return 32;
    case TBmpFormat::Bits24:
        return 24;
    case TBmpFormat::Bits1:
        break;
    }
    return 1;
}

// For Bits1 only the white bits are ORed in, so `dst` must start zeroed; Encode's buffer is filled
// with '\0'.
void EncodeRow(const std::uint32_t *src, int width, TBmpFormat format, char *dst)
{
    switch (format) {
    case TBmpFormat::Bits32:
        for (int x = 0; x < width; ++x)
            PutU32(dst + 4 * x, src[x] & 0x00FFFFFF);
        break;
    case TBmpFormat::Bits24:
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = static_cast<char>(src[x] & 0xFF);
            dst[3 * x + 1] = static_cast<char>((src[x] >> 8) & 0xFF);
            dst[3 * x + 2] = static_cast<char>((src[x] >> 16) & 0xFF);
        }
        break;
    case TBmpFormat::Bits1:
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = src[x];
            // The sum runs from 0 to 765, and 383 is just over half. Example: 0x808080 sums to 384
            // and becomes white; 0x7F7F7F sums to 381 and stays black.
            const unsigned sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
            // The leftmost pixel goes in the high bit; for example, pixel 9 sets 0x40 of byte 1.
            if (sum >= 383)
                dst[x / 8] = static_cast<char>(dst[x / 8] | (0x80 >> (x % 8)));
        }
        break;
    }
}

} // namespace

bool TBmpCodec::Decode(QByteArrayView file, TBitmap &bitmap, QString *error)
{
    if (file.size() < kFileHeader || file[0] != 'B' || file[1] != 'M')
        return BmpFail(error, QStringLiteral("not a bitmap file"));
    TBmpLayout layout;
    // The offset is read unsigned, so it is never negative and cannot be mistaken for the
    // packed-bitmap -1.
    return ParseBmpLayout(file, kFileHeader, ReadU32(file.data() + 10), layout, error) &&
           DecodeBmpPixels(layout, bitmap, error);
}

bool TBmpCodec::DeclaredSize(QByteArrayView file, qint64 &width, qint64 &rows)
{
    return file.size() >= kFileHeader && ReadBmpDeclaredSize(file, kFileHeader, width, rows);
}

bool TBmpCodec::DecodeDib(QByteArrayView dib, TBitmap &bitmap, QString *error)
{
    TBmpLayout layout;
    return ParseBmpLayout(dib, 0, -1, layout, error) && DecodeBmpPixels(layout, bitmap, error);
}

QByteArray TBmpCodec::Encode(const TBitmap &bitmap, TBmpFormat format)
{
    const int bitCount = BitCountOf(format);
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const bool hasPixels = !bitmap.Empty();
    // Rows are padded to 32 bits. Example: width 10 at 24 bits is 240 bits, and (240 + 31) / 32 *
    // 4 = 32 bytes; at 1 bit the same width takes 4 bytes.
    const qint64 stride = (static_cast<qint64>(width) * bitCount + 31) / 32 * 4;
    const qint64 imageSize = hasPixels ? stride * height : 0;
    const int tableSize = format == TBmpFormat::Bits1 ? 8 : 0;
    const qint64 offset = kFileHeader + kInfoHeader + tableSize;

    QByteArray out(offset + imageSize, '\0');
    char *p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, static_cast<std::uint32_t>(out.size()));
    PutU32(p + 10, static_cast<std::uint32_t>(offset));
    char *info = p + kFileHeader;
    PutU32(info, kInfoHeader);
    PutU32(info + 4, static_cast<std::uint32_t>(width));
    PutU32(info + 8, static_cast<std::uint32_t>(height)); // positive: bottom-up
    PutU16(info + 12, 1);
    PutU16(info + 14, static_cast<std::uint32_t>(bitCount));
    PutU32(info + 20, static_cast<std::uint32_t>(imageSize));
    if (format == TBmpFormat::Bits1) {
        PutU32(info + 32, 2);
        // Entry 0 is left as zeros (black); this writes entry 1, the second four-byte entry after
        // the info header.
        PutU32(info + kInfoHeader + 4, 0x00FFFFFF); // entry 0 black (all zero), entry 1 white
    }
    if (!hasPixels)
        return out;
    char *rows = p + offset;
    for (int y = 0; y < height; ++y)
        EncodeRow(bitmap.ScanLine(height - 1 - y), width, format, rows + y * stride);
    return out;
}

bool TBmpCodec::Load(const QString &nativePath, TBitmap &bitmap, QString *error)
{
    TPictureFile file;
    return file.Open(nativePath, error) && Decode(file.Bytes(), bitmap, error);
}

bool TBmpCodec::Save(const QString &nativePath, const TBitmap &bitmap, TBmpFormat format, QString *error)
{
    QSaveFile file(nativePath);
    const QByteArray bytes = Encode(bitmap, format);
    // Unbuffered: a buffered save file fails only at commit, and then renames the partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit())
        return BmpFail(error, file.errorString());
    return true;
}
