/*
 * Checks TJpegCodec against libjpeg. Fixture files are decoded with each DCT choice, and the
 * result must match libjpeg's own RGB output for that DCT exactly or lie near the known quadrant
 * colours. A progressive file with a chosen scan count is built in memory with libjpeg's
 * compressor. Damaged or oversized data must fail with a reason, print nothing to stderr, and
 * leave the bitmap's size and settings alone.
 */
#include "pixels/JpegCodec.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// An unreadable fixture gives an empty array, so a missing fixture fails the tests that use it,
// since they cannot decode it.
QByteArray Fixture(const char *name)
{
    QFile file(QStringLiteral(QM_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixtures are 32 x 32 pictures made by ImageMagick from four uniform 16 x 16 quadrants: red,
// green, blue (top left, top right, bottom left) and grey 128. Uniform blocks survive the
// compression nearly unchanged, so every pixel of a quadrant lies near its colour.
constexpr std::uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};

// Pixels within `margin` of a quadrant edge are left out: subsampled chroma is interpolated across
// the edges.
int WorstQuadrantError(const TBitmap &b, int margin = 0)
{
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Columns and rows 15 and 16 both touch an edge: a margin of 2 skips 14 to 17 and
            // keeps 13 and 18.
            if (std::min(std::abs(x - 16), std::abs(x - 15)) < margin ||
                std::min(std::abs(y - 16), std::abs(y - 15)) < margin)
                continue;
            // Quadrant index (y / 16) * 2 + x / 16: x 20, y 5 gives 1, green.
            const std::uint32_t want = kQuadrants[(y / 16) * 2 + x / 16];
            const std::uint32_t got = b.ScanLine(y)[x];
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)));
            // 1000 is above every tolerance, so a wrong fourth byte always fails.
            if ((got >> 24) != 0xFF) // the fourth byte as libjpeg fills it
                return 1000;
        }
    return worst;
}

// A 16 x 16 grey ramp compressed progressively with one scan for the DC coefficients and one per
// AC coefficient; with `refine`, each AC coefficient gets a second, refining scan (127 in all).
QByteArray ProgressiveRamp(bool refine)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults resets the scan script, so scan_info is set after it.
    jpeg_set_defaults(&info);
    std::vector<jpeg_scan_info> scans;
    // Fields are component count, component indices, first and last coefficient, and the high and
    // low bit positions; coefficients 0 to 0 make the DC scan.
    scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, refine ? 1 : 0});
    for (int k = 1; k < 64 && refine; ++k)
        scans.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
    // The vector must stay alive until jpeg_finish_compress, which it does because it lives to the
    // end of the function.
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&info, TRUE);
    unsigned char row[16];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            row[x] = static_cast<unsigned char>(x * 16);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied before the buffer from jpeg_mem_dest is released with free.
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

