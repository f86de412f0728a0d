// The folder list filling itself from a folder of 10,000 pictures (with 50 subfolders and 2,000
// files of kinds it leaves out), the way a double-click or a root choice does: enumeration, filter,
// name order, items with their icons. The window must stay responsive; the time is reported.
#include "BenchWidgets.h"
#include "composer/widgets/DirListFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString MakeFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("big"));
    QDir().mkpath(folder);
    for (int i = 0; i < 10000; ++i)
        QFile(QStringLiteral("%1/picture%2.bmp").arg(folder).arg(i, 5, 10, QLatin1Char('0')))
            .open(QIODevice::WriteOnly);
    for (int i = 0; i < 2000; ++i)
        QFile(QStringLiteral("%1/note%2.txt").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    for (int i = 0; i < 50; ++i)
        QDir().mkpath(QStringLiteral("%1/folder%2").arg(folder).arg(i));
    return folder;
}

void BM_ListTenThousandFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = MakeFolder(dir);
    TDirListFrame frame;
    frame.show();
    for (auto _ : state) {
        frame.ListFolder(folder);
        QApplication::processEvents(); // the first batch of the layout and the paint
    }
    state.counters["entries"] = frame.findChild<QListWidget *>(QStringLiteral("cellListView"))->count();
}
BENCHMARK(BM_ListTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
