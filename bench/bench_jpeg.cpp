// Picture decoding speed. JPEG: our decoder against libjpeg-turbo called directly on the same file
// into a plain 24-bit buffer (the reference), each with the same inverse DCT, timed alternately in
// the same benchmark so that both see the same machine state; "ratio" is ours / reference speed.
// BMP: 32- and 24-bit files, with the speed of a plain copy of the result buffer as "copy" and our
// share of it as "ratio". Buffers are reused across iterations, as the renderer reuses its bitmaps.

#include "pixels/BmpCodec.h"
#include "pixels/JpegCodec.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

using TClock = std::chrono::steady_clock;

// A picture with smooth gradients and fine texture, so the file has real AC content.
TBitmap SyntheticPicture(int width, int height)
{
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t *row = b.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t hash =
                (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
            const std::uint32_t r = static_cast<std::uint32_t>(x) * 255 / static_cast<std::uint32_t>(width);
            const std::uint32_t g = static_cast<std::uint32_t>(y) * 255 / static_cast<std::uint32_t>(height);
            const std::uint32_t bl = ((static_cast<std::uint32_t>(x ^ y) & 63) * 3 + (hash >> 27)) & 0xFF;
            row[x] = (r << 16) | (g << 8) | bl;
        }
    }
    return b;
}

QByteArray Compress(const TBitmap &picture)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(picture.Width());
    info.image_height = static_cast<JDIMENSION>(picture.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<std::uint32_t *>(picture.ScanLine(static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

const QByteArray &JpegFile(int side)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(side);
    if (it == files.end()) {
        const int width = side == 632 ? 632 : side;
        const int height = side == 632 ? 420 : side;
        it = files.emplace(side, Compress(SyntheticPicture(width, height))).first;
    }
    return it->second;
}

// The reference: libjpeg-turbo's own API, RGB output into one plain buffer.
void ReferenceDecode(const QByteArray &file, J_DCT_METHOD dct, std::vector<unsigned char> &buffer)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.data()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.dct_method = dct;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    buffer.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = buffer.data() + stride * (info.output_scanline + i);
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

double Seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_JpegDecode(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const bool isFloat = state.range(1) == 0;
    const QByteArray &file = JpegFile(side);
    TBitmap bitmap;
    std::vector<unsigned char> buffer;
    TClock::duration ours{}, reference{};
    const double pixels = side == 632 ? 632.0 * 420 : double(side) * side;
    // First decodes outside the timing: they allocate the buffers that the loop reuses.
    TJpegCodec::Decode(file, bitmap, TJpegDct::Float);
    ReferenceDecode(file, JDCT_FLOAT, buffer);
    for (auto _ : state) {
        const auto t0 = TClock::now();
        if (!TJpegCodec::Decode(file, bitmap, isFloat ? TJpegDct::Float : TJpegDct::IntegerFast)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(bitmap.Bits());
        const auto t1 = TClock::now();
        ReferenceDecode(file, isFloat ? JDCT_FLOAT : JDCT_IFAST, buffer);
        benchmark::DoNotOptimize(buffer.data());
        const auto t2 = TClock::now();
        ours += t1 - t0;
        reference += t2 - t1;
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["MPix/s"] = pixels * n / Seconds(ours) / 1e6;
    state.counters["ref_MPix/s"] = pixels * n / Seconds(reference) / 1e6;
    state.counters["ratio"] = Seconds(reference) / Seconds(ours);
    state.SetLabel(isFloat ? "float" : "ifast");
}

void BM_BmpDecode(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const TBmpFormat format = state.range(1) == 32 ? TBmpFormat::Bits32 : TBmpFormat::Bits24;
    const TBitmap picture = side == 632 ? SyntheticPicture(632, 420) : SyntheticPicture(side, side);
    const QByteArray file = TBmpCodec::Encode(picture, format);
    TBitmap bitmap;
    TBitmap copy(picture.Width(), picture.Height());
    const auto bytes = static_cast<std::size_t>(picture.PixelCount()) * 4;
    TClock::duration ours{}, plain{};
    TBmpCodec::Decode(file, bitmap); // allocates the reused bitmap outside the timing
    for (auto _ : state) {
        const auto t0 = TClock::now();
        if (!TBmpCodec::Decode(file, bitmap)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(bitmap.Bits());
        const auto t1 = TClock::now();
        std::memcpy(copy.Bits(), picture.Bits(), bytes);
        benchmark::DoNotOptimize(copy.Bits());
        const auto t2 = TClock::now();
        ours += t1 - t0;
        plain += t2 - t1;
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double pixels = static_cast<double>(picture.PixelCount()) * static_cast<double>(state.iterations());
    state.counters["MPix/s"] = pixels / Seconds(ours) / 1e6;
    state.counters["copy_MPix/s"] = pixels / Seconds(plain) / 1e6;
    state.counters["ratio"] = Seconds(plain) / Seconds(ours);
    state.SetLabel(format == TBmpFormat::Bits32 ? "32-bit" : "24-bit");
}

} // namespace

// Arguments: side (632 means the 632 x 420 scene), then 0 float / 1 fast integer DCT.
BENCHMARK(BM_JpegDecode)
    ->Args({632, 0})
    ->Args({632, 1})
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Arguments: side, then bits per pixel.
BENCHMARK(BM_BmpDecode)
    ->Args({632, 32})
    ->Args({632, 24})
    ->Args({4096, 32})
    ->Args({4096, 24})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
