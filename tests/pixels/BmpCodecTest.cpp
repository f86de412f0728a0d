/*
 * Builds bitmap files byte by byte from a small description, decodes them with TBmpCodec, and
 * compares every raw 32-bit pixel with values worked out from the format. TDib feeds MakeDib,
 * which writes the header, masks, table and pixels; MakeBmp puts the 14-byte file header in front
 * of that. The same kind cases go to Decode with the file header and to DecodeDib without it.
 * Damaged files must fail with an error that names a reason. Encoded files are checked at fixed
 * header offsets and then read back; Save and Load are tested through a temporary folder.
 */
#include "pixels/BmpCodec.h"
#include "support/SimdLevels.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The pieces of a bitmap file, written out by MakeBmp the way the format lays them down.
struct TDib {
    // HeaderSize picks the layout in MakeDib: 12 writes the 16-bit core fields, 40 an info header,
    // and anything larger an info header followed by the masks and zero padding up to that size.
    int HeaderSize = 40;
    int Width = 3;
    int Height = 2; // negative: rows stored top-down
    int BitCount = 24;
    // Written into the header as given; the cases use 0 for plain rows, 1 for RLE8, 2 for RLE4 and
    // 3 for bit-field masks.
    std::uint32_t Compression = 0;
    // Written as the header's colours-used count; 0 leaves the table length to the bit count or,
    // as ShortTableByOffset shows, to the pixel offset.
    std::uint32_t ColorsUsed = 0;
    std::vector<std::uint32_t> Masks;   // inside a V2+ header, else after an info header
    // Each entry is stored blue, green, red, so 0x102030 lands as bytes 30 20 10.
    std::vector<std::uint32_t> Palette; // 0x00RRGGBB
    // Appended last, unchanged, after header, masks and table; its byte count also goes into the
    // image-size field.
    QByteArray Pixels;
};

