// The view shows the engine's picture of the composition by default: what layerwright-render draws
// from the file Save would write, for every demo composition, after every edit and undo, and in
// the exported picture. A drag shows the editor's fast composite until the mouse is let go; the
// 表示 menu switches between the engine's drawing, the editor's and the difference of the two;
// a drawing that fails leaves the editor's picture up and says why.

#include "ComposerFixture.h"
#include "DemoFixture.h"
#include "MainWindowFixture.h"

#include "composer/model/CompositionCommands.h"
#include "composer/view/EngineView.h"
#include "composer/view/ViewForm.h"
#include "pixels/Raster.h"
#include "support/Child.h"
#include "support/Eventually.h"
#include "textfile/Cp932.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The 表示 menu's three drawings, in their order.
QAction *DrawingItem(TLayerwright &window, int index)
{
    static const char *const names[] = {"engineDrawingItem", "editorDrawingItem", "differenceDrawingItem"};
    return Child<QAction>(window, names[index]);
}

// Pixels of the scene area (the expected picture's size, as far as the view reaches) that differ.
int DifferingPixels(const TBitmap &shown, const TBitmap &expected)
{
    const int w = std::min(expected.Width(), shown.Width());
    const int h = std::min(expected.Height(), shown.Height());
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += ((shown.ScanLine(y)[x] ^ expected.ScanLine(y)[x]) & 0x00FFFFFFu) != 0;
    return differing;
}

class EngineViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyTree(QStringLiteral(QM_DEMO_DIR), FDir.path());
        SetEffectSeedSource(&FixedSeed);
        Document.Paths().ExeDir = Engine();
        Document.OpenScenario(Scenario() + QStringLiteral("/Summary.wsm"));
        View = std::make_unique<TViewForm>(Document);
    }
    void TearDown() override
    {
        View.reset();
        SetEffectSeedSource(nullptr);
    }
    QString Engine() const { return FDir.path(); }
    QString Scenario() const { return FDir.filePath(QStringLiteral("Scenario/Sample")); }
    TImageFrame &Frame() { return *Child<TImageFrame>(*View, "ImageFrame1"); }

    void Open(const QString &path)
    {
        QString error;
        ASSERT_TRUE(Document.Load(path, false, &error)) << error.toStdString();
        // No outlines over the scene.
        Document.Composition().SetSelection(0, {});
    }
    // Waits for the engine's picture of the composition as it is now.
    const TBitmap &Settled()
    {
        View->EngineView().Settle();
        EXPECT_TRUE(Frame().ShowsEnginePicture());
        return Frame().ShownPicture();
    }
    // What layerwright-render draws once the composition is saved.
    TBitmap RenderSaved()
    {
        const QString path = Scenario() + QStringLiteral("/saved.lyr1");
        EXPECT_TRUE(Document.Save(path));
        return RenderFile(path);
    }
    // Noise drawn as layerwright-render draws it, the engine picture's included.
    TBitmap RenderFile(const QString &path)
    {
        TBitmap picture = Render(Engine(), path);
        SetEffectSeedSource(&FixedSeed);
        return picture;
    }
    void MoveFirst(int dx, int dy)
    {
        const TCompositionPart &part = Document.Composition().Part(0);
        TCellLayout layout = part.Layout();
        layout.X += dx;
        layout.Y += dy;
        CompositionEdit::SetLayouts(Document.Composition(), {{part.Id, layout}}, QStringLiteral("パーツの移動"),
                                    TMergeKind::None, 0);
    }

    QTemporaryDir FDir;
    TCompositionDocument Document;
    std::unique_ptr<TViewForm> View;
};

TEST_F(EngineViewTest, EveryDemoCompositionShowsWhatTheRendererDrawsFromItsFile)
{
    const QStringList files = CompositionsIn(Scenario());
    ASSERT_GE(files.size(), 6);
    int editorDiffers = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        Open(path);
        const TBitmap expected = RenderFile(path);
        EXPECT_EQ(DifferingPixels(Settled(), expected), 0);
        editorDiffers += DifferingPixels(Frame().ComposedPicture(), expected) > 0;
    }
    // The demo has compositions the editor's own drawing shows otherwise.
    EXPECT_GT(editorDiffers, 0);
}

