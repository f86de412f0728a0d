// Speed of the pixel surface: blends, both resize kernels, the paint modes and the raster helpers,
// at the scene size (632 x 420, in cache) and at 4096 x 4096 (memory-bound). Each result carries
// MPix/s and xCopy, its speed relative to a plain memcpy of a buffer of the same pixel count
// measured in this process, which is the figure that stays comparable on a noisy machine.

#include "effects/ABitmap.h"
#include "effects/ADCanvas.h"
#include "pixels/Raster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace {

TBitmap Noise(int width, int height, std::uint32_t seed)
{
    TBitmap b(width, height);
    std::uint32_t s = seed | 1;
    for (std::int64_t i = 0; i < b.PixelCount(); ++i) {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        b.Bits()[i] = s;
    }
    return b;
}

// Pixels per second of memcpy over this many pixels: the best of several rounds, measured once per
// size in processor time, as the rates of the benchmarks themselves are.
double CopyRate(std::int64_t pixels)
{
    static std::map<std::int64_t, double> rates;
    if (auto it = rates.find(pixels); it != rates.end())
        return it->second;
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    std::vector<std::uint32_t> from(static_cast<std::size_t>(pixels), 1u), to(static_cast<std::size_t>(pixels), 2u);
    const int repeats = std::max<int>(1, static_cast<int>((256 << 20) / std::max<std::size_t>(bytes, 1)));
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const std::clock_t start = std::clock();
        for (int r = 0; r < repeats; ++r) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        }
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        best = std::min(best, seconds / repeats);
    }
    return rates[pixels] = static_cast<double>(pixels) / best;
}

void Report(benchmark::State &state, std::int64_t pixelsPerIteration)
{
    const double done = static_cast<double>(pixelsPerIteration) * static_cast<double>(state.iterations());
    state.counters["MPix/s"] = benchmark::Counter(done / 1e6, benchmark::Counter::kIsRate);
    state.counters["xCopy"] = benchmark::Counter(done / CopyRate(pixelsPerIteration), benchmark::Counter::kIsRate);
}

int Width(const benchmark::State &state)
{
    return static_cast<int>(state.range(0));
}

int Height(const benchmark::State &state)
{
    return static_cast<int>(state.range(1));
}

void BM_Copy(benchmark::State &state)
{
    const TBitmap from = Noise(Width(state), Height(state), 1);
    TBitmap to = Noise(Width(state), Height(state), 2);
    CopyRate(from.PixelCount());
    for (auto _ : state) {
        std::memcpy(to.Bits(), from.Bits(), static_cast<std::size_t>(from.PixelCount()) * 4);
        benchmark::ClobberMemory();
    }
    Report(state, from.PixelCount());
}

void BM_BlendTo(benchmark::State &state)
{
    TABitmap picture(Width(state), Height(state));
    picture.ReplaceImage(Noise(Width(state), Height(state), 3));
    TBitmap target = Noise(Width(state), Height(state), 4);
    CopyRate(target.PixelCount());
    for (auto _ : state) {
        picture.BlendTo(target, 128);
        benchmark::ClobberMemory();
    }
    Report(state, target.PixelCount());
}

void BM_BlendToExcept(benchmark::State &state)
{
    TABitmap picture(Width(state), Height(state));
    picture.ReplaceImage(Noise(Width(state), Height(state), 5));
    TBitmap target = Noise(Width(state), Height(state), 6);
    const TRawColor key = picture.GetRawColor(0, 0);
    CopyRate(target.PixelCount());
    for (auto _ : state) {
        picture.BlendToExcept(target, 128, key);
        benchmark::ClobberMemory();
    }
    Report(state, target.PixelCount());
}

