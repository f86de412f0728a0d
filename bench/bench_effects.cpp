// Speed of every colour and pixel effect on the scene size (632 x 420, in cache) and on a large
// picture (4096 x 4096, memory-bound), as megapixels per second and as a ratio to a plain copy of
// the same buffer measured in this run ("xCopy"): machines here are noisy, the ratio is the figure
// to compare. Rates are taken over the process's CPU time, so that other work on a shared machine
// does not count against them; "wallMPix/s" gives the same over elapsed time.
//
// Effects run over and over on the same picture, as a copy does. The colour map's speed depends on
// its content (colours halfway between two greys take the exact path), so it gets fresh content
// before every timed pass.

#include "effects/Effects.h"
#include "pixels/Bitmap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Process CPU time in seconds (the benchmarks are single-threaded).
double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// CPU and elapsed time of a stretch of work.
struct TTimes {
    double Cpu = 0, Wall = 0;
};

class TStopwatch {
public:
    TStopwatch() : FCpu(CpuSeconds()), FWall(TClock::now()) {}
    TTimes Elapsed() const
    {
        return {CpuSeconds() - FCpu, std::chrono::duration<double>(TClock::now() - FWall).count()};
    }

private:
    double FCpu;
    TClock::time_point FWall;
};

// Photo-like content: smooth gradients with grain, every channel in use.
TBitmap MakePicture(int width, int height)
{
    TBitmap bitmap(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint32_t *row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t grain = state >> 27;
            const std::uint32_t r = (x * 255u / width + grain) & 0xFF;
            const std::uint32_t g = (y * 255u / height + (grain >> 1)) & 0xFF;
            const std::uint32_t b = ((x + y) * 127u / (width + height) + 64 + (state >> 29)) & 0xFF;
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
    return bitmap;
}

// Pixels per CPU second of memcpy between two warm buffers of the picture's size: the best of a
// few batches of about 0.1 s each.
double CopyRate(int width, int height)
{
    static std::map<std::pair<int, int>, double> rates;
    const auto key = std::make_pair(width, height);
    if (auto it = rates.find(key); it != rates.end())
        return it->second;
    TBitmap source = MakePicture(width, height);
    TBitmap target(width, height);
    const auto bytes = static_cast<std::size_t>(source.PixelCount()) * 4;
    double best = 0;
    for (int batch = 0; batch < 5; ++batch) {
        long long copies = 0;
        const TStopwatch watch;
        double seconds = 0;
        do {
            std::memcpy(target.Bits(), source.Bits(), bytes);
            benchmark::ClobberMemory();
            ++copies;
            seconds = watch.Elapsed().Cpu;
        } while (seconds < 0.1);
        best = std::max(best, static_cast<double>(source.PixelCount()) * copies / seconds);
    }
    rates[key] = best;
    return best;
}

void Report(benchmark::State &state, const TBitmap &bitmap, TTimes times)
{
    const double pixels = static_cast<double>(bitmap.PixelCount()) * static_cast<double>(state.iterations());
    const double rate = pixels / times.Cpu;
    state.counters["MPix/s"] = rate / 1e6;
    state.counters["xCopy"] = rate / CopyRate(bitmap.Width(), bitmap.Height());
    state.counters["wallMPix/s"] = pixels / times.Wall / 1e6;
}

void RunEffect(benchmark::State &state, const std::function<void(TBitmap &)> &effect)
{
    TBitmap bitmap = MakePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CopyRate(bitmap.Width(), bitmap.Height());
    effect(bitmap);
    const TStopwatch watch;
    for (auto _ : state) {
        effect(bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
        benchmark::ClobberMemory();
    }
    Report(state, bitmap, watch.Elapsed());
}

void RunOnFreshContent(benchmark::State &state, const std::function<void(TBitmap &)> &effect)
{
    const TBitmap pristine = MakePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TBitmap bitmap = pristine;
    const auto bytes = static_cast<std::size_t>(bitmap.PixelCount()) * 4;
    CopyRate(bitmap.Width(), bitmap.Height());
    TTimes total;
    for (auto _ : state) {
        std::memcpy(bitmap.Bits(), pristine.Bits(), bytes);
        const TStopwatch watch;
        effect(bitmap);
        benchmark::ClobberMemory();
        const TTimes elapsed = watch.Elapsed();
        total.Cpu += elapsed.Cpu;
        total.Wall += elapsed.Wall;
        state.SetIterationTime(elapsed.Wall);
    }
    Report(state, bitmap, total);
}

void Copy(benchmark::State &state)
{
    TBitmap source = MakePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TBitmap target = source;
    const auto bytes = static_cast<std::size_t>(source.PixelCount()) * 4;
    CopyRate(source.Width(), source.Height());
    const TStopwatch watch;
    for (auto _ : state) {
        std::memcpy(target.Bits(), source.Bits(), bytes);
        benchmark::ClobberMemory();
    }
    Report(state, source, watch.Elapsed());
}

struct TEffectCase {
    std::string Name;
    std::function<void(TBitmap &)> Effect;
};

std::vector<TEffectCase> EffectCases()
{
    std::vector<TEffectCase> cases = {
        {"ShiftRGB/1", [](TBitmap &b) { ShiftRGB(b, 1); }},
        {"ShiftRGB/3", [](TBitmap &b) { ShiftRGB(b, 3); }},
        {"Nega", EffectNega},
        {"Lights/40", [](TBitmap &b) { EffectLights(b, 40); }},
        {"Mono/100", [](TBitmap &b) { EffectMono(b, 100); }},
        {"Monochrome", EffectMonochrome},
        {"Emboss", EffectEmboss},
        {"Spread", EffectSpread},
        {"NoiseGrey/30", [](TBitmap &b) { EffectNoise(b, 30, 1); }},
        {"NoiseColour/30", [](TBitmap &b) { EffectNoise(b, 30, 2); }},
        {"Mosaic/8", [](TBitmap &b) { EffectMosaic(b, 8); }},
        {"Turn90", EffectTurn90},
        {"Turn270", EffectTurn270},
        {"Mirror", EffectMirror},
        {"Flip", EffectFlip},
    };
    for (int kind = 1; kind <= 6; ++kind)
        cases.push_back({"Custom/" + std::to_string(kind), [kind](TBitmap &b) { EffectCustom(b, kind); }});
    for (int kind = 1; kind <= 3; ++kind)
        cases.push_back({"Mask/" + std::to_string(kind), [kind](TBitmap &b) { EffectMask(b, kind); }});
    return cases;
}

template <class TBench> void Sizes(TBench *bench)
{
    bench->Args({632, 420})->Args({4096, 4096})->Unit(benchmark::kMicrosecond);
}

const bool kRegistered = [] {
    Sizes(benchmark::RegisterBenchmark("Copy", Copy)->UseRealTime());
    for (const TEffectCase &c : EffectCases()) {
        const auto effect = c.Effect;
        Sizes(benchmark::RegisterBenchmark(c.Name.c_str(), [effect](benchmark::State &state) {
                  RunEffect(state, effect);
              })->UseRealTime());
    }
    for (int map : {1, 2}) {
        Sizes(benchmark::RegisterBenchmark(("ColorMap/" + std::to_string(map)).c_str(), [map](benchmark::State &state) {
                  RunOnFreshContent(state, [map](TBitmap &b) { EffectColorMap(b, map); });
              })->UseManualTime());
    }
    return true;
}();

} // namespace
