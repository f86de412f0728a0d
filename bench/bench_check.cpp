// Checking a whole engine folder: a generated folder of 2,000 compositions and text documents (20
// scenarios; pictures, effects, text cells, compositions nested into shared ones, and a few
// damaged or missing files), checked on 1 and on 2 threads. Reports files per second; the target is
// 2 threads at 1.8 times 1 on a 2-core machine.
//
// `bench_check --generate DIR` only writes the folder, for scripts/bench, which runs the program
// itself on it for the throughput and peak memory of whole runs.

#include "BenchPictures.h"
#include "check/CheckRun.h"
#include "check/FileWalk.h"
#include "effects/RandomGenerator.h"
#include "pixels/BmpCodec.h"
#include "textfile/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// The folder holds 12 shared compositions plus 20 scenarios of 70 compositions and 30 texts, 2,012
// checked files in all; the 24 pictures are not counted.
constexpr int kScenarios = 20;
constexpr int kCompositions = 70; // per scenario
constexpr int kTexts = 30;        // per scenario
constexpr int kPictures = 24;
constexpr int kShared = 12;

// Parent folders are created first. A file that cannot be opened is left unwritten.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Encodes in code page 932. When Encode gives no value, the file is written empty.
QByteArray Cp932(const QString &text)
{
    return TCp932::Encode(text).value_or(QByteArray());
}

// The effect lines a cell may carry; the last one sets two keys.
const char *const kEffects[] = {"colorexchange=2", "filter=1", "filter=9",
                                "colormap=5",      "mirror=1", "flip=1",
                                "mask=2",          "turn=1",   "noise=3\r\nnoisepoint=40"};

// Composition `index` of a scenario: a background picture, 5 to 8 picture cells and one text cell,
// with shared, neighbouring and faulty cells added by index.
QString Composition(int scenario, int index)
{
    QString text = QStringLiteral("[init]\r\ncomment=場面 %1\r\nfileName=p%2.bmp\r\ndirtype=2\r\nbackwidth=632\r\n"
                                  "backheight=420\r\n")
                       .arg(index)
                       .arg(index % kPictures);
    // For example, index 6 has 5 + 2 = 7 cells.
    const int cells = 5 + index % 4;
    for (int c = 0; c < cells; ++c) {
        // Pictures, positions and effects spread from index arithmetic alone. For index 6, cell 2:
        // picture (42 + 6) % 24 = 0, position 272,164, and effect (6 + 2) % 9 = 8, the noise line.
        const int picture = (index * 7 + c * 3) % kPictures;
        text += QStringLiteral("[部品%1]\r\nfileName=p%2.bmp\r\ndirtype=2\r\nposition=%3,%4\r\n%5\r\n")
                    .arg(c)
                    .arg(picture)
                    .arg((c * 97 + index * 13) % 560)
                    .arg((c * 61 + index * 7) % 360)
                    .arg(QString::fromLatin1(kEffects[(index + c) % std::size(kEffects)]));
        // Every third cell (c = 2 and 5) is scaled to 96 x 72 and drawn in paint mode 3 at alpha
        // 128.
        if (c % 3 == 2)
            text += QStringLiteral("paintmode=3\r\nalpha=128\r\nwidth=96\r\nheight=72\r\nsmooth=1\r\n");
    }
    text += QStringLiteral("[文]\r\nfileName=t%1.scrb\r\ndirtype=4\r\nposition=20,300\r\n").arg(index % kTexts);
    // Indexes 0, 5, ..., 65 nest a shared composition. The step of 5 modulo 12 reaches all 12
    // shared files in every scenario.
    if (index % 5 == 0)
        text += QStringLiteral("[共有]\r\nfileName=shared%1.lyr1\r\ndirtype=3\r\nwidth=200\r\nheight=140\r\n")
                    .arg((index + scenario) % kShared);
    // Indexes 3, 13, ..., 63 nest the next composition of the same scenario. That neighbour's
    // index ends in 4, so it nests nothing further.
    if (index % 10 == 3)
        text += QStringLiteral("[隣]\r\nfileName=c%1.lyr1\r\ndirtype=4\r\nwidth=158\r\nheight=105\r\n")
                    .arg((index + 1) % kCompositions);
    // A few faults: a missing picture, a damaged one.
    if (index == 17)
        text += QStringLiteral("[欠]\r\nfileName=missing.bmp\r\ndirtype=2\r\n");
    if (index == 41)
        text += QStringLiteral("[壊]\r\nfileName=broken.bmp\r\ndirtype=2\r\n");
    return text;
}