TEST_F(EngineViewTest, AnEditShowsItsEnginePictureAndItsUndoThePictureBefore)
{
    Open(Scenario() + QStringLiteral("/clips.lyr1"));
    const TBitmap before = Settled();
    MoveFirst(9, 4);
    const TBitmap edited = Settled();
    EXPECT_GT(DifferingPixels(edited, before), 0);
    EXPECT_EQ(DifferingPixels(edited, RenderSaved()), 0);
    Document.Undo();
    EXPECT_EQ(DifferingPixels(Settled(), before), 0);
}

TEST_F(EngineViewTest, ExportWritesTheEnginePictureOfTheCompositionAsItIsNow)
{
    Open(Scenario() + QStringLiteral("/clips.lyr1"));
    Settled();
    MoveFirst(5, 5);
    // Straight after the edit, before its drawing arrived.
    const QString png = FDir.filePath(QStringLiteral("shown.png"));
    ASSERT_TRUE(View->SaveShownPicture(png));
    const QImage written(png);
    ASSERT_FALSE(written.isNull());
    const TBitmap expected = RenderSaved();
    TBitmap read(written.width(), written.height());
    for (int y = 0; y < read.Height(); ++y)
        for (int x = 0; x < read.Width(); ++x)
            read.ScanLine(y)[x] = written.pixel(x, y) & 0x00FFFFFFu;
    EXPECT_EQ(read.Width(), std::min(expected.Width(), SceneWidth));
    EXPECT_EQ(DifferingPixels(read, expected), 0);
}

TEST_F(EngineViewTest, AHiddenPartIsLeftOutOfTheEnginePictureShownButNotOutOfTheSavedFile)
{
    Open(Scenario() + QStringLiteral("/clips.lyr1"));
    TComposition &composition = Document.Composition();
    const TBitmap all = Settled();
    composition.Layers().SetHidden(composition.Part(0).Id, true);
    const TBitmap hidden = Settled();
    EXPECT_GT(DifferingPixels(hidden, all), 0);
    // The saved file still has the part: layerwright-render draws what the view showed before.
    EXPECT_EQ(DifferingPixels(RenderSaved(), all), 0);
    // What the view shows is the engine's drawing of the composition without that part.
    CompositionEdit::DeleteParts(composition, {composition.Part(0).Id});
    EXPECT_EQ(DifferingPixels(Settled(), hidden), 0);
    Document.Undo();
    composition.Layers().SetHidden(composition.Part(0).Id, false);
    EXPECT_EQ(DifferingPixels(Settled(), all), 0);
}

TEST_F(EngineViewTest, ADragShowsTheFastCompositeAndTheReleaseTheEnginePicture)
{
    Open(Scenario() + QStringLiteral("/scene.lyr1"));
    Settled();
    TEnginePicture &engine = View->EngineView().Engine();
    const QRect bounds = Document.Composition().Part(0).Bounds();
    const QPoint start = bounds.center();
    Frame().ViewImageMouseDown(start.x(), start.y(), Qt::NoModifier);
    const quint64 requested = engine.LastSerial();
    for (int step = 1; step <= 5; ++step)
        Frame().ViewImageMouseMove(start.x() + 3 * step, start.y() + step);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Frame().ShowsEnginePicture());
    EXPECT_EQ(engine.LastSerial(), requested) << "no drawing is asked for during the drag";
    Document.Composition().SetSelection(0, {});
    EXPECT_EQ(DifferingPixels(Frame().ShownPicture(), Frame().ComposedPicture()), 0);

    Document.Composition().SetSelection(Document.Composition().Part(0).Id, {Document.Composition().Part(0).Id});
    Frame().ViewImageMouseUp();
    Document.Composition().SetSelection(0, {});
    ASSERT_EVENTUALLY(Frame().ShowsEnginePicture());
    EXPECT_EQ(engine.LastSerial(), requested + 1);
    EXPECT_EQ(DifferingPixels(Frame().ShownPicture(), RenderSaved()), 0);
}

