// The composer's model at work: composing 50 scene-sized parts that mix the four paint modes (against
// the 50 paints alone; target below 2x), moving one 100 x 100 part among them with only the damaged
// area recomposed (target below a twentieth of a full compose), and opening a 50-cell settings file
// into a composition (against the renderer on the same file; target below 1.5x). A part of 8000 x 6000
// dragged in each paint mode shows that a huge picture still moves at interactive speed. The view
// window follows a composition of many parts: 500 parts added one by one and undone one by one, 500
// deleted at once and undone, and a paste of 256 cells naming one picture undone in one step.

#include "BenchPictures.h"
#include "BenchWidgets.h"
#include "composer/model/CompositionCommands.h"
#include "composer/model/CompositionFile.h"
#include "composer/model/Compositor.h"
#include "composer/view/ViewForm.h"
#include "effects/ABitmap.h"
#include "engine/CWCellDirector.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"
#include "system/Clipboard.h"
#include "system/FileSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kParts = 50;

TCellLayout SceneLayout(int i)
{
    return {i % 7, i % 5, SceneHeight, SceneWidth, 40 + i * 4, static_cast<std::uint8_t>(i % 4), i % 3 == 0};
}

// 50 scene-sized parts, the paint modes in turn, every third one with a see-through colour; then a
// 100 x 100 part on top.
void FillFifty(TComposition &c)
{
    for (int i = 0; i < kParts; ++i) {
        TImageInfoPtr info(TImageInfo::Create());
        info->SectionName = QStringLiteral("p%1").arg(i);
        info->Layout = SceneLayout(i);
        CompositionEdit::AddPart(c, std::move(info), Gradient(SceneWidth, SceneHeight, 0x1F1F1Fu * i));
    }
}

void BM_FullCompose(benchmark::State &state)
{
    TComposition c;
    FillFifty(c);
    TCompositor compositor(c);
    for (auto _ : state) {
        compositor.Recompose();
        benchmark::DoNotOptimize(compositor.Picture().Bits());
    }
}
BENCHMARK(BM_FullCompose)->Unit(benchmark::kMillisecond);

void BM_FiftyPaintsAlone(benchmark::State &state)
{
    TComposition c;
    FillFifty(c);
    TBitmap target(SceneWidth, SceneHeight);
    TADCanvas canvas;
    for (auto _ : state) {
        canvas.SetTarget(&target);
        for (int i = 0; i < c.Count(); ++i) {
            const TCellLayout &l = c.Part(i).Layout();
            canvas.Paint(c.Part(i).Picture, {l.Alpha, l.X, l.Y, l.Width, l.Height, false, 0, 0, 0, 0, l.PaintMode});
        }
        canvas.SetTarget(nullptr);
        benchmark::DoNotOptimize(target.Bits());
    }
}
BENCHMARK(BM_FiftyPaintsAlone)->Unit(benchmark::kMillisecond);

// Adds a part and moves it 7 pixels to and fro, one mouse step per iteration, recomposing what
// each step damaged.
void MoveToAndFro(benchmark::State &state, TComposition &c, const TCellLayout &layout, TBitmap picture)
{
    TImageInfoPtr info(TImageInfo::Create());
    info->SectionName = QStringLiteral("moved");
    info->Layout = layout;
    const TPartId id = CompositionEdit::AddPart(c, std::move(info), std::move(picture));
    TCompositor compositor(c);
    compositor.Picture();
    int step = 0;
    for (auto _ : state) {
        TCellLayout l = layout;
        l.X += (++step % 2) * 7;
        c.SetLayout(id, l);
        benchmark::DoNotOptimize(compositor.Picture().Bits());
    }
}

void BM_MoveOneSmallPart(benchmark::State &state)
{
    TComposition c;
    FillFifty(c);
    MoveToAndFro(state, c, {200, 150, 100, 100, 128, 3, true}, Gradient(100, 100, 0x00FF00));
}
BENCHMARK(BM_MoveOneSmallPart)->Unit(benchmark::kMicrosecond);

