// Tagged text: a 200-line document with font, colour and style tags laid out plain and smooth on a
// picture tall enough to hold every line (so neither pass skips text below the picture). The
// smooth pass renders each run at twice the size and blends it; the target is at most three times
// the plain pass, reported as the counter `smooth_over_plain` of BM_Smooth.
#include "pixels/Bitmap.h"
#include "text/TextDocument.h"
#include "text/TextLayout.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kLines = 200;

QStringList Document()
{
    static const char *const faces[] = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝", "MS PMincho"};
    static const char *const colours[] = {"#FF0000", "blue", "$00A0F0", "green", "#FFFF00"};
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        const QString face = QString::fromUtf8(faces[i % 4]);
        const QString colour = QString::fromUtf8(colours[i % 5]);
        const int pixels = 12 + (i % 4) * 2;
        lines += QStringLiteral("行%1: The <b>quick</b> brown <font pixels=\"%2\" color=\"%3\" face=\"%4\">狐は"
                                "怠け者の犬</font> jumps <i>over</i> the <u>lazy</u> dog.")
                     .arg(i)
                     .arg(pixels)
                     .arg(colour, face);
    }
    return lines;
}

double LayOut(const QStringList &lines, bool smooth, TBitmap &surface)
{
    TTextSetup setup;
    setup.Smooth = smooth;
    setup.Font.Color = 0xFFFFFF;
    const auto t0 = std::chrono::steady_clock::now();
    TTextLayout::PrepareSurface(surface, setup);
    TTextLayout layout(surface, setup);
    layout.DrawLines(lines, false);
    benchmark::DoNotOptimize(surface.Bits());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Layout(benchmark::State &state)
{
    const QStringList lines = Document();
    TBitmap surface(632, kLines * 20);
    const bool smooth = state.range(0) != 0;
    for (auto _ : state)
        LayOut(lines, smooth, surface);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_Layout)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both passes in the same iteration, so the ratio is measured under the same machine load.
void BM_Smooth(benchmark::State &state)
{
    const QStringList lines = Document();
    TBitmap surface(632, kLines * 20);
    double plain = 0, smooth = 0;
    for (auto _ : state) {
        plain += LayOut(lines, false, surface);
        smooth += LayOut(lines, true, surface);
    }
    state.counters["smooth_over_plain"] = smooth / plain;
}
BENCHMARK(BM_Smooth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