// Settings vary by index: odd indexes get backwidth 300, font pixels cycle from 12 to 19, and
// every third document is antialiased. Index 3 gives 300, 15 and 1.
QString Text(int index)
{
    return QStringLiteral("[scrb:init]\r\nbackwidth=%1\r\nfontpixels=%2\r\nantialias=%3\r\nfontcolor=$FFE0A0\r\n"
                          "backcolor=$202040\r\n[scrb:begin]\r\n旅の記録 %4\r\n丘を越えて<b>町</b>へ向かう。\r\n"
                          "The road goes on, %4.\r\n[scrb:end]\r\n")
        .arg(index % 2 ? 300 : 0)
        .arg(12 + index % 8)
        .arg(index % 3 == 0 ? 1 : 0)
        .arg(index);
}

// The engine folder; returns the number of files the checker reads.
int Generate(const QString &root)
{
    // Sizes cycle: p7 is 48 + 24 = 72 by 36 + 36 = 72. The tint of p0 is 0.
    for (int p = 0; p < kPictures; ++p) {
        const TBitmap picture = Gradient(48 + (p % 6) * 24, 36 + (p % 5) * 18, 0x102030u * std::uint32_t(p));
        Write(root + QStringLiteral("/data/table/p%1.bmp").arg(p), TBmpCodec::Encode(picture, TBmpFormat::Bits32));
    }
    // Cut to 60 bytes, far short of the 4,800 pixel bytes a 40 x 30 32-bit picture needs.
    QByteArray broken = TBmpCodec::Encode(Gradient(40, 30, 0), TBmpFormat::Bits32);
    broken.truncate(60);
    Write(root + QStringLiteral("/data/table/broken.bmp"), broken);
    // Every shared composition except s = 3, 7 and 11 also nests shared s+1. This gives chains
    // 0→1→2→3, 4→5→6→7 and 8→9→10→11, and none names shared12.
    for (int s = 0; s < kShared; ++s) {
        QString text = QStringLiteral("[init]\r\nbackcolor=$304050\r\nbackwidth=320\r\nbackheight=200\r\n"
                                      "[a]\r\nfileName=p%1.bmp\r\ndirtype=2\r\nposition=10,10\r\n")
                           .arg(s % kPictures);
        if (s % 4 != 3) // chains of four shared compositions
            text += QStringLiteral("[b]\r\nfileName=shared%1.lyr1\r\ndirtype=1\r\nwidth=160\r\nheight=100\r\n"
                                   "position=150,90\r\n")
                        .arg(s + 1);
        Write(root + QStringLiteral("/Scheme/shared%1.lyr1").arg(s), Cp932(text));
    }
    int files = kShared;
    for (int scenario = 0; scenario < kScenarios; ++scenario) {
        // Folders are zero-padded to two digits, S00 to S19.
        const QString folder = root + QStringLiteral("/Scenario/S%1").arg(scenario, 2, 10, QLatin1Char('0'));
        for (int c = 0; c < kCompositions; ++c)
            Write(folder + QStringLiteral("/c%1.lyr1").arg(c), Cp932(Composition(scenario, c)));
        for (int t = 0; t < kTexts; ++t)
            Write(folder + QStringLiteral("/t%1.scrb").arg(t), Cp932(Text(t)));
        files += kCompositions + kTexts;
    }
    return files;
}

void BM_CheckFolder(benchmark::State &state, const QString &root)
{
    // The list is collected once, outside the timed loop, so each iteration times only the check.
    const std::vector<TCheckItem> items = CollectFiles({root}, root, QString());
    TRunOptions options;
    // The thread count is 1 or 2, as registered.
    options.Jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<TFileReport> reports = RunCheck(items, options, {}, {});
        benchmark::DoNotOptimize(reports.data());
    }
    // Items per second gives the files-per-second figure.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
    state.counters["files"] = static_cast<double>(items.size());
}

// The part of a run that no second thread shares: walking the folder.
void BM_Walk(benchmark::State &state, const QString &root)
{
    for (auto _ : state) {
        const std::vector<TCheckItem> items = CollectFiles({root}, root, QString());
        benchmark::DoNotOptimize(items.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Writes the folder, prints its file count and exits without starting an application or any
    // benchmark.
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        std::printf("%d\n", Generate(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    // The offscreen platform lets the GUI application start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A seed source that always returns 0, so every run takes the same seeds.
    SetEffectSeedSource([]() -> std::uint32_t { return 0; });
    QTemporaryDir dir;
    // The folder stays until dir is destroyed at the end of main, after all benchmarks have run.
    Generate(dir.path());
    benchmark::RegisterBenchmark("Walk", BM_Walk, dir.path())->Unit(benchmark::kMillisecond);
    // Wall-clock time is used because the main thread's CPU time would miss the second thread's
    // work. Each job count runs exactly two iterations.
    benchmark::RegisterBenchmark("CheckFolder/jobs", BM_CheckFolder, dir.path())
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
