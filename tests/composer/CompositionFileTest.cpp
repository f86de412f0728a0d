/*
 * Tests the loading and saving of composition settings files through TCompositionFile. A load
 * fills a TComposition and leaves its undo stack clean. A save writes one section per part in part
 * order, keeps keys the editor does not model and makes the stack clean again. A failed load
 * changes nothing, and a failed load or save gives a reason. Most checks read the saved bytes back
 * through two small helpers. The round-trip tests build an engine folder of generated bitmaps and
 * CP932 text files, render a file before and after an open-and-save, and compare the pixels.
 * During each render the working folder is a decoy folder holding same-named pictures, so a path
 * resolved against the working folder would draw something different.
 */
#include "ComposerFixture.h"
#include "DemoFixture.h"

#include "composer/model/CompositionFile.h"
#include "composer/model/Compositor.h"
#include "effects/RandomGenerator.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"
#include "system/LogicalPath.h"
#include "textfile/Cp932.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString &path)
{
    // A missing or unreadable file gives an empty array rather than a failure, so the searches
    // that follow simply find nothing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one section of a settings file, as bytes.
QByteArray SectionBytes(const QByteArray &file, const QByteArray &name)
{
    // The header must match exactly, including its CRLF, so looking for "run" never matches
    // "[runner]".
    const QByteArray header = '[' + name + "]\r\n";
    const qsizetype start = file.indexOf(header);
    if (start < 0)
        return {};
    // A following section starts at a CRLF then '['; searching from past the header keeps the
    // current header from matching itself.
    const qsizetype next = file.indexOf("\r\n[", start + header.size());
    // The length keeps the CRLF that ends the last line: with the header at 0 and 10 bytes long
    // and the next section's CRLF at 30, mid(10, 22) covers bytes 10 to 31. With no later section,
    // -1 takes the rest of the file.
    return file.mid(start + header.size(), next < 0 ? -1 : next + 2 - start - header.size());
}

TEST(CompositionFile, KeysTheEditorDoesNotHoldSurviveRenameReorderUndoAndSaveAs)
{
    QTemporaryDir dir;
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(QStringLiteral(QM_TEST_DATA "/animated.lyr1")));
    ASSERT_EQ(c.Names(), (QStringList{QStringLiteral("ground"), QStringLiteral("walker")}));
    EXPECT_TRUE(c.UndoStack()->isClean());
    // The id is taken before the rename so that the edit addresses the part by identity, not by
    // name.
    const TPartId walker = c.Part(1).Id;
    CompositionEdit::RenamePart(c, walker, QStringLiteral("runner"));
    // Moving index 1 by -1 puts the renamed part first, which the section order checked below
    // relies on.
    CompositionEdit::MovePart(c, 1, -1);
    // Two undos and two redos must land on the state the two edits made, and a stack that is not
    // at its clean index reports unclean.
    c.UndoStack()->undo();
    c.UndoStack()->undo();
    c.UndoStack()->redo();
    c.UndoStack()->redo();
    EXPECT_FALSE(c.UndoStack()->isClean());
    const QString saved = dir.filePath(QStringLiteral("other.lyr1"));
    QString error;
    // Saving under another name makes the stack clean and points paths.SettingsFile at the new
    // file.
    ASSERT_TRUE(file.SaveSettingsFile(saved, &error)) << error.toStdString();
    EXPECT_TRUE(c.UndoStack()->isClean());
    EXPECT_EQ(paths.SettingsFile, saved);

    const QByteArray bytes = ReadBytes(saved);
    // Sections follow the part order, so after the move the runner's section comes before the
    // ground's.
    EXPECT_LT(bytes.indexOf("[runner]"), bytes.indexOf("[ground]"));
    // The old name leaves no section behind.
    EXPECT_EQ(bytes.indexOf("[walker]"), -1);
    const QByteArray runner = SectionBytes(bytes, "runner");
    // Every key of the old walker section, including one the editor does not hold, must be present
    // under the new name after the rename, move and undo round trip.
    for (const char *line : {"animation=2\r\n", "wait=120\r\n", "animemove=3,4\r\n", "animespeed=7\r\n",
                             "unknownkey=kept as it is\r\n", "position=50,60\r\n"})
        EXPECT_TRUE(runner.contains(line)) << line << " in\n" << runner.toStdString();
    // Keys of the init section that the editor does not hold are written back as well.
    EXPECT_TRUE(SectionBytes(bytes, "init").contains("comment=keys the editor does not hold\r\n"));
}