// One resize as ResizeBitmap does it: a new picture of the output size (allocation and first
// touch included), the kernel, and the old picture freed. Range 2 is the source size in percent of
// the output size.
template <bool Smooth> void BM_Resize(benchmark::State &state)
{
    const int w = Width(state), h = Height(state);
    const TBitmap source = Noise(static_cast<int>(std::int64_t{w} * state.range(2) / 100),
                                 static_cast<int>(std::int64_t{h} * state.range(2) / 100), 7);
    CopyRate(std::int64_t{w} * h);
    for (auto _ : state) {
        TBitmap scaled;
        scaled.SetSizeUninitialized(w, h);
        if (Smooth)
            StretchSmooth(source, scaled);
        else
            StretchNearest(source, scaled);
        benchmark::DoNotOptimize(scaled.Bits());
    }
    Report(state, std::int64_t{w} * h);
}

// One Paint of a picture of the target's size at (0, 0). Range 2: paint mode; range 3: 1 for a
// transparent picture.
void BM_Paint(benchmark::State &state)
{
    const int w = Width(state), h = Height(state);
    TBitmap picture = Noise(w, h, 8);
    // A transparent colour that a part of the picture really has.
    for (int y = 0; y < h; y += 3)
        std::fill(picture.ScanLine(y), picture.ScanLine(y) + w / 2, picture.ScanLine(0)[0]);
    picture.SetTransparent(state.range(3) != 0);
    picture.SetTransparentColor(picture.Pixel(0, 0));
    TBitmap target = Noise(w, h, 9);
    TPaintInf info;
    info.Width = w;
    info.Height = h;
    info.Alpha = 128;
    info.PaintMode = static_cast<std::uint8_t>(state.range(2));
    TADCanvas canvas;
    // The canvas keeps its scratch pictures between drawings; the first drawing sizes them.
    canvas.SetTarget(&target);
    canvas.Paint(picture, info);
    CopyRate(target.PixelCount());
    for (auto _ : state) {
        canvas.SetTarget(&target);
        canvas.Paint(picture, info);
        canvas.SetTarget(nullptr);
        benchmark::ClobberMemory();
    }
    Report(state, target.PixelCount());
}

void BM_FillColor(benchmark::State &state)
{
    TBitmap b = Noise(Width(state), Height(state), 10);
    CopyRate(b.PixelCount());
    for (auto _ : state) {
        FillColor(b, 0x00336699);
        benchmark::ClobberMemory();
    }
    Report(state, b.PixelCount());
}

void BM_MonochromeMask(benchmark::State &state)
{
    const TBitmap source = Noise(Width(state), Height(state), 11);
    TBitmap b = source;
    CopyRate(b.PixelCount());
    for (auto _ : state) {
        MonochromeMask(b, b.Pixel(0, 0));
        benchmark::ClobberMemory();
    }
    Report(state, b.PixelCount());
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Args({632, 420})->Args({4096, 4096})->Unit(benchmark::kMicrosecond);
}

void ResizeSizes(benchmark::internal::Benchmark *b)
{
    // Output sizes; sources at half (enlarging) and twice (reducing) the output's sides.
    for (int percent : {50, 200}) {
        b->Args({632, 420, percent});
        b->Args({percent == 200 ? 2048 : 4096, percent == 200 ? 2048 : 4096, percent});
    }
    b->Unit(benchmark::kMicrosecond);
}

void PaintSizes(benchmark::internal::Benchmark *b)
{
    for (int mode = 0; mode <= 3; ++mode)
        for (int transparent = 0; transparent <= 1; ++transparent) {
            b->Args({632, 420, mode, transparent});
            b->Args({4096, 4096, mode, transparent});
        }
    b->ArgNames({"w", "h", "mode", "transparent"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Copy)->Apply(Sizes);
BENCHMARK(BM_BlendTo)->Apply(Sizes);
BENCHMARK(BM_BlendToExcept)->Apply(Sizes);
BENCHMARK(BM_Resize<true>)->Name("BM_ResizeSmooth")->Apply(ResizeSizes);
BENCHMARK(BM_Resize<false>)->Name("BM_ResizeNearest")->Apply(ResizeSizes);
BENCHMARK(BM_Paint)->Apply(PaintSizes);
BENCHMARK(BM_FillColor)->Apply(Sizes);
BENCHMARK(BM_MonochromeMask)->Apply(Sizes);
