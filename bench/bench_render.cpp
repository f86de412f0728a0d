// Rendering whole compositions: every demo composition, and a composition of 50 picture cells with
// effects, scaling and paint modes over a picture background. For the latter the benchmark also
// runs the same cells' effect, scaling and paint work alone (pictures already decoded) and reports
// the ratio of the full rendering to that sum: what the renderer adds (parsing, decoding, path
// resolution, its own bookkeeping) shows there, and the target is a ratio below 2.
//
// With the environment variable QM_BENCH_FIFTY_DIR set, the 50-cell composition is written to that
// folder (fifty.lyr1 and its pictures) so scripts/bench can measure the command-line renderer's
// peak memory on it.

#include "BenchDemo.h"
#include "BenchFifty.h"
#include "BenchPictures.h"
#include "effects/ABitmap.h"
#include "effects/ADCanvas.h"
#include "effects/Effects.h"
#include "effects/RandomGenerator.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"
#include "system/FileSystem.h"
#include "textfile/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The cells' own work, as the renderer does it per cell, on already decoded pictures.
void CellWorkAlone(const TFifty &f, TBitmap &target, TBitmap &work, TADCanvas &canvas)
{
    target = f.Background;
    canvas.SetTarget(&target);
    for (int i = 0; i < kCells; ++i) {
        work = f.Cell;
        work.SetTransparent(true);
        const TCellEffect &e = CellEffects()[i % CellEffects().size()];
        e.Apply(work);
        work.SetTransparentColor(work.Pixel(0, 0));
        int w = CellWidth(i), h = CellHeight(i);
        if (std::string_view(e.Key) == "turn")
            std::swap(w, h);
        ResizeBitmap(work, w, h, false);
        TPaintInf paint;
        paint.Alpha = 160;
        paint.X = (i % 10) * 60;
        paint.Y = (i / 10) * 80;
        paint.Width = work.Width();
        paint.Height = work.Height();
        paint.PaintMode = static_cast<std::uint8_t>(i % 4);
        canvas.Paint(work, paint);
    }
    canvas.SetTarget(nullptr);
}

void BM_Fifty(benchmark::State &state)
{
    const TFifty &f = Fifty();
    TImageDirector director;
    TBitmap picture, target, work;
    TADCanvas canvas;
    using Clock = std::chrono::steady_clock;
    double renderSeconds = 0, aloneSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!director.LoadFileFrom(f.Folder, f.Settings, picture) || picture.Empty())
            state.SkipWithError("rendering failed");
        const auto t1 = Clock::now();
        CellWorkAlone(f, target, work, canvas);
        const auto t2 = Clock::now();
        renderSeconds += std::chrono::duration<double>(t1 - t0).count();
        aloneSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(picture.Bits());
        benchmark::DoNotOptimize(target.Bits());
    }
    const double n = double(state.iterations());
    state.counters["render_ms"] = renderSeconds / n * 1e3;
    state.counters["cells_alone_ms"] = aloneSeconds / n * 1e3;
    state.counters["ratio"] = renderSeconds / aloneSeconds;
}
BENCHMARK(BM_Fifty)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work BM_Fifty's rendering does once per call besides the cells: reading and parsing the
// settings file, and reading and decoding the background picture. These are not among the cells'
// own work, so they show how much of the ratio they take.
void BM_FiftyOnceCosts(benchmark::State &state)
{
    const TFifty &f = Fifty();
    TBitmap background;
    using Clock = std::chrono::steady_clock;
    double settingsSeconds = 0, backgroundSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::optional<QByteArray> text = TFileSystem::ReadFile(f.Settings);
        const TIniDocument doc = TIniDocument::FromBytes(text.value_or(QByteArray()));
        benchmark::DoNotOptimize(&doc);
        const auto t1 = Clock::now();
        const std::optional<QByteArray> bytes =
            TFileSystem::ReadFile(f.Folder + QStringLiteral("/back.bmp"), nullptr, qint64(1) << 31);
        if (!bytes || !TBmpCodec::Decode(*bytes, background))
            state.SkipWithError("background not decoded");
        benchmark::DoNotOptimize(background.Bits());
        const auto t2 = Clock::now();
        settingsSeconds += std::chrono::duration<double>(t1 - t0).count();
        backgroundSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["settings_ms"] = settingsSeconds / n * 1e3;
    state.counters["background_ms"] = backgroundSeconds / n * 1e3;
}
BENCHMARK(BM_FiftyOnceCosts)->Unit(benchmark::kMillisecond)->UseRealTime();

std::uint32_t FixedSeed()
{
    return 1;
}

// One renderer for every iteration, as a window keeps one: the base folder goes with each call,
// since a rendering raises the stored one by its "dirdepth". After the timed iterations the reused
// renderer must draw what a fresh one draws (noise made repeatable for that comparison), so an
// iteration that silently found less to draw shows up.
void BM_Demo(benchmark::State &state, const QString &path)
{
    const QString baseDir = QFileInfo(path).absolutePath();
    TImageDirector director;
    director.SetExeDir(QStringLiteral(QM_DEMO_DIR));
    TBitmap picture;
    for (auto _ : state) {
        if (!director.LoadFileFrom(baseDir, path, picture))
            state.SkipWithError("rendering failed");
        benchmark::DoNotOptimize(picture.Bits());
    }
    TImageDirector fresh;
    fresh.SetExeDir(QStringLiteral(QM_DEMO_DIR));
    TBitmap expected;
    const TSeedSource clock = SetEffectSeedSource(FixedSeed);
    EffectRandom().Seed(FixedSeed());
    const bool reused = director.LoadFileFrom(baseDir, path, picture);
    EffectRandom().Seed(FixedSeed());
    const bool made = fresh.LoadFileFrom(baseDir, path, expected);
    SetEffectSeedSource(clock);
    if (!reused || !made || picture.Empty() || !SamePicture(picture, expected))
        state.SkipWithError("the reused renderer drew another picture than a fresh one");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const QByteArray dir = qgetenv("QM_BENCH_FIFTY_DIR"); !dir.isEmpty()) {
        WriteFifty(QString::fromLocal8Bit(dir));
        return 0;
    }
    for (const QString &path : DemoCompositions())
        benchmark::RegisterBenchmark(("BM_Demo/" + QFileInfo(path).completeBaseName().toStdString()).c_str(), BM_Demo,
                                     path)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
