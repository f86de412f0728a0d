// Opening a composition in the editor against rendering it with the renderer, on the same files:
// a large generated composition of many sections (plain-colour cells and cells naming a few
// pictures), nested compositions that stay within the renderer's work limit, and nested
// compositions that would pass it many times over. Each benchmark times both on every iteration
// and reports editor_s, render_s and their ratio; the target is a small multiple (below 3).
//
// With QM_BENCH_OPEN_DIR set, the files are written to that folder (sections.lyr1, nested.lyr1 and
// their pictures) so that scripts/bench can compare the two programs' peak memory on them.

#include "BenchPictures.h"
#include "composer/model/CompositionFile.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"
#include "system/LogicalPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

void WriteText(const QString &path, const QByteArray &text)
{
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(text);
}

// The folder the files are made in: QM_BENCH_OPEN_DIR, or a temporary one.
const QString &Folder()
{
    static QTemporaryDir temporary;
    static const QString folder = [] {
        const QString chosen = qEnvironmentVariable("QM_BENCH_OPEN_DIR");
        if (chosen.isEmpty())
            return temporary.path();
        QDir().mkpath(chosen);
        return chosen;
    }();
    return folder;
}

void WritePictures(const QString &folder)
{
    for (int i = 0; i < 4; ++i)
        TBmpCodec::Save(folder + QStringLiteral("/pic%1.bmp").arg(i), Gradient(160 + 40 * i, 120 + 30 * i, i * 61u),
                        TBmpFormat::Bits24);
}

// `count` sections of about 27 bytes each, as large a file as the editor takes for 480,000 of them:
// small plain-colour cells, every 50th naming one of four pictures instead.
QString Sections(int count)
{
    const QString path = Folder() + QStringLiteral("/sections%1.lyr1").arg(count);
    if (QFile::exists(path))
        return path;
    WritePictures(Folder());
    QByteArray text = "[init]\r\nbackwidth=632\r\nbackheight=420\r\nbackcolor=$102030\r\n";
    text.reserve(count * 28);
    for (int i = 0; i < count; ++i) {
        text += "[p" + QByteArray::number(i) + "]\r\n";
        if (i % 50 == 0)
            text += "filename=pic" + QByteArray::number(i / 50 % 4) + ".bmp\r\ndirtype=4\r\n";
        else
            text += "width=3\r\nheight=2\r\n";
    }
    WriteText(path, text);
    return path;
}

// A composition of `outer` cells, each naming one of four compositions of `inner` cells over the
// pictures (with effects): within the work limit when the product is small, far past it when not.
QString Nested(int outer, int inner)
{
    const QString path = Folder() + QStringLiteral("/nested%1x%2.lyr1").arg(outer).arg(inner);
    if (QFile::exists(path))
        return path;
    WritePictures(Folder());
    for (int n = 0; n < 4; ++n) {
        QByteArray text = "[init]\r\nbackcolor=$" + QByteArray::number(0x203040 + n) + "\r\n";
        for (int i = 0; i < inner; ++i)
            text += "[c" + QByteArray::number(i) + "]\r\nfilename=pic" + QByteArray::number((i + n) % 4) +
                    ".bmp\r\ndirtype=4\r\nposition=" + QByteArray::number(i * 13 % 500) + ',' +
                    QByteArray::number(i * 7 % 300) + "\r\n" + (i % 3 == 0 ? "mirror=1\r\n" : "") +
                    (i % 5 == 0 ? "filter=9\r\n" : "");
        WriteText(Folder() + QStringLiteral("/inner%1x%2_%3.lyr1").arg(outer).arg(inner).arg(n), text);
    }
    QByteArray text = "[init]\r\n";
    for (int i = 0; i < outer; ++i)
        text += "[n" + QByteArray::number(i) +
                "]\r\nfilename=" + QStringLiteral("inner%1x%2_%3.lyr1").arg(outer).arg(inner).arg(i % 4).toLatin1() +
                "\r\ndirtype=4\r\nposition=" + QByteArray::number(i % 20) + ",0\r\n" + (i % 2 ? "flip=1\r\n" : "");
    WriteText(path, text);
    return path;
}

double Seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Times the editor's open and the renderer's rendering of `path` on every iteration.
void CompareOpen(benchmark::State &state, const QString &path, int expectedParts)
{
    double editor = 0;
    double render = 0;
    for (auto _ : state) {
        auto composition = std::make_unique<TComposition>();
        TPathCtrl paths;
        const auto t0 = TClock::now();
        {
            TCompositionFile file(*composition, paths);
            if (!file.LoadSettingsFile(path) || composition->Count() != expectedParts)
                state.SkipWithError("not opened");
        }
        const auto t1 = TClock::now();
        composition.reset();
        const auto t2 = TClock::now();
        {
            TImageDirector director;
            TBitmap picture;
            if (!director.LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, picture, 0))
                state.SkipWithError("not rendered");
            benchmark::DoNotOptimize(picture.Bits());
        }
        const auto t3 = TClock::now();
        editor += Seconds(t1 - t0);
        render += Seconds(t3 - t2);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["editor_s"] = editor / n;
    state.counters["render_s"] = render / n;
    state.counters["ratio"] = render > 0 ? editor / render : 0;
}

void BM_OpenManySections(benchmark::State &state)
{
    const int count = int(state.range(0));
    CompareOpen(state, Sections(count), count);
}
BENCHMARK(BM_OpenManySections)->Arg(60000)->Arg(480000)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

// Within the limit: 40 cells of 4 compositions of 40 pictures each.
void BM_OpenNestedWithinLimit(benchmark::State &state)
{
    CompareOpen(state, Nested(40, 40), 40);
}
BENCHMARK(BM_OpenNestedWithinLimit)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Past the limit many times over: 1000 cells of 4 compositions of 200 pictures each.
void BM_OpenNestedPastTheLimit(benchmark::State &state)
{
    CompareOpen(state, Nested(1000, 200), 1000);
}
BENCHMARK(BM_OpenNestedPastTheLimit)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Written at once when a folder is asked for, so that the scripts can use the files.
    if (qEnvironmentVariableIsSet("QM_BENCH_OPEN_DIR")) {
        Sections(480000);
        Nested(40, 40);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