// Little-endian: low byte first, and bits above 16 are dropped.
void PutU16(QByteArray &out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so 0x11223344 is written as 44 33 22 11.
void PutU32(QByteArray &out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The returned bytes always end with d.Pixels, which MakeBmp relies on to find where the pixels
// start.
QByteArray MakeDib(const TDib &d)
{
    QByteArray dib;
    // A reader tells the header layouts apart by this first field alone.
    PutU32(dib, static_cast<std::uint32_t>(d.HeaderSize));
    // The core header has 16-bit width and height and no compression, size or colour-count fields.
    if (d.HeaderSize == 12) {
        PutU16(dib, static_cast<std::uint32_t>(d.Width));
        PutU16(dib, static_cast<std::uint32_t>(d.Height));
        PutU16(dib, 1);
        PutU16(dib, static_cast<std::uint32_t>(d.BitCount));
    } else {
        PutU32(dib, static_cast<std::uint32_t>(d.Width));
        PutU32(dib, static_cast<std::uint32_t>(d.Height));
        PutU16(dib, 1);
        PutU16(dib, static_cast<std::uint32_t>(d.BitCount));
        PutU32(dib, d.Compression);
        // The image-size field, taken from the actual pixel bytes so that RLE data gets its real
        // length.
        PutU32(dib, static_cast<std::uint32_t>(d.Pixels.size()));
        // Horizontal and vertical resolution; the decoding tests never check them.
        PutU32(dib, 2835);
        PutU32(dib, 2835);
        PutU32(dib, d.ColorsUsed);
        PutU32(dib, 0);
        // Forty bytes have been written by this point, so masks in a V2+ header start at offset
        // 40. With HeaderSize 56 and four masks, 40 + 16 = 56 and no padding is added; with 108
        // and four masks, 52 zero bytes follow.
        if (d.HeaderSize > 40) {
            for (std::uint32_t m : d.Masks)
                PutU32(dib, m);
            dib.append(d.HeaderSize - dib.size(), '\0');
        }
    }
    // With a plain info header the masks come after it, between the header and the table; a core
    // header gets none.
    if (d.HeaderSize == 40)
        for (std::uint32_t m : d.Masks)
            PutU32(dib, m);
    for (std::uint32_t c : d.Palette) {
        dib.append(static_cast<char>(c & 0xFF));
        dib.append(static_cast<char>((c >> 8) & 0xFF));
        dib.append(static_cast<char>((c >> 16) & 0xFF));
        // Only core-header tables use three-byte entries; every other layout adds a zero fourth
        // byte.
        if (d.HeaderSize != 12)
            dib.append('\0');
    }
    return dib + d.Pixels;
}

// Places the file header in front of MakeDib's output, with the pixel offset pointing just past
// the table.
QByteArray MakeBmp(const TDib &d)
{
    const QByteArray dib = MakeDib(d);
    // For the default 3 x 2 24-bit picture: 14 + (40 + 16) - 16 = 54.
    const qsizetype pixelStart = 14 + dib.size() - d.Pixels.size();
    QByteArray file("BM");
    // The file-size field counts the 14 header bytes as well as the DIB.
    PutU32(file, static_cast<std::uint32_t>(14 + dib.size()));
    // The two reserved 16-bit fields, both zero.
    PutU32(file, 0);
    PutU32(file, static_cast<std::uint32_t>(pixelStart));
    return file + dib;
}

// Bytes written as hexadecimal pairs; spaces and "|" (between stored rows) are only for reading.
QByteArray Hex(const char *text)
{
    QByteArray digits(text);
    // Only hexadecimal digit pairs are left for fromHex.
    digits.replace(' ', "").replace('|', "");
    return QByteArray::fromHex(digits);
}

// Each int keeps only its low byte, so 0xFF gives byte 255.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Every pixel as its raw 32-bit value, rows top to bottom; the fourth byte is part of the value.
std::vector<std::uint32_t> RawPixels(const TBitmap &b)
{
    // Includes the fourth byte, so a decoder that leaves it non-zero fails the comparison.
    std::vector<std::uint32_t> out;
    for (int y = 0; y < b.Height(); ++y)
        out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Width());
    return out;
}

// 256 entries whose index shows in every channel: red i, green 255 - i, blue i / 2, so g[5] is
// 0x05FA02. No two entries are equal, so a wrong index always gives a wrong pixel.
std::vector<std::uint32_t> GreyPalette()
{
    std::vector<std::uint32_t> p;
    for (std::uint32_t i = 0; i < 256; ++i)
        p.push_back((i << 16) | ((255 - i) << 8) | (i / 2));
    return p;
}

struct TKindCase {
    const char *Name;
    TDib Dib;
    std::vector<std::uint32_t> Expected; // top row first
};

// Each kind holds the same kind of 3 x 2 (or wider) picture; the expected values follow from the
// format: palette lookups, masks scaled as round(v * 255 / max), rows bottom-up unless top-down.
std::vector<TKindCase> KindCases()
{
    const auto g = GreyPalette();
    // Ten-bit channels have maximum 1023. The first stored pixel of that case, bytes 00 02 F0 3F,
    // reads as 0x3FF00200: red 1023 gives 255, green 0 gives 0, blue 512 gives round(512 * 255 /
    // 1023) = 128, so 0xFF0080.
    const std::vector<std::uint32_t> tenBit = {0x3FF00000, 0x000FFC00, 0x000003FF};
    // In memory order the bytes are alpha, red, green, blue: red is byte 1, green byte 2, blue
    // byte 3.
    const std::vector<std::uint32_t> argb = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    // Index 0 black, 1 red, 2 green, 3 blue; the 2-bit and RLE cases index into this table.
    const std::vector<std::uint32_t> rgb = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Worked 1-bit case: the first stored row, 60 = 0110, is the bottom row, indices 0 1 1, giving
    // 0x102030, 0xA0B0C0, 0xA0B0C0; each row is padded to four bytes. Worked 555 case: 1042 is
    // 0x4210, five bits of 16 in each channel, and round(16 * 255 / 31) = 132 = 0x84.
    return {
        {"1 bit",
         {40, 3, 2, 1, 0, 0, {}, {0x102030, 0xA0B0C0}, Hex("60000000 | A0000000")},
         {0xA0B0C0, 0x102030, 0xA0B0C0, 0x102030, 0xA0B0C0, 0xA0B0C0}},
        {"2 bits",
         {40, 3, 2, 2, 0, 0, {}, rgb, Hex("C4000000 | 6C000000")},
         {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x000000, 0xFF0000}},
        {"4 bits, colours used 3",
         {40, 3, 2, 4, 0, 3, {}, {0x111111, 0x222222, 0x333333}, Hex("02200000 | 21000000")},
         {0x333333, 0x222222, 0x111111, 0x111111, 0x333333, 0x333333}},
        {"8 bits, full table",
         {40, 3, 2, 8, 0, 0, {}, g, Hex("00018000 | 05C8FF00")},
         {g[5], g[200], g[255], g[0], g[1], g[128]}},
        {"16 bits, 555 by default, top bit ignored",
         {40, 3, 2, 16, 0, 0, {}, {}, Hex("FF7F 0000 1042 0000 | 00FC E003 1000 0000")},
         {0xFF0000, 0x00FF00, 0x000084, 0xFFFFFF, 0x000000, 0x848484}},
        {"16 bits, 565 masks after an info header",
         {40, 3, 2, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, {}, Hex("FFFF 0100 4108 0000 | 00F8 E007 0004 0000")},
         {0xFF0000, 0x00FF00, 0x008200, 0xFFFFFF, 0x000008, 0x080808}},
        {"16 bits, 444 masks in a V3 header",
         {56, 3, 2, 16, 3, 0, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, Hex("0000 0F00 F000 0000 | 800F 000F FF0F 0000")},
         {0xFF8800, 0xFF0000, 0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00}},
        {"24 bits",
         {40, 3, 2, 24, 0, 0, {}, {}, Hex("010203 040506 070809 000000 | 563412 FFFFFF 000000 000000")},
         {0x123456, 0xFFFFFF, 0x000000, 0x030201, 0x060504, 0x090807}},
        {"24 bits, top-down",
         {40, 3, -2, 24, 0, 0, {}, {}, Hex("010203 040506 070809 000000 | 563412 FFFFFF 000000 000000")},
         {0x030201, 0x060504, 0x090807, 0x123456, 0xFFFFFF, 0x000000}},
        {"32 bits, fourth byte dropped",
         {40, 3, 2, 32, 0, 0, {}, {}, Hex("010203AB 040506AB 070809AB | 563412FF FFFFFFFF 00000001")},
         {0x123456, 0xFFFFFF, 0x000000, 0x030201, 0x060504, 0x090807}},
        {"32 bits, 10-bit masks",
         {40, 3, 2, 32, 3, 0, tenBit, {}, Hex("0002F03F 00000000 FF030000 | FFFFFFFF 00000000 00FC0F00")},
         {0xFFFFFF, 0x000000, 0x00FF00, 0xFF0080, 0x000000, 0x0000FF}},
        {"32 bits, masks in a V4 header, bytes alpha red green blue",
         {108, 3, 2, 32, 3, 0, argb, {}, Hex("EE123456 00000000 00000000 | 00FF0000 0000FF00 000000FF")},
         {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x000000, 0x000000}},
        {"16 bits, 565 masks in a V5 header",
         {124, 3, 2, 16, 3, 0, {0xF800, 0x07E0, 0x001F, 0}, {}, Hex("1F00 0000 0000 0000 | 00F8 E007 FFFF 0000")},
         {0xFF0000, 0x00FF00, 0xFFFFFF, 0x0000FF, 0x000000, 0x000000}},
        {"core header, 1 bit, three-byte table",
         {12, 3, 2, 1, 0, 0, {}, {0x102030, 0xA0B0C0}, Hex("60000000 | A0000000")},
         {0xA0B0C0, 0x102030, 0xA0B0C0, 0x102030, 0xA0B0C0, 0xA0B0C0}},
        // Bottom row: run of 3 red, end of line. Middle: literal green blue green plus its pad byte,
        // then a delta of one row up. Top: one blue at x 3, end of picture. Skipped pixels are black.
        {"RLE8 runs, literal with padding, delta, end of line and picture",
         {40, 4, 3, 8, 1, 4, {}, rgb, Hex("0301 0000 0003 020302 00 0002 0001 0103 0001")},
         {0, 0, 0, 0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00, 0, 0xFF0000, 0xFF0000, 0xFF0000, 0}},
        // A run of two, then the end of the picture: every pixel not written is black.
        {"RLE8 ending early",
         {40, 3, 3, 8, 1, 2, {}, {0x000000, 0x00FF00}, Hex("0201 0001")},
         {0, 0, 0, 0, 0, 0, 0x00FF00, 0x00FF00, 0}},
        // Bottom: a run of 5 alternating the nibbles 1 and 2. Top: literal 2 1 2, then a run of two
        // alternating 1 and 0.
        {"RLE4 nibble runs and literal",
         {40, 5, 2, 4, 2, 3, {}, {0x000000, 0xFF0000, 0x00FF00}, Hex("0512 0000 0003 2120 0210 0001")},
         {0x00FF00, 0xFF0000, 0x00FF00, 0xFF0000, 0, 0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00, 0xFF0000}},
    };
}

} // namespace