// A held arrow key: one press, then the auto-repeat's release and press pairs, then the key up.
TEST_F(EngineViewTest, AHeldArrowKeyShowsTheFastCompositeAndItsReleaseTheEnginePicture)
{
    Open(Scenario() + QStringLiteral("/scene.lyr1"));
    TComposition &composition = Document.Composition();
    const TPartId moved = composition.Part(0).Id;
    const int startX = composition.Part(0).Layout().X;
    composition.SetSelection(moved, {moved});
    Settled();
    TEnginePicture &engine = View->EngineView().Engine();
    const auto key = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&Frame(), &event);
        QCoreApplication::processEvents();
    };
    // The first press is an edit of its own, drawn as any edit; the previous engine picture stays
    // up meanwhile.
    key(QEvent::KeyPress, false);
    const quint64 pressed = engine.LastSerial();
    EXPECT_TRUE(Frame().ShowsEnginePicture());
    // The key repeats before that drawing arrives: it is of a place the part has left.
    key(QEvent::KeyRelease, true);
    key(QEvent::KeyPress, true);
    ASSERT_EVENTUALLY(!engine.Busy());
    EXPECT_FALSE(Frame().ShowsEnginePicture()) << "the drawing of the first press is not shown";
    for (int repeat = 1; repeat < 5; ++repeat) {
        key(QEvent::KeyRelease, true);
        key(QEvent::KeyPress, true);
        EXPECT_FALSE(Frame().ShowsEnginePicture()) << repeat;
    }
    EXPECT_EQ(composition.Part(0).Layout().X, startX + 6);
    EXPECT_EQ(engine.LastSerial(), pressed) << "no drawing is asked for while the key repeats";
    composition.SetSelection(0, {});
    EXPECT_EQ(DifferingPixels(Frame().ShownPicture(), Frame().ComposedPicture()), 0);

    composition.SetSelection(moved, {moved});
    key(QEvent::KeyRelease, false);
    composition.SetSelection(0, {});
    ASSERT_EVENTUALLY(Frame().ShowsEnginePicture());
    EXPECT_EQ(engine.LastSerial(), pressed + 1);
    EXPECT_EQ(DifferingPixels(Frame().ShownPicture(), RenderSaved()), 0);
}

// A part whose picture the engine cannot decode: the editor still shows the composition.
TEST_F(EngineViewTest, AFailedDrawingShowsTheEditorsPictureAndWhy)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_DATA "/damaged.bmp"), Scenario() + QStringLiteral("/bad.bmp")));
    const QString path = Scenario() + QStringLiteral("/bad.lyr1");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TCp932::Encode(QStringLiteral("[init]\r\nfileName=bad.bmp\r\ndirtype=1\r\n")).value());
    file.close();
    QSignalSpy notes(View.get(), &TViewForm::drawingNote);
    Open(path);
    View->EngineView().Settle();
    EXPECT_FALSE(Frame().ShowsEnginePicture());
    EXPECT_EQ(DifferingPixels(Frame().ShownPicture(), Frame().ComposedPicture()), 0);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.last().at(0).toString().startsWith(QStringLiteral("エンジンの描画に失敗しました。")))
        << notes.last().at(0).toString().toStdString();
}

// A text cell wider than the engine makes: the picture is drawn and what the engine said shows in
// the status text, until a drawing with nothing to say puts the choice back.
TEST_F(EngineViewTest, WhatTheEngineSaysWhileDrawingShowsInTheStatusText)
{
    QFile text(Scenario() + QStringLiteral("/wide.scrb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("[scrb:init]\r\nbackwidth=99999\r\n[scrb:begin]\r\nx\r\n");
    text.close();
    const QString path = Scenario() + QStringLiteral("/wide.lyr1");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[init]\r\nbackwidth=80\r\nbackheight=40\r\n[t]\r\nfileName=wide.scrb\r\ndirtype=1\r\n");
    file.close();
    QSignalSpy notes(View.get(), &TViewForm::drawingNote);
    Open(path);
    EXPECT_EQ(DifferingPixels(Settled(), RenderFile(path)), 0);
    ASSERT_FALSE(notes.isEmpty());
    const QString said = notes.last().at(0).toString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("エンジンのメッセージ：")) && said.contains(QStringLiteral("99999")))
        << said.toStdString();

    Open(Scenario() + QStringLiteral("/clips.lyr1"));
    Settled();
    EXPECT_EQ(notes.last().at(0).toString(), TEngineView::DrawingNote(TViewDrawing::Engine));
}