TEST(CompositionFile, MergingAFileWithTakenNamesGivesTheNewcomersFreshNamesInOneUndoStep)
{
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    const QString path = QStringLiteral(QM_TEST_DATA "/animated.lyr1");
    ASSERT_TRUE(file.LoadSettingsFile(path));
    // The dump taken after the first load is what the merge's undo must restore byte for byte.
    const QByteArray loaded = Dump(c);
    // The second argument makes the load merge into the composition instead of replacing it.
    ASSERT_TRUE(file.LoadSettingsFile(path, true));
    ASSERT_EQ(c.Count(), 4);
    // Both incoming names are taken, so each newcomer gets the next generated name, with counters
    // 0 and then 1.
    EXPECT_EQ(c.Names().mid(2), (QStringList{QStringLiteral("パーツ名(0)"), QStringLiteral("パーツ名(1)")}));
    // The renamed newcomer still records "walker" as the section it came from.
    EXPECT_EQ(c.Part(3).Source.Section, QStringLiteral("walker"));
    c.UndoStack()->undo();
    // A single undo removes both newcomers, so the whole merge was one step.
    EXPECT_EQ(Dump(c), loaded);
}

TEST(CompositionFile, AMissingFileChangesNothing)
{
    TComposition c;
    // A part is added first so that a load that cleared the composition before failing would show
    // in the dump.
    AddSolid(c, QStringLiteral("a"), 1, 2, 3, 4, 0);
    const QByteArray before = Dump(c);
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    EXPECT_FALSE(file.LoadSettingsFile(QStringLiteral(QM_TEST_DATA "/no such file.lyr1")));
    EXPECT_EQ(Dump(c), before);
}

