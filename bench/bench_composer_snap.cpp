// A drag step in the image frame among 500 parts, with snapping off and on: the mouse moves the
// current part by a few pixels, the step is pushed (merged into the drag's one undo step), and the
// view is rebuilt as a paint would. With snapping the part's lines are caught against the 1,500
// lines per axis of the other parts. Target: the step with snapping within 1.5x of the step without.

#include "BenchPictures.h"
#include "BenchWidgets.h"
#include "composer/model/CompositionCommands.h"
#include "composer/widgets/ImageFrame.h"

#include <QRandomGenerator>

#include <cstdio>
#include <map>
#include <string>

namespace {

void BM_DragStepAmong500(benchmark::State &state)
{
    const bool snapping = state.range(0) != 0;
    TComposition c;
    QRandomGenerator random(23);
    const TBitmap small = Gradient(40, 30, 0x203040);
    for (int i = 0; i < 500; ++i) {
        TImageInfoPtr info(TImageInfo::Create());
        info->SectionName = QStringLiteral("p%1").arg(i);
        info->Layout = {random.bounded(600), random.bounded(400), 30, 40, 127, 0, false};
        CompositionEdit::AddPart(c, std::move(info), small);
    }
    TImageInfoPtr info(TImageInfo::Create());
    info->SectionName = QStringLiteral("moved");
    info->Layout = {100, 100, 40, 60, 127, 0, false};
    CompositionEdit::AddPart(c, std::move(info), Gradient(60, 40, 0x00FF00));
    TImageFrame frame(c);
    frame.SetSnapping(snapping);
    frame.show();
    frame.ShownPicture();
    frame.ViewImageMouseDown(130, 120, Qt::NoModifier);
    // To and fro across the scene, three pixels a step, so that lines are met and left.
    int x = 130;
    int dir = 3;
    for (auto _ : state) {
        if (x + dir < 40 || x + dir > 590)
            dir = -dir;
        x += dir;
        frame.ViewImageMouseMove(x, 120 + (x % 7));
        benchmark::DoNotOptimize(frame.ShownPicture().Bits());
    }
    frame.ViewImageMouseUp();
    if (!frame.Snapping() && snapping)
        state.SkipWithError("snapping off");
}
BENCHMARK(BM_DragStepAmong500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The console's lines, then the ratio of the two runs.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            FTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto off = FTimes.find("BM_DragStepAmong500/0");
        const auto on = FTimes.find("BM_DragStepAmong500/1");
        if (off != FTimes.end() && on != FTimes.end() && off->second > 0)
            std::printf("drag step among 500 parts, snapping on / off: %.2f (target under 1.5)\n",
                        on->second / off->second);
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
    TRatioReporter reporter;
    return RunWidgetBenchmarks(argc, argv, &reporter);
}