// A part far larger than the scene, dragged by one mouse step: only its visible part is drawn.
void BM_MoveHugePart(benchmark::State &state)
{
    TComposition c;
    const auto mode = static_cast<std::uint8_t>(state.range(0));
    MoveToAndFro(state, c, {-2000, -1500, 6000, 8000, 128, mode, true}, Gradient(8000, 6000, 0x102030));
}
BENCHMARK(BM_MoveHugePart)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A folder with a 50-cell settings file over a few pictures, made once.
const QString &FiftyCellFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString folder = dir.path();
        for (int i = 0; i < 5; ++i)
            TBmpCodec::Save(folder + QStringLiteral("/pic%1.bmp").arg(i), Gradient(200 + 40 * i, 150 + 20 * i, i * 77u),
                            TBmpFormat::Bits24);
        QByteArray text = "[init]\r\nbackwidth=632\r\nbackheight=420\r\nbackcolor=$204060\r\n";
        for (int i = 0; i < kParts; ++i)
            text += QStringLiteral("[cell%1]\r\nfileName=pic%2.bmp\r\ndirtype=1\r\nposition=%3,%4\r\npaintmode=%5\r\n"
                                   "alpha=120\r\n%6")
                        .arg(i)
                        .arg(i % 5)
                        .arg((i * 37) % 500)
                        .arg((i * 23) % 300)
                        .arg(i % 4)
                        .arg(i % 6 == 0 ? QStringLiteral("mirror=1\r\n") : QString())
                        .toLatin1();
        const QString file = folder + QStringLiteral("/fifty.lyr1");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return file;
    }();
    return path;
}

void BM_OpenFiftyCells(benchmark::State &state)
{
    const QString &path = FiftyCellFile();
    TPathCtrl paths;
    for (auto _ : state) {
        TComposition c;
        TCompositionFile file(c, paths);
        if (!file.LoadSettingsFile(path) || c.Count() != kParts || c.Part(kParts - 1).Picture.Empty())
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(c.Count());
    }
}
BENCHMARK(BM_OpenFiftyCells)->Unit(benchmark::kMillisecond);

void BM_RenderFiftyCells(benchmark::State &state)
{
    const QString &path = FiftyCellFile();
    for (auto _ : state) {
        TImageDirector director;
        TBitmap picture;
        if (!director.LoadFileFrom(TFileSystem::NativePath(path).section(QLatin1Char('/'), 0, -2), path, picture, 0))
            state.SkipWithError("not rendered");
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_RenderFiftyCells)->Unit(benchmark::kMillisecond);

// Each part its own undo step, as the parts window adds them; then every step undone.
void BM_ViewAddAndUndo500(benchmark::State &state)
{
    TCompositionDocument document;
    TViewForm view(document);
    view.show();
    const TBitmap picture = Gradient(40, 30, 0x203040);
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            TImageInfoPtr info(TImageInfo::Create());
            info->SectionName = QStringLiteral("p%1").arg(i);
            info->Layout = {i % 600, i % 400, 30, 40, 127, 0, false};
            view.AddParts(info.release(), picture);
        }
        while (view.Composition().UndoStack()->canUndo())
            view.Composition().UndoStack()->undo();
        if (view.Composition().Count() != 0)
            state.SkipWithError("not undone");
    }
}
BENCHMARK(BM_ViewAddAndUndo500)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 parts selected and deleted as one undo step, and undone: with the window's button (0), or by a
// command pushed from outside the window (1), which the window follows change by change.
void BM_ViewDeleteAndUndo500(benchmark::State &state)
{
    TCompositionDocument document;
    TViewForm view(document);
    view.show();
    const TBitmap picture = Gradient(40, 30, 0x405060);
    for (int i = 0; i < 500; ++i) {
        TImageInfoPtr info(TImageInfo::Create());
        info->SectionName = QStringLiteral("p%1").arg(i);
        info->Layout = {i % 600, i % 400, 30, 40, 127, 0, false};
        view.AddParts(info.release(), picture);
    }
    for (auto _ : state) {
        view.selectAllBitBtnClick();
        if (state.range(0) == 0)
            view.DelBitBtnClick();
        else
            CompositionEdit::DeleteParts(view.Composition(), view.Composition().SelectedIds());
        if (view.Composition().Count() != 0)
            state.SkipWithError("not deleted");
        view.Composition().UndoStack()->undo();
    }
}
BENCHMARK(BM_ViewDeleteAndUndo500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest paste the scenario editor sends, every cell naming the same picture, and its undo.
void BM_ViewPasteAndUndo256(benchmark::State &state)
{
    TCompositionDocument document;
    document.Paths().ExeDir = QStringLiteral(QM_DEMO_DIR);
    TViewForm view(document);
    view.show();
    TImageInfoPtr cell(TImageInfo::Create());
    cell->FileName = QStringLiteral("sun.bmp");
    cell->Layout = {10, 10, 40, 40, 127, 0, false};
    const std::vector<const TImageInfo *> cells(TCWCellDirector::MaxPastedCells, cell.get());
    ClipboardBytes()->SetBytes(TCWCellDirector::CellFormat(), *TCWCellDirector::CellBlock(cells));
    for (auto _ : state) {
        view.PasteFromClipboard();
        const TComposition &c = view.Composition();
        if (c.Count() != TCWCellDirector::MaxPastedCells || c.Part(c.Count() - 1).Picture.Empty())
            state.SkipWithError("not pasted");
        view.Composition().UndoStack()->undo();
    }
}
BENCHMARK(BM_ViewPasteAndUndo256)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