// What a failed load or save tells the author is a Japanese sentence, whatever the layer that failed:
// the file system, the settings document or the encoding.
TEST(CompositionFile, AFailedLoadOrSaveSaysWhyInJapanese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder with a settings-file name serves as a path to load that is not a file and as a save
    // target already taken by a folder.
    const QString folder = dir.filePath(QStringLiteral("folder.lyr1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct TCase {
        const char *What;
        QString Path;
        bool Save;
        QString PartName;
        QString Says;
    };
    // The last case uses a character outside CP932, so only the encoding can fail.
    const TCase cases[] = {
        {"load, missing file",
         dir.filePath(QStringLiteral("none.lyr1")),
         false,
         {},
         QStringLiteral("ファイルが見つかりません")},
        {"load, a folder", folder, false, {}, QStringLiteral("ファイルが見つかりません")},
        {"save, missing folder", dir.filePath(QStringLiteral("none/x.lyr1")), true, QStringLiteral("a"),
         QStringLiteral("保存先のフォルダがありません")},
        {"save over a folder", folder, true, QStringLiteral("a"), QStringLiteral("同じ名前のフォルダがあります")},
        {"save, a name without CP932", dir.filePath(QStringLiteral("x.lyr1")), true, QStringLiteral("太陽\U0001F600"),
         QStringLiteral("Shift-JIS（CP932）では保存できません")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TComposition composition;
        // Save cases need a part so there is something to write, and its name carries the text to
        // encode; load cases start empty.
        if (!c.PartName.isEmpty())
            AddSolid(composition, c.PartName, 1, 2, 3, 4, 0);
        TPathCtrl paths;
        TCompositionFile file(composition, paths);
        QString why;
        // Loads pass merge false so that only the path and the error out-parameter differ from a
        // plain load.
        EXPECT_FALSE(c.Save ? file.SaveSettingsFile(c.Path, &why) : file.LoadSettingsFile(c.Path, false, &why));
        // Containment is checked, so the message may carry more, such as the path, around the
        // expected sentence.
        EXPECT_TRUE(why.contains(c.Says)) << why.toStdString();
    }
}

TEST(CompositionFile, APictureTheEngineRefusesGivesAColourPartOrNoPicture)
{
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(QStringLiteral(QM_TEST_DATA "/damaged.lyr1")));
    // A refused background picture leaves no picture, and the background width falls back to
    // SceneWidth.
    EXPECT_FALSE(c.Background().HasPicture);
    EXPECT_EQ(c.Background().Width, SceneWidth);
    ASSERT_EQ(c.Count(), 2);
    // The first part ends up with a 12-wide plain colour picture. The second has no picture, and
    // its width stays open as -1.
    EXPECT_EQ(c.Part(0).Picture.Width(), 12);
    EXPECT_EQ(c.Part(0).Picture.Pixel(5, 5), 0xFF0000); // blue
    EXPECT_TRUE(c.Part(1).Picture.Empty());
    EXPECT_EQ(c.Part(1).Layout().Width, -1);
    TBitmap picture;
    // Composing still works with an empty part, and the colour part is drawn at (3, 3).
    TCompositor::Compose(c, picture);
    EXPECT_EQ(picture.Pixel(3, 3), 0xFF0000);
}

// A picture whose pixels differ everywhere, so that a shift, a scaling or another picture shows.
void WritePattern(const QString &path, int width, int height, int seed)
{
    TBitmap picture(width, height);
    // The high byte comes from x*37+seed, the middle byte from y*23 and the low byte from
    // x*y+seed*5, each masked to a byte; x=1, y=2 and seed=3 give 40, 46 and 17.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] = std::uint32_t((x * 37 + seed) & 0xFF) << 16 | std::uint32_t((y * 23) & 0xFF) << 8 |
                                     std::uint32_t((x * y + seed * 5) & 0xFF);
    // Parent folders are made so that nested paths such as data/table can be written in one call.
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(TBmpCodec::Save(path, picture, TBmpFormat::Bits24));
}

void WriteCp932(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Texts are written with \n and turned into CRLF before CP932 encoding, matching the CRLF
    // lines that SectionBytes expects.
    file.write(TCp932::Encode(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))).value());
}

// Runs with the working folder elsewhere, where files of the same names lie that must not be drawn.
class TWorkingFolderElsewhere {
public:
    // FStarted is captured before the constructor body changes the folder. The decoys have the
    // names of real test pictures but their own sizes and seed, so drawing one would change the
    // pixels.
    TWorkingFolderElsewhere() : FStarted(QDir::currentPath())
    {
        WritePattern(FDir.filePath(QStringLiteral("bg.bmp")), 70, 50, 9);
        WritePattern(FDir.filePath(QStringLiteral("data/table/sky.bmp")), 17, 11, 9);
        EXPECT_TRUE(QDir::setCurrent(FDir.path()));
    }
    // The destructor body runs before FDir is destroyed, so the temporary folder is no longer
    // current when it is removed.
    ~TWorkingFolderElsewhere() { QDir::setCurrent(FStarted); }
    // Copying is deleted so that only one object restores the working folder.
    TWorkingFolderElsewhere(const TWorkingFolderElsewhere &) = delete;
    TWorkingFolderElsewhere &operator=(const TWorkingFolderElsewhere &) = delete;

private:
    QTemporaryDir FDir;
    QString FStarted;
};

// Opens `edited` as the main window does, saves it over itself, and tells whether `rendered` (the
// same file, or one that names it) draws the same pixels as before.
void ExpectSameAfterOpenAndSave(const QString &engine, const QString &scenario, const QString &edited,
                                const QString &rendered)
{
    // The baseline is rendered from the file as written, before the editor touches it.
    const TBitmap before = Render(engine, rendered);
    TComposition c;
    TPathCtrl paths;
    // These are the fields the main window sets; an empty ScenarioDir stands for no scenario open.
    paths.ExeDir = engine;
    paths.ScenarioDir = scenario;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(edited));
    QString error;
    // Saving over the edited file itself, so the second render reads what the editor wrote.
    ASSERT_TRUE(file.SaveSettingsFile(edited, &error)) << error.toStdString();
    const TBitmap after = Render(engine, rendered);
    // On a difference, the saved text is printed to show what was written.
    EXPECT_TRUE(SamePixels(before, after)) << ReadBytes(edited).toStdString();
}

