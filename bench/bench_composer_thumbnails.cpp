// The folder list's thumbnails on a folder of 1,000 pictures: the first screen of them after the
// folder is listed with an empty cache (target: within 1 s), all of them, and the folder listed
// again by a new program whose thumbnails are all on disk (target: all shown within 100 ms).
// Pictures are 160 x 120 bitmaps of varied colours, as an author's parts folder holds.
#include "BenchWidgets.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/FolderThumbnails.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPictures = 1000;
// What the parts window's list shows at its least height in either look, with room to spare.
constexpr int kFirstScreen = 12;

QString MakeFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    QImage image(160, 120, QImage::Format_RGB32);
    for (int i = 0; i < kPictures; ++i) {
        image.fill(QColor::fromHsv(i * 37 % 360, 200, 100 + i % 150));
        image.save(QStringLiteral("%1/picture%2.bmp").arg(folder).arg(i, 4, 10, QLatin1Char('0')), "BMP");
    }
    return folder;
}

// Lists `folder` in a new list with a cache in `cacheDir` and waits for `count` thumbnails;
// returns the seconds it took to the first screen and to all.
std::pair<double, double> ListAndWait(const QString &folder, const QString &cacheDir)
{
    TDirListFrame frame;
    frame.Thumbnails().SetCache(std::make_shared<TThumbnailCache>(cacheDir));
    frame.show();
    int delivered = 0;
    QObject::connect(&frame.Thumbnails().Thumbnailer(), &TThumbnailer::ready, &frame, [&] { ++delivered; });
    QElapsedTimer clock;
    clock.start();
    frame.ListFolder(folder);
    double first = 0;
    while (delivered < kPictures) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (first == 0 && delivered >= kFirstScreen)
            first = double(clock.nsecsElapsed()) / 1e9;
    }
    return {first, double(clock.nsecsElapsed()) / 1e9};
}

void BM_ThumbnailsOfAThousandPictures(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = MakeFolder(dir);
    double first = 0;
    int round = 0;
    for (auto _ : state) {
        const auto [screen, all] = ListAndWait(folder, dir.filePath(QStringLiteral("cache%1").arg(round++)));
        first = screen;
        state.SetIterationTime(all);
    }
    state.counters["first_screen_ms"] = first * 1000;
}
BENCHMARK(BM_ThumbnailsOfAThousandPictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ThumbnailsReopenedFromDisk(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = MakeFolder(dir);
    const QString cache = dir.filePath(QStringLiteral("cache"));
    ListAndWait(folder, cache);
    double first = 0;
    for (auto _ : state) {
        const auto [screen, all] = ListAndWait(folder, cache);
        first = screen;
        state.SetIterationTime(all);
    }
    state.counters["first_screen_ms"] = first * 1000;
}
BENCHMARK(BM_ThumbnailsReopenedFromDisk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