TEST(BmpCodec, DecodesEveryKindToTheExpectedPixels)
{
    // The bitmap is built anew for each case, so nothing carries over from the case before.
    for (const TKindCase &c : KindCases()) {
        SCOPED_TRACE(c.Name);
        // Same size, so the buffer is reused: a pixel the decoder forgot keeps this grey.
        TBitmap bitmap;
        bitmap.SetBrushColor(0x0A0B0C);
        bitmap.SetSize(c.Dib.Width, std::abs(c.Dib.Height));
        QString error;
        // Decode fills the error text on failure, and it is printed with the assertion.
        ASSERT_TRUE(TBmpCodec::Decode(MakeBmp(c.Dib), bitmap, &error)) << error.toStdString();
        EXPECT_EQ(bitmap.Width(), c.Dib.Width);
        EXPECT_EQ(bitmap.Height(), std::abs(c.Dib.Height));
        // The expected values all have a zero fourth byte, so the decoder must clear it on every
        // path.
        EXPECT_EQ(RawPixels(bitmap), c.Expected);
    }
}

// DecodeDib receives no file header and so no pixel offset. It has to find the pixels after the
// header, any masks following an info header, and a table cut to ColorsUsed, as in the three-entry
// 4-bit case.
TEST(BmpCodec, PackedBitmapFindsPixelsAfterMasksAndShortTable)
{
    for (const TKindCase &c : KindCases()) {
        SCOPED_TRACE(c.Name);
        TBitmap bitmap;
        ASSERT_TRUE(TBmpCodec::DecodeDib(MakeDib(c.Dib), bitmap));
        EXPECT_EQ(RawPixels(bitmap), c.Expected);
    }
}

