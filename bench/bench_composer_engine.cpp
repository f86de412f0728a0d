// The engine picture after one edit: from the request (the settings taken from the composition,
// then composed as Save would write them and drawn by the worker) to the picture on the owner's
// thread, for every demo composition and for the 50-cell benchmark composition, next to the
// renderer drawing the same file (a fresh renderer per drawing, as layerwright-render). Targets:
// within 50 ms for a demo composition, within 2x the renderer for the 50 cells.
//
// BM_EngineStall measures what the window feels while the 50 cells are drawn: an idle timer on the
// owner's thread records the longest time between two turns of its event loop from the request to
// the picture (taking the settings included); the target is under 16 ms.
//
// The allocator is set as Layerwright's main sets it (pictures kept in the heap), so the figures
// are the program's.

#include "BenchDemo.h"
#include "BenchFifty.h"
#include "composer/model/CompositionCommands.h"
#include "composer/model/CompositionFile.h"
#include "composer/model/EnginePicture.h"
#include "effects/RandomGenerator.h"
#include "engine/ImageDirector.h"
#include "engine/PathCtrl.h"
#include "system/LogicalPath.h"
#include "system/PictureHeap.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A composition open for editing, with its engine picture.
struct TOpenFile {
    TOpenFile(const QString &engineDir, const QString &scenarioDir, const QString &path) : File(Composition, Paths)
    {
        Paths.ExeDir = engineDir;
        Paths.ScenarioDir = scenarioDir;
        Loaded = File.LoadSettingsFile(path) && Composition.Count() > 0;
    }

    // Moves the first part one pixel, to and fro, as one edit.
    void Edit(int step)
    {
        const TCompositionPart &part = Composition.Part(0);
        TCellLayout layout = part.Info->Layout;
        layout.X += step % 2 == 0 ? 1 : -1;
        CompositionEdit::SetLayouts(Composition, {{part.Id, layout}}, QStringLiteral("移動"));
    }

    // Requests the picture and runs the event loop until it is reported; false when it failed.
    bool RequestAndWait()
    {
        QEventLoop loop;
        bool drawn = false;
        QObject::connect(&Engine, &TEnginePicture::drawn, &loop, [&](quint64, const TBitmap &picture) {
            drawn = true;
            Picture = picture;
            loop.quit();
        });
        QObject::connect(&Engine, &TEnginePicture::failed, &loop, &QEventLoop::quit);
        Engine.Request(EngineRequestOf(File, Paths));
        loop.exec();
        return drawn;
    }

    TComposition Composition;
    TPathCtrl Paths;
    TCompositionFile File;
    TEnginePicture Engine;
    TBitmap Picture; // the last one drawn
    bool Loaded = false;
};

// One drawing of the file by a fresh renderer, as layerwright-render draws it.
bool RenderFile(const QString &engineDir, const QString &path, TBitmap &picture)
{
    TImageDirector director;
    director.SetExeDir(engineDir);
    const bool drawn = director.LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, picture, 0);
    benchmark::DoNotOptimize(picture.Bits());
    return drawn && !picture.Empty();
}

std::uint32_t FixedSeed()
{
    return 1;
}

void BM_EngineAfterEdit(benchmark::State &state, const QString &engineDir, const QString &scenarioDir,
                        const QString &path)
{
    TOpenFile open(engineDir, scenarioDir, path);
    if (!open.Loaded) {
        state.SkipWithError("not opened");
        return;
    }
    double engineSeconds = 0, renderSeconds = 0;
    int step = 0;
    TBitmap rendered;
    for (auto _ : state) {
        open.Edit(step++);
        const auto t0 = TClock::now();
        if (!open.RequestAndWait())
            state.SkipWithError("not drawn");
        const auto t1 = TClock::now();
        if (!RenderFile(engineDir, path, rendered))
            state.SkipWithError("not rendered");
        const auto t2 = TClock::now();
        engineSeconds += Seconds(t0, t1);
        renderSeconds += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    // The file as it was opened: the engine picture with the part back in place is its picture.
    if (step % 2 == 1)
        open.Edit(step);
    const TSeedSource clock = SetEffectSeedSource(FixedSeed);
    const bool drawn = open.RequestAndWait();
    EffectRandom().Seed(0);
    const bool same = drawn && RenderFile(engineDir, path, rendered) && SamePicture(open.Picture, rendered);
    SetEffectSeedSource(clock);
    if (!same)
        state.SkipWithError("the engine picture is not the renderer's picture of the file");
    const double n = double(state.iterations());
    state.counters["request_to_drawn_ms"] = engineSeconds / n * 1e3;
    state.counters["render_ms"] = renderSeconds / n * 1e3;
    state.counters["ratio"] = engineSeconds / renderSeconds;
}

void BM_EngineStall(benchmark::State &state)
{
    const TFifty &fifty = Fifty();
    TOpenFile open(fifty.Folder, fifty.Folder, fifty.Settings);
    if (!open.Loaded) {
        state.SkipWithError("not opened");
        return;
    }
    double longest = 0, bytesSeconds = 0;
    int step = 0;
    for (auto _ : state) {
        open.Edit(step++);
        // Taking the settings is the owner's own share of the stall; timed apart as well.
        const auto b0 = TClock::now();
        benchmark::DoNotOptimize(open.File.Snapshot(fifty.Settings));
        bytesSeconds += Seconds(b0, TClock::now());

        auto last = TClock::now();
        double gap = 0;
        QTimer idle;
        idle.setInterval(0);
        QObject::connect(&idle, &QTimer::timeout, [&] {
            const auto now = TClock::now();
            gap = std::max(gap, Seconds(last, now));
            last = now;
        });
        idle.start();
        if (!open.RequestAndWait())
            state.SkipWithError("not drawn");
        gap = std::max(gap, Seconds(last, TClock::now()));
        longest = std::max(longest, gap);
    }
    state.counters["longest_stall_ms"] = longest * 1e3;
    state.counters["snapshot_ms"] = bytesSeconds / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_EngineStall)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    KeepPicturesInHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const QString &path : DemoCompositions())
        benchmark::RegisterBenchmark(("BM_EngineAfterEdit/" + QFileInfo(path).completeBaseName().toStdString()).c_str(),
                                     BM_EngineAfterEdit, QStringLiteral(QM_DEMO_DIR),
                                     QStringLiteral(QM_DEMO_DIR "/Scenario/Sample"), path)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    const TFifty &fifty = Fifty();
    benchmark::RegisterBenchmark("BM_EngineAfterEdit/fifty", BM_EngineAfterEdit, fifty.Folder, fifty.Folder,
                                 fifty.Settings)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