class EngineViewMenuTest : public MainWindowTest {};

TEST_F(EngineViewMenuTest, TheThreeDrawingsOfTheViewMenu)
{
    SetEffectSeedSource(&FixedSeed);
    auto window = MakeWindow();
    OpenScenario(*window);
    TViewForm &view = *window->ViewForm();
    TImageFrame &frame = *Child<TImageFrame>(view, "ImageFrame1");
    ASSERT_TRUE(window->Document().Load(Scenario() + QStringLiteral("/clips.lyr1"), false));
    window->Document().Composition().SetSelection(0, {});
    view.EngineView().Settle();
    const TBitmap engine = frame.ShownPicture();
    const TBitmap editor = frame.ComposedPicture();
    ASSERT_GT(DifferingPixels(engine, editor), 0);

    const struct {
        int Item;
        Qt::Key Key;
        const char16_t *Note;
    } choices[] = {{1, Qt::Key_F6, u"編集用の描画を表示中"},
                   {2, Qt::Key_F7, u"描画の違いを表示中"},
                   {0, Qt::Key_F5, u"エンジンの描画を表示中"}};
    for (const auto &choice : choices) {
        QAction *item = DrawingItem(*window, choice.Item);
        EXPECT_EQ(item->shortcut(), QKeySequence(choice.Key));
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QString::fromUtf16(choice.Note)));
    }
    EXPECT_EQ(DifferingPixels(frame.ShownPicture(), engine), 0);

    DrawingItem(*window, 1)->trigger();
    EXPECT_EQ(DifferingPixels(frame.ShownPicture(), editor), 0);
    EXPECT_FALSE(DrawingItem(*window, 0)->isChecked());

    // The difference: the engine's pixels where the two agree, magenta over half where they do not.
    DrawingItem(*window, 2)->trigger();
    const TBitmap &shown = frame.ShownPicture();
    int tinted = 0;
    for (int y = 0; y < std::min(engine.Height(), editor.Height()); ++y)
        for (int x = 0; x < std::min(engine.Width(), editor.Width()); ++x) {
            const std::uint32_t e = engine.ScanLine(y)[x] & 0xFFFFFF;
            const bool same = e == (editor.ScanLine(y)[x] & 0xFFFFFF);
            const std::uint32_t want =
                same ? e : ((((e >> 16) + 255) / 2) << 16) | ((((e >> 8) & 0xFF) / 2) << 8) | (((e & 0xFF) + 255) / 2);
            ASSERT_EQ(shown.ScanLine(y)[x] & 0xFFFFFF, want) << x << "," << y;
            tinted += !same;
        }
    EXPECT_GT(tinted, 0);
    SetEffectSeedSource(nullptr);
}

TEST_F(EngineViewMenuTest, TheStatusBarSaysSoWhileAnyPartIsHidden)
{
    auto window = MakeWindow();
    OpenScenario(*window);
    ASSERT_TRUE(window->Document().Load(Scenario() + QStringLiteral("/clips.lyr1"), false));
    TComposition &composition = window->Document().Composition();
    QLabel *label = Child<QLabel>(*window->statusBar(), "hiddenPartsLabel");
    EXPECT_TRUE(label->isHidden());
    composition.Layers().SetHidden(composition.Part(0).Id, true);
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(label->text().contains(QStringLiteral("隠しているパーツ"))) << label->text().toStdString();
    // It stays while the drawings come and go in the status bar's messages.
    window->ViewForm()->EngineView().Settle();
    EXPECT_FALSE(label->isHidden());
    composition.Layers().SetHidden(composition.Part(0).Id, false);
    EXPECT_TRUE(label->isHidden());
}

} // namespace