// The 24- and 32-bit rows have vector loops per instruction-set level, with the end of each row
// left to a scalar loop. Every width from 1 to 33 crosses those boundaries; the padding and fourth
// bytes are non-zero so that a pixel built from the wrong bytes shows, and the data ends with the
// last row, so a load past it would reach beyond the file.
TEST(BmpCodec, EveryLevelDecodesDirectColourRowsOfEveryWidth)
{
    for (const int bitCount : {24, 32}) {
        for (int width = 1; width <= 33; ++width) {
            const int height = 3;
            const int bytesPerPixel = bitCount / 8;
            // Rows are padded to a multiple of four bytes: width 5 at 24 bits is 15 bytes, so the
            // stride is (15 + 3) / 4 * 4 = 16.
            const int stride = (width * bytesPerPixel + 3) / 4 * 4;
            TDib d{40, width, height, bitCount, 0, 0, {}, {}, QByteArray(stride * height, '\xEE')};
            // One expected value per pixel, with the top row first, as RawPixels returns them.
            std::vector<std::uint32_t> expected(size_t(width * height));
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < width; ++x) {
                    const int at = row * stride + x * bytesPerPixel;
                    std::uint32_t pixel = 0;
                    for (int c = 0; c < bytesPerPixel; ++c) {
                        // Differs from pixel to pixel and from channel to channel, wrapping modulo
                        // 256 through the byte cast, so swapped or shifted bytes show.
                        const auto value = static_cast<std::uint8_t>(x * 37 + row * 11 + c * 101 + 1);
                        d.Pixels[at + c] = static_cast<char>(value);
                        // The fourth byte of a 32-bit pixel is written to the file but left out of
                        // the expected value.
                        if (c < 3)
                            pixel |= std::uint32_t(value) << (8 * c);
                    }
                    // Stored rows run bottom-up.
                    expected[size_t((height - 1 - row) * width + x)] = pixel;
                }
            }
            const QByteArray file = MakeBmp(d);
            SCOPED_TRACE(testing::Message() << bitCount << " bits, width " << width);
            // The same file and expectation are checked under each level ForEachSimdLevel runs the
            // body with, so each level must agree with the scalar tail.
            ForEachSimdLevel([&] {
                TBitmap bitmap;
                // A fresh bitmap for each level, so a result from one level cannot be left over
                // for the next.
                ASSERT_TRUE(TBmpCodec::Decode(file, bitmap));
                EXPECT_EQ(RawPixels(bitmap), expected);
            });
        }
    }
}