// One round-trip case. Only Name and Text are required; the rest default to a single edited file
// in an open scenario.
struct TRoundTrip {
    const char *Name;
    const char16_t *Text; // the file opened and saved, "S/edited.lyr1" unless `Edited` says
    const char16_t *Edited = u"S/edited.lyr1";
    const char16_t *Other = nullptr;    // "name|text" of a second composition
    const char16_t *Rendered = nullptr; // when another file than the edited one is drawn
    // False passes an empty scenario folder to the editor.
    bool ScenarioOpen = true;
};

// An engine folder "E" with pictures in data\table and in the scenario "S" and its subfolder "sub";
// "%E%" in a text stands for the engine folder. Each composition is opened, saved and rendered.
TEST(CompositionFile, OpeningAndSavingNeverChangesWhatTheRendererDraws)
{
    // The cases cover relative names under dirtype and dirdepth, colours given as words or numbers
    // that do not parse, cache slots, clip and turn, nested compositions including one that names
    // itself, every paint mode, and values beyond the editor's field ranges.
    const TRoundTrip cases[] = {
        {"background without dirtype", u"[init]\nfileName=bg.bmp\n[a]\nfileName=bg.bmp\ndirtype=1\nposition=40,30\n"},
        {"cells without dirtype below the scenario",
         u"[init]\ndirdepth=1\nbackwidth=120\nbackheight=90\n[a]\nfileName=bg.bmp\nposition=5,5\n"
         u"[b]\nfileName=bg.bmp\ndirtype=4\nposition=60,40\n",
         u"S/sub/edited.lyr1"},
        {"unreadable background colour", u"[init]\nbackcolor=-1\nbackwidth=60\nbackheight=40\n"},
        {"background colour in words", u"[init]\nbackcolor=not a colour\nbackwidth=60\nbackheight=40\n"
                                       u"[plain]\nfileName=\nwidth=20\nheight=10\ncolor=-1\nposition=3,3\n"
                                       u"[wordy]\nfileName=\nwidth=20\nheight=10\ncolor=dark\nposition=30,3\n"
                                       u"[blue]\nfileName=\nwidth=5\nheight=5\ncolor=blue\nposition=3,20\n"},
        {"cells taken from a cache slot",
         u"[init]\nbackwidth=100\nbackheight=80\n[store]\nfileName=sky.bmp\ndirtype=2\nsavecache=1\nvisible=0\n"
         u"[take]\nfileName=sun.bmp\ndirtype=2\nloadcache=1\nposition=10,10\n"
         u"[wide]\nfileName=sun.bmp\ndirtype=2\nloadcache=1\nwidth=20\nposition=50,10\n"
         u"[turned]\nfileName=sun.bmp\ndirtype=2\nloadcache=1\nturn=1\nposition=10,45\n"},
        {"a background taken from a cache slot by a nested composition",
         u"[init]\nloadcache=2\nfileName=sun.bmp\ndirtype=2\n[dot]\nfileName=\nwidth=3\nheight=3\n"
         u"color=$FF0000\n",
         u"S/edited.lyr1",
         u"S/outer.lyr1|[init]\nbackwidth=90\nbackheight=70\n[store]\nfileName=sky.bmp\ndirtype=2\n"
         u"savecache=2\nvisible=0\n[inner]\nfileName=edited.lyr1\nposition=4,4\n",
         u"S/outer.lyr1"},
        {"clip and turn",
         u"[init]\nfileName=sky.bmp\ndirtype=2\nclip=5,5,30,25\nsmooth=1\n"
         u"[clipped]\nfileName=bg.bmp\ndirtype=1\nclip=10,5,20,15\n"
         u"[turned]\nfileName=sky.bmp\ndirtype=2\nturn=1\nposition=10,0\n"
         u"[turnedScaled]\nfileName=sky.bmp\ndirtype=2\nturn=2\nwidth=20\nposition=0,10\n"
         u"[clippedTurned]\nfileName=sky.bmp\ndirtype=2\nclip=0,0,10,20\nturn=1\nheight=15\nposition=20,20\n"},
        {"nested compositions",
         u"[init]\nbackcolor=$102030\n[nest]\nfileName=sub\\n.lyr1\ndirtype=1\nposition=5,5\n"
         u"[nest2]\nfileName=sub\\n.lyr1\ndirtype=1\nposition=60,5\nwidth=30\n"
         u"[self]\nfileName=edited.lyr1\nposition=300,300\n",
         u"S/edited.lyr1",
         u"S/sub/n.lyr1|[init]\ndirdepth=1\nbackwidth=40\nbackheight=30\n[c]\nfileName=bg.bmp\ndirtype=4\n"
         u"[d]\nfileName=bg.bmp\nposition=10,10\n"},
        {"every paint mode",
         u"[init]\nfileName=bg.bmp\ndirtype=4\nbackwidth=100\nbackheight=80\n"
         u"[m0]\nfileName=sun.bmp\ndirtype=2\npaintmode=0\n"
         u"[m1]\nfileName=sun.bmp\ndirtype=2\npaintmode=1\nposition=20,0\n"
         u"[m2]\nfileName=sun.bmp\ndirtype=2\npaintmode=2\nposition=40,0\n"
         u"[m3]\nfileName=sun.bmp\ndirtype=2\npaintmode=3\nalpha=128\nposition=60,0\n"
         u"[m3opaque]\nfileName=sun.bmp\ndirtype=2\npaintmode=3\nalpha=300\ntransparent=0\nposition=0,20\n"
         u"[m1opaque]\nfileName=sun.bmp\ndirtype=2\npaintmode=1\ntransparent=0\nposition=20,20\n"},
        {"values the editor's fields cannot hold",
         u"[init]\nfileName=%E%/data/table/sky.bmp\ndirtype=-1\nturn=257\n"
         u"[a]\nfileName=sun.bmp\ndirtype=abc\nfilter=265\ncolormap=257\nmask=258\ncolorexchange=257\n"
         u"[b]\nfileName=%E%/data/table/sun.bmp\ndirtype=255\nnoise=1\nnoisepoint=65537\nposition=15,0\n"
         u"[c]\nfileName=sun.bmp\ndirtype=2\nturn=258\nposition=0,15\n"},
        {"a relative name under dirtype 0", u"[init]\nfileName=data\\table\\sky.bmp\ndirtype=0\n"},
        {"a file below another folder, opened without a scenario",
         u"[init]\ndirdepth=1\nbackwidth=120\nbackheight=90\n[b]\nfileName=bg.bmp\ndirtype=4\n", u"S/sub/edited.lyr1",
         nullptr, nullptr, false},
    };
    for (const TRoundTrip &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh engine folder. The four pictures have distinct sizes and seeds,
        // so resolving a name in the wrong folder changes the render.
        QTemporaryDir dir;
        const QString engine = dir.filePath(QStringLiteral("E"));
        WritePattern(engine + QStringLiteral("/data/table/sky.bmp"), 40, 30, 1);
        WritePattern(engine + QStringLiteral("/data/table/sun.bmp"), 12, 10, 2);
        WritePattern(engine + QStringLiteral("/S/bg.bmp"), 50, 40, 3);
        WritePattern(engine + QStringLiteral("/S/sub/bg.bmp"), 30, 20, 4);
        // %E% is replaced before writing so that absolute paths point into this case's temporary
        // folder.
        const auto write = [&](const QString &relative, const QString &text) {
            WriteCp932(engine + u'/' + relative, QString(text).replace(QStringLiteral("%E%"), engine));
        };
        const QString edited = engine + u'/' + QString::fromUtf16(c.Edited);
        write(QString::fromUtf16(c.Edited), QString::fromUtf16(c.Text));
        if (c.Other) {
            // Other holds "path|text": the first part is the file's path below the engine folder
            // and the second is its content.
            const QStringList other = QString::fromUtf16(c.Other).split(u'|');
            write(other[0], other[1]);
        }
        // Without Rendered, the edited file itself is drawn.
        const QString rendered = c.Rendered ? engine + u'/' + QString::fromUtf16(c.Rendered) : edited;
        // The decoy folder becomes current only after the case's files are written with absolute
        // paths, and it is restored when each iteration ends.
        const TWorkingFolderElsewhere elsewhere;
        ExpectSameAfterOpenAndSave(engine, c.ScenarioOpen ? engine + QStringLiteral("/S") : QString(), edited,
                                   rendered);
    }
}