// libjpeg's own 24-bit RGB decoding of a valid file, rows top to bottom.
std::vector<unsigned char> LibjpegRgb(const QByteArray &data, J_DCT_METHOD dct)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // RGB output makes greyscale fixtures come out as three equal channels, comparable byte for
    // byte.
    info.out_color_space = JCS_RGB;
    info.dct_method = dct;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> rgb(std::size_t(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        // Points at the output row for the next scanline; jpeg_read_scanlines advances
        // output_scanline.
        JSAMPROW row = rgb.data() + std::size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

} // namespace

TEST(JpegCodec, ColoursAreExactlyLibjpegsRgbOutputForTheChosenDct)
{
    const std::pair<TJpegDct, J_DCT_METHOD> dcts[] = {
        {TJpegDct::Float, JDCT_FLOAT}, {TJpegDct::IntegerFast, JDCT_IFAST}, {TJpegDct::IntegerSlow, JDCT_ISLOW}};
    for (const char *name : {"jpeg_444.jpg", "jpeg_progressive.jpg", "jpeg_gray.jpg"})
        for (const auto &[dct, method] : dcts) {
            SCOPED_TRACE(testing::Message() << name << " dct " << int(method));
            const QByteArray data = Fixture(name);
            TBitmap b;
            ASSERT_TRUE(TJpegCodec::Decode(data, b, dct));
            const std::vector<unsigned char> rgb = LibjpegRgb(data, method);
            ASSERT_EQ(rgb.size(), std::size_t(b.PixelCount()) * 3);
            int mismatches = 0;
            for (qint64 i = 0; i < b.PixelCount(); ++i) {
                const std::uint32_t p = b.Bits()[i];
                // Packs libjpeg's R, G, B as 0xRRGGBB, the layout the bitmap stores.
                const std::uint32_t want =
                    (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
                // The fourth byte is masked off; only colour is compared here.
                mismatches += (p & 0xFFFFFF) != want;
            }
            EXPECT_EQ(mismatches, 0);
        }
    // The two DCTs the programs use really do differ on this picture, so choosing one matters.
    TBitmap fast, exact;
    ASSERT_TRUE(TJpegCodec::Decode(Fixture("jpeg_progressive.jpg"), fast, TJpegDct::IntegerFast));
    ASSERT_TRUE(TJpegCodec::Decode(Fixture("jpeg_progressive.jpg"), exact, TJpegDct::Float));
    // Whole buffers are compared, so any single differing pixel is enough.
    EXPECT_NE(std::vector<std::uint32_t>(fast.Bits(), fast.Bits() + fast.PixelCount()),
              std::vector<std::uint32_t>(exact.Bits(), exact.Bits() + exact.PixelCount()));
}

TEST(JpegCodec, DecodesNearTheOriginalColoursWithEachDct)
{
    const struct {
        const char *File;
        int Margin;
        int Tolerance;
    } files[] = {{"jpeg_444.jpg", 0, 4}, {"jpeg_progressive.jpg", 2, 6}, {"jpeg_ycck.jpg", 0, 6}};
    for (const auto &f : files)
        for (TJpegDct dct : {TJpegDct::Float, TJpegDct::IntegerFast, TJpegDct::IntegerSlow}) {
            SCOPED_TRACE(testing::Message() << f.File << " dct " << int(dct));
            TBitmap b;
            QString error;
            ASSERT_TRUE(TJpegCodec::Decode(Fixture(f.File), b, dct, &error)) << error.toStdString();
            ASSERT_EQ(b.Width(), 32);
            ASSERT_EQ(b.Height(), 32);
            EXPECT_LE(WorstQuadrantError(b, f.Margin), f.Tolerance);
        }
}

TEST(JpegCodec, GrayscaleGivesGreyPixels)
{
    TBitmap b;
    ASSERT_TRUE(TJpegCodec::Decode(Fixture("jpeg_gray.jpg"), b, TJpegDct::Float));
    ASSERT_EQ(b.Width(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t p = b.ScanLine(y)[x];
            ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
            ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
            // The decoder sets the fourth byte to 0xFF for grey pixels too.
            ASSERT_EQ(p >> 24, 0xFFu);
        }
    // Pixel (24, 24) lies in the grey 128 quadrant.
    EXPECT_NEAR(int(b.ScanLine(24)[24] & 0xFF), 128, 3);
}

TEST(JpegCodec, DamagedDataFailsWithAReason)
{
    const QByteArray good = Fixture("jpeg_444.jpg");
    ASSERT_FALSE(good.isEmpty());
    QByteArray huge = good;
    // The frame header after FF C0 holds length, precision, then height at +5 and width at +7,
    // each high byte first.
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    huge[sof + 7] = char(0x4E); // width 20000
    huge[sof + 8] = char(0x20);
    QByteArray endInside = good; // an end-of-image marker inside the entropy-coded data
    // The bytes 20 and 21 past the scan marker become FF D9.
    endInside[good.indexOf("\xFF\xDA") + 20] = char(0xFF);
    endInside[good.indexOf("\xFF\xDA") + 21] = char(0xD9);
    const struct {
        const char *Name;
        QByteArray Data;
        const char *Reason;
    } cases[] = {
        {"empty", QByteArray(), ""},
        {"not a JPEG", QByteArray("BM not a jpeg at all"), ""},
        {"cut in the middle of the pixels", good.left(good.size() - 40), "Premature end"},
        {"cut after the header", good.left(good.indexOf("\xFF\xDA")), ""},
        {"declared width 20000", huge, "too large"},
        {"marker inside the entropy data", endInside, "Corrupt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap b(3, 3);
        b.SetTransparent(true);
        QString error;
        // libjpeg's default error handler prints to stderr, and the decoder must keep it quiet.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(TJpegCodec::Decode(c.Data, b, TJpegDct::IntegerFast, &error));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.Reason))) << error.toStdString();
        // A failed decode leaves the transparency setting alone.
        EXPECT_TRUE(b.Transparent());
    }
}

TEST(JpegCodec, RefusesHugePicturesBeforeSizingTheBitmap)
{
    QByteArray huge = Fixture("jpeg_444.jpg");
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // Height bytes 40 01 give 16385.
    huge[sof + 5] = char(0x40); // height 16385
    huge[sof + 6] = char(0x01);
    TBitmap b(3, 3);
    EXPECT_FALSE(TJpegCodec::Decode(huge, b, TJpegDct::Float));
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 3);
}

TEST(JpegCodec, BenignWarningsAreQuietAndDoNotFail)
{
    // Stray bytes between two markers draw a warning from libjpeg but lose no picture data.
    QByteArray data = Fixture("jpeg_444.jpg");
    // Three bytes are placed before the scan marker, where libjpeg reports extraneous data as a
    // warning.
    data.insert(data.indexOf("\xFF\xDA"), "\x01\x02\x03", 3);
    TBitmap b;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(TJpegCodec::Decode(data, b, TJpegDct::Float));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_LE(WorstQuadrantError(b), 4);
}

TEST(JpegCodec, LoadsAFileIntoTheCallersBitmapKeepingItsSettings)
{
    // A previous size of 32 x 32; the settings below must survive the load.
    TBitmap b(32, 32);
    b.SetTransparent(true);
    b.SetTransparentColor(0x010203);
    b.SetBrushColor(0x040506);
    QString error;
    ASSERT_TRUE(TJpegCodec::Load(QStringLiteral(QM_TEST_DATA "/jpeg_444.jpg"), b, TJpegDct::IntegerFast, &error))
        << error.toStdString();
    EXPECT_LE(WorstQuadrantError(b), 4);
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.TransparentColor(), 0x010203);
    EXPECT_EQ(b.BrushColor(), 0x040506);
    // A missing file returns false.
    EXPECT_FALSE(TJpegCodec::Load(QStringLiteral(QM_TEST_DATA "/missing.jpg"), b, TJpegDct::Float, &error));
}

TEST(JpegCodec, ProgressiveFilesOfMoreThanAHundredScansAreRefused)
{
    TBitmap b;
    ASSERT_TRUE(TJpegCodec::Decode(ProgressiveRamp(false), b, TJpegDct::Float)); // 64 scans
    EXPECT_NEAR(int(b.ScanLine(8)[8] & 0xFF), 128, 4);
    QString error;
    EXPECT_FALSE(TJpegCodec::Decode(ProgressiveRamp(true), b, TJpegDct::Float, &error)); // 127 scans
    // The error text is matched exactly.
    EXPECT_EQ(error, QStringLiteral("too many scans"));
}