TEST(BmpCodec, ShortTableByOffsetIsReadAndIndexesBeyondItAreErrors)
{
    // An 8-bit file whose pixel data starts right after two table entries: the table is cut there.
    TDib d{40, 3, 2, 8, 0, 0, {}, {0x112233, 0x445566}, Bytes({1, 0, 1, 0, 0, 1, 0, 0})};
    // Each row holds three index bytes plus one pad byte. The stored bottom row 1 0 1 reads as
    // 445566, 112233, 445566, and the top row 0 1 0 as 112233, 445566, 112233.
    TBitmap bitmap;
    ASSERT_TRUE(TBmpCodec::Decode(MakeBmp(d), bitmap));
    EXPECT_EQ(RawPixels(bitmap),
              (std::vector<std::uint32_t>{0x112233, 0x445566, 0x112233, 0x445566, 0x112233, 0x445566}));
    // The middle pixel of the bottom row now uses index 2. ColorsUsed is 0, so only the pixel
    // offset limits the table to two entries.
    d.Pixels[1] = 2;
    QString error;
    EXPECT_FALSE(TBmpCodec::Decode(MakeBmp(d), bitmap, &error));
    // The message must name the index that is out of range.
    EXPECT_TRUE(error.contains(QStringLiteral("colour index 2"))) << error.toStdString();
}

TEST(BmpCodec, DecodingReplacesOnlyTheImage)
{
    TBitmap bitmap(9, 9);
    bitmap.SetTransparent(true);
    bitmap.SetTransparentColor(0x123456);
    bitmap.SetBrushColor(0x654321);
    // KindCases()[7] is the 3 x 2 24-bit case. The size changes to 3 x 2, while the transparency
    // and brush settings set above must stay as they were.
    ASSERT_TRUE(TBmpCodec::Decode(MakeBmp(KindCases()[7].Dib), bitmap));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), 0x123456);
    EXPECT_EQ(bitmap.BrushColor(), 0x654321);
}