// A cell the renderer takes from a cache slot keeps its sizes open: the editor cannot know them.
TEST(CompositionFile, OpenSizesStayOpenUnlessTheAuthorChangesThem)
{
    QTemporaryDir dir;
    WritePattern(dir.filePath(QStringLiteral("sun.bmp")), 12, 10, 2);
    const QString path = dir.filePath(QStringLiteral("a.lyr1"));
    // The init section is the background, and the three parts are take (cache slot 1), moved and
    // grown, each with no size given.
    WriteCp932(path, QStringLiteral("[init]\nfileName=sun.bmp\n[take]\nfileName=sun.bmp\nloadcache=1\n"
                                    "[moved]\nfileName=sun.bmp\n[grown]\nfileName=sun.bmp\n"));
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(path));
    ASSERT_EQ(c.Part(0).Layout().Width, 12); // shown at its picture's size
    // Only X of the second part changes, so its size must stay open in the saved file.
    TCellLayout layout = c.Part(1).Layout();
    layout.X = 7;
    CompositionEdit::SetLayouts(c, {{c.Part(1).Id, layout}}, QStringLiteral("move"));
    // Only the width of the third part changes, so only the width may be written.
    layout = c.Part(2).Layout();
    layout.Width = 30;
    CompositionEdit::SetLayouts(c, {{c.Part(2).Id, layout}}, QStringLiteral("size"));
    ASSERT_TRUE(file.SaveSettingsFile(path));
    const QByteArray bytes = ReadBytes(path);
    // No section may gain a size, not even the background or the part whose picture comes from a
    // cache slot.
    for (const QByteArray section : {"init", "take", "moved"}) {
        EXPECT_FALSE(SectionBytes(bytes, section).contains("width=")) << section.constData();
        EXPECT_FALSE(SectionBytes(bytes, section).contains("height=")) << section.constData();
    }
    // Only the size changed is written; the height is still the picture's.
    EXPECT_TRUE(SectionBytes(bytes, "grown").contains("width=30\r\n"));
    EXPECT_FALSE(SectionBytes(bytes, "grown").contains("height="));
}

// Every demo composition, opened and saved over itself, renders to the same pixels as before, also
// with the working folder elsewhere and with no scenario open.
TEST(CompositionFile, DemoCompositionsRenderTheSameAfterALoadAndSave)
{
    // One decoy working folder serves both passes.
    const TWorkingFolderElsewhere elsewhere;
    for (const bool scenarioOpen : {true, false}) {
        QTemporaryDir dir;
        const QString engine = dir.path();
        // Each pass copies the demo tree afresh, because the files are saved over themselves.
        CopyTree(QStringLiteral(QM_DEMO_DIR), engine);
        const QStringList files = CompositionsIn(engine);
        // At least six compositions must be found, so an empty or wrong demo folder fails instead
        // of passing with no checks.
        ASSERT_GE(files.size(), 6);
        for (const QString &path : std::as_const(files)) {
            SCOPED_TRACE(path.toStdString());
            ExpectSameAfterOpenAndSave(engine, scenarioOpen ? engine + QStringLiteral("/Scenario/Sample") : QString(),
                                       path, path);
        }
    }
}

} // namespace
