// INI documents at the sizes the editor meets: a settings file of a few thousand lines, loaded and
// then rewritten key by key the way a save does, and reordered.
#include "textfile/Cp932.h"
#include "textfile/IniDocument.h"

#include <benchmark/benchmark.h>

namespace {

// A settings file of `parts` cell sections, 16 key lines each, a Japanese file name in every part.
QByteArray SettingsFile(int parts)
{
    QByteArray out("[init]\r\nfileName=back.bmp\r\nbackwidth=632\r\nbackheight=420\r\n\r\n");
    for (int i = 0; i < parts; ++i) {
        out += "[part" + QByteArray::number(i) + "]\r\n";
        out += "fileName=\x83\x5C\x95\x5C" + QByteArray::number(i) + ".bmp\r\n";
        for (const char *key : {"dirtype", "width", "height", "paintmode", "transparent", "filter", "colorExchange",
                                "colorMap", "mask", "noisepoint", "noise", "alpha", "mirror", "flip"})
            out += QByteArray(key) + "=" + QByteArray::number(i % 7) + "\r\n";
        out += "position=" + QByteArray::number(i) + ",0\r\n\r\n";
    }
    return out;
}

void BM_Load(benchmark::State &state)
{
    const QByteArray file = SettingsFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TIniDocument::FromBytes(file));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_Load)->Arg(200);

// Every part written again as a save does: updates, a key added to each part, one deleted.
void BM_SaveAllParts(benchmark::State &state)
{
    const int parts = int(state.range(0));
    const TIniDocument original = TIniDocument::FromBytes(SettingsFile(parts));
    QStringList sections({QStringLiteral("init")});
    for (int i = parts - 1; i >= 0; --i)
        sections += QStringLiteral("part%1").arg(i);
    for (auto _ : state) {
        TIniDocument doc = original;
        for (int i = 0; i < parts; ++i) {
            const QString section = QStringLiteral("part%1").arg(i);
            doc.WriteString(section, QStringLiteral("flagName"), QStringLiteral("\u30d5\u30e9\u30b0"));
            doc.WriteInteger(section, QStringLiteral("dirtype"), 4);
            doc.WriteString(section, QStringLiteral("position"), QStringLiteral("1,2"));
            doc.WriteInteger(section, QStringLiteral("colorexchange"), i);
            doc.DeleteKey(section, QStringLiteral("noise"));
        }
        doc.ReorderSections(sections);
        benchmark::DoNotOptimize(doc.ToBytes());
    }
    state.counters["writes"] = benchmark::Counter(double(state.iterations()) * parts * 5, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveAllParts)->Arg(200);

// Decoding 1 MB of CP932: valid double-byte text, and bytes that are no CP932 at all (0xFF), which
// must decode at about the same speed.
void BM_DecodeCp932(benchmark::State &state)
{
    const bool invalid = state.range(0) != 0;
    const QByteArray text = invalid ? QByteArray(1 << 20, '\xFF') : QByteArray("\x83\x5C\x95\x5C").repeated(1 << 18);
    for (auto _ : state)
        benchmark::DoNotOptimize(TCp932::Decode(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DecodeCp932)->ArgName("invalid")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