namespace {

struct TDamageCase {
    const char *Name;
    QByteArray File;
    const char *Reason; // a word the error text names
};

// Overwrites four bytes at offset, low byte first. The file is taken by value, so the caller's
// copy is unchanged.
QByteArray WithU32(QByteArray file, int offset, std::uint32_t v)
{
    QByteArray b;
    PutU32(b, v);
    file.replace(offset, 4, b);
    return file;
}

std::vector<TDamageCase> DamageCases()
{
    // Entries 7, 14 and 5 of KindCases are the 24-bit, RLE8 and 565-masks cases.
    const TDib rgb24 = KindCases()[7].Dib;
    const QByteArray good = MakeBmp(rgb24);
    // Index 2 in the bottom row, with ColorsUsed and the table both set to two entries.
    TDib bad8{40, 3, 2, 8, 0, 2, {}, {0, 0xFFFFFF}, Bytes({1, 0, 2, 0, 0, 1, 0, 0})};
    TDib rle = KindCases()[14].Dib;
    // Only the RLE data changes; MakeBmp recomputes the sizes and the pixel offset around it.
    auto rleWith = [&](QByteArray data) {
        rle.Pixels = data;
        return MakeBmp(rle);
    };
    TDib masks = KindCases()[5].Dib;
    // Green 0x0F0F has a gap of zero bits between its two groups of set bits.
    masks.Masks = {0xF800, 0x0F0F, 0x001F};
    const QByteArray holed = MakeBmp(masks);
    // Red reaches bit 20, past the 16 bits of each pixel.
    masks.Masks = {0x1F0000, 0x07E0, 0x001F};
    const QByteArray wide = MakeBmp(masks);
    // Header offsets used below: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit
    // count, 30 compression. 16385 is one past the 16384 accepted in RefusedSizes. For the RLE
    // cases: 3 1 0 0 is a run and an end of line with no end of picture, 0 5 announces five
    // literal bytes but gives two, 0 2 1 is a delta with one of its two bytes, and index 9 is past
    // the four table entries.
    return {
        {"empty", QByteArray(), "not a bitmap"},
        {"no BM signature", QByteArray(good).replace(0, 2, "MB"), "not a bitmap"},
        {"header cut", good.left(30), "truncated header"},
        {"unknown header size", WithU32(good, 14, 64), "header size"},
        {"width above the limit", WithU32(good, 18, 16385), "too large"},
        {"height above the limit, top-down", WithU32(good, 22, static_cast<std::uint32_t>(-16385)), "too large"},
        {"height of INT_MIN", WithU32(good, 22, 0x80000000u), "too large"},
        {"negative width", WithU32(good, 18, static_cast<std::uint32_t>(-3)), "negative width"},
        {"pixel offset beyond the file", WithU32(good, 10, 1000), "beyond the end"},
        {"pixel offset inside the header", WithU32(good, 10, 20), "inside the header"},
        {"pixel data one byte short", good.left(good.size() - 1), "truncated"},
        {"compression 4 (embedded JPEG)", WithU32(good, 30, 4), "compression"},
        {"RLE8 on 24 bits", WithU32(good, 30, 1), "bit count"},
        {"bit count 0", QByteArray(good).replace(28, 2, QByteArray(2, '\0')), "bit count"},
        {"index beyond a two-entry table", MakeBmp(bad8), "colour index"},
        {"mask with a hole", holed, "not contiguous"},
        {"mask wider than the pixel", wide, "wider"},
        {"run-length data without an end", rleWith(Bytes({3, 1, 0, 0})), "ends before"},
        {"run-length literal cut", rleWith(Bytes({0, 5, 1, 1})), "literal"},
        {"run-length delta cut", rleWith(Bytes({0, 2, 1})), "delta"},
        {"run-length index beyond the table", rleWith(Bytes({2, 9, 0, 1})), "colour index"},
    };
}

} // namespace

TEST(BmpCodec, DamageIsAnErrorWithAReason)
{
    // Each case starts from a fresh bitmap, so a failure cannot depend on the case before.
    for (const TDamageCase &c : DamageCases()) {
        SCOPED_TRACE(c.Name);
        TBitmap bitmap;
        QString error;
        EXPECT_FALSE(TBmpCodec::Decode(c.File, bitmap, &error));
        // An empty reason would always match, so each case names a non-empty word.
        EXPECT_TRUE(error.contains(QLatin1String(c.Reason))) << error.toStdString();
    }
}

