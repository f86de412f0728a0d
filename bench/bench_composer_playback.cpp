// Playback at the engine's own speed: a scene-sized animated cell moved in 1-pixel steps, each
// step drawn on the host (frame modes 1, 2 and 3; the bare surface, and the scene window painting
// itself on the offscreen platform); target well below a 60 Hz frame (16.7 ms) per step. Then the
// processor time a 5-second wait costs through the Qt event pump (target: close to zero).

#include "BenchPictures.h"
#include "BenchWidgets.h"
#include "composer/playback/QtEventPump.h"
#include "composer/playback/SceneWindow.h"
#include "engine/ImageDirector.h"
#include "pixels/Scene.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A host that only keeps its surface: the cost of the drawing itself.
class TBareHost final : public IAnimationHost {
public:
    TBareHost() : FSurface(SceneWidth, SceneHeight) {}
    TBitmap *Surface() override { return &FSurface; }
    void Repaint(const QRect &) override {}
    bool PaintInto(TBitmap &) override { return true; }
    QString Title() const override { return QString(); }
    void SetTitle(const QString &) override {}
    void SetWaitCursor(const QString &) override {}
    void RestoreCursor() override {}

private:
    TBitmap FSurface;
};

void Steps(benchmark::State &state, IAnimationHost &host)
{
    TQtEventPump pump;
    TImageDirector director;
    director.SetHost(&host, &pump);
    director.HostReady = true;
    director.HostActive = true;
    TBitmap picture = Gradient(SceneWidth, SceneHeight, 0x102030);
    picture.SetTransparent(true);
    picture.SetTransparentColor(picture.Pixel(0, 0));
    TAnimeStep step;
    step.Animation = static_cast<std::int32_t>(state.range(0));
    step.Speed = 1;
    step.Wait = 0;
    int x = 0;
    int direction = 1;
    for (auto _ : state) {
        // Back and forth over 40 pixels: every Animate is one step of one pixel.
        if (x == 40 || (x == 0 && direction < 0))
            direction = -direction;
        x += direction;
        step.X = x;
        director.Animate(picture, step);
        if (!director.HostActive)
            state.SkipWithError("playback stopped");
    }
    // The time per iteration is the time per step.
    state.SetItemsProcessed(state.iterations());
}

void BM_StepOnSurface(benchmark::State &state)
{
    TBareHost host;
    Steps(state, host);
}
BENCHMARK(BM_StepOnSurface)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_StepOnSceneWindow(benchmark::State &state)
{
    TSceneWindow window;
    window.show();
    Steps(state, window);
}
BENCHMARK(BM_StepOnSceneWindow)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_FiveSecondWait(benchmark::State &state)
{
    TBareHost host;
    TQtEventPump pump;
    TImageDirector director;
    director.SetHost(&host, &pump);
    director.HostReady = true;
    director.HostActive = true;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = ProcessorSeconds();
        director.Pause(5000, false, QString());
        cpu += ProcessorSeconds() - before;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["wall_s"] = wall / double(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * cpu / double(state.iterations());
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_FiveSecondWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