TEST(BmpCodec, RefusedSizesLeaveTheBitmapUntouched)
{
    // Tiny files that declare huge pictures: the headers alone refuse them.
    TDib huge{40, 16385, 16385, 32, 0, 0, {}, {}, QByteArray(16, '\0')};
    // Pre-sized, so a decoder that resized before refusing would change the 5 x 4 checked below.
    TBitmap bitmap(5, 4);
    EXPECT_FALSE(TBmpCodec::Decode(MakeBmp(huge), bitmap));
    huge.Width = 16384;
    huge.Height = 16384;
    // 16384 x 16384 at 32 bits would need 1073741824 pixel bytes, while the file holds 16.
    EXPECT_FALSE(TBmpCodec::Decode(MakeBmp(huge), bitmap)); // within the limit, but the data is missing
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 4);
}

namespace {

// The fourth bytes (0xAB, 0x01, 0xFF) are non-zero, so the encoder must drop them when it writes
// and the decoder clear them when it reads back.
TBitmap SamplePicture()
{
    TBitmap b(3, 2);
    const std::uint32_t pixels[6] = {0xAB123456, 0x00FFFFFF, 0x01000000, 0x00030201, 0xFF060504, 0x00090807};
    for (int i = 0; i < 6; ++i)
        b.ScanLine(i / 3)[i % 3] = pixels[i];
    return b;
}

// Reads little-endian. The top byte goes to uint32 before the shift by 24, so the shift stays
// unsigned.
std::uint32_t U32At(const QByteArray &b, int offset)
{
    return static_cast<std::uint8_t>(b[offset]) | (static_cast<std::uint8_t>(b[offset + 1]) << 8) |
           (static_cast<std::uint8_t>(b[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[offset + 3])) << 24);
}

} // namespace

TEST(BmpCodec, Writes32And24BitsBottomUpAndReadsThemBack)
{
    const TBitmap picture = SamplePicture();
    const std::vector<std::uint32_t> colours = {0x123456, 0xFFFFFF, 0x000000, 0x030201, 0x060504, 0x090807};
    struct {
        TBmpFormat Format;
        int BitCount;
        int Stride;
        QByteArray BottomRow;
    } cases[] = {
        {TBmpFormat::Bits32, 32, 12, Bytes({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0})},
        {TBmpFormat::Bits24, 24, 12, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.BitCount);
        const QByteArray file = TBmpCodec::Encode(picture, c.Format);
        // 54 is the 14-byte file header plus the 40-byte info header, with no table.
        ASSERT_EQ(file.size(), 54 + 2 * c.Stride);
        EXPECT_EQ(file.left(2), "BM");
        EXPECT_EQ(U32At(file, 2), 54u + 2 * c.Stride);
        EXPECT_EQ(U32At(file, 10), 54u);
        EXPECT_EQ(U32At(file, 14), 40u);
        EXPECT_EQ(U32At(file, 22), 2u); // positive height: bottom-up
        EXPECT_EQ(U32At(file, 28) & 0xFFFF, static_cast<std::uint32_t>(c.BitCount));
        EXPECT_EQ(U32At(file, 30), 0u);
        EXPECT_EQ(file.mid(54, c.Stride), c.BottomRow);
        TBitmap back;
        ASSERT_TRUE(TBmpCodec::Decode(file, back));
        // The colours come back as written, fourth bytes cleared.
        EXPECT_EQ(RawPixels(back), colours);
    }
}

TEST(BmpCodec, WritesOneBitBlackAndWhiteSplitAtHalfBrightness)
{
    TBitmap picture(10, 1);
    // R + G + B of 383 and more is nearer white than black.
    const std::uint32_t pixels[10] = {0xFFFFFF, 0x000000, 0xC8C800, 0x7F8080, 0x7F7F80,
                                      0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x0000FF};
    std::copy(pixels, pixels + 10, picture.ScanLine(0));
    const QByteArray file = TBmpCodec::Encode(picture, TBmpFormat::Bits1);
    // The 62-byte header is 54 plus two 4-byte table entries. Ten pixels at one bit are two bytes,
    // padded to 4.
    ASSERT_EQ(file.size(), 62 + 4);
    EXPECT_EQ(U32At(file, 10), 62u);
    EXPECT_EQ(U32At(file, 28) & 0xFFFF, 1u);
    // The colours-used field holds exactly two entries.
    EXPECT_EQ(U32At(file, 46), 2u);
    // Entry 0 is black and entry 1 white, so a set bit means white.
    EXPECT_EQ(file.mid(54, 8), Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
    // Sums of R + G + B: 765, 0, 400, 383, 382, four times 765, then 255, which gives the bits 1 0
    // 1 1 0 1 1 1 1 0.
    EXPECT_EQ(file.mid(62), Bytes({0xB7, 0x80, 0, 0})); // 1011 0111 10
    TBitmap back;
    ASSERT_TRUE(TBmpCodec::Decode(file, back));
    // 0xC8C800 (sum 400) reads back white and 0x7F7F80 (sum 382) black.
    EXPECT_EQ(back.Pixel(2, 0), 0xFFFFFF);
    EXPECT_EQ(back.Pixel(4, 0), 0x000000);
}

TEST(BmpCodec, EmptyBitmapWritesAHeaderThatReadsBackEmpty)
{
    TBitmap empty(0, 50);
    const QByteArray file = TBmpCodec::Encode(empty, TBmpFormat::Bits32);
    // A width of zero gives zero-byte rows, so the header alone is the whole file.
    EXPECT_EQ(file.size(), 54);
    TBitmap back(2, 2);
    // Decoding replaces the 2 x 2 with 0 x 50.
    ASSERT_TRUE(TBmpCodec::Decode(file, back));
    EXPECT_EQ(back.Width(), 0);
    EXPECT_EQ(back.Height(), 50);
}

TEST(BmpCodec, SavesThroughAFileAndReplacesTheOldOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.bmp"));
    TBitmap small(1, 1);
    ASSERT_TRUE(TBmpCodec::Save(path, small, TBmpFormat::Bits32));
    // Written over the 1 x 1 file; the width of 3 read back below shows the old file was replaced.
    ASSERT_TRUE(TBmpCodec::Save(path, SamplePicture(), TBmpFormat::Bits24));
    TBitmap back;
    QString error;
    ASSERT_TRUE(TBmpCodec::Load(path, back, &error)) << error.toStdString();
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Pixel(0, 0), 0x563412); // colour reference of 0x123456
    // A missing file fails and fills the error text.
    EXPECT_FALSE(TBmpCodec::Load(dir.filePath(QStringLiteral("missing.bmp")), back, &error));
    EXPECT_FALSE(error.isEmpty());
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(TBmpCodec::Save(dir.filePath(QStringLiteral("no/such/folder.bmp")), back, TBmpFormat::Bits32));
}

TEST(BmpCodec, ReadsFilesOfAnotherWriter)
{
    // A 4 x 3 picture of known colours saved by ImageMagick in seven layouts. Its 16-bit forms
    // quantise (128, 64, 32) to 5 or 6 bits: one 5-bit step (255 / 31) is the tolerance.
    const std::uint32_t expected[12] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00,
                                        0x00FFFF, 0xFF00FF, 0x804020, 0xFF0000, 0xFF0000, 0xFF0000};
    const struct {
        const char *File;
        int Tolerance;
    } files[] = {{"bmp_info24.bmp", 0}, {"bmp_info4.bmp", 0},  {"bmp_rle8.bmp", 0}, {"bmp_core.bmp", 0},
                 {"bmp_v5_565.bmp", 8}, {"bmp_v5_555.bmp", 8}, {"bmp_v5_32.bmp", 0}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.File);
        TBitmap b;
        QString error;
        ASSERT_TRUE(TBmpCodec::Load(QStringLiteral(QM_TEST_DATA "/") + QLatin1String(f.File), b, &error))
            << error.toStdString();
        ASSERT_EQ(b.Width(), 4);
        ASSERT_EQ(b.Height(), 3);
        for (int i = 0; i < 12; ++i) {
            const std::uint32_t got = b.ScanLine(i / 4)[i % 4];
            // Each of the three colour bytes is compared on its own, within the file's tolerance.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((expected[i] >> shift) & 0xFF), f.Tolerance) << i;
            // The fourth byte is cleared on every layout.
            EXPECT_EQ(got >> 24, 0u);
        }
    }
}
