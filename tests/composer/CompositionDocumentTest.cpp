/*
 * Exercises the composer's document object on a private copy of the demo engine folder: opening a
 * scenario, loading, merging, saving and clearing. Every signal is recorded as a short string,
 * with paths cut to their last segment. One list comparison then checks both which signals fire
 * and their order. Dump from the composer fixture compares whole states around undo.
 */
#include "ComposerFixture.h"
#include "DemoFixture.h"

#include "composer/model/CompositionDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A document on a copy of the demo engine folder, with every signal it sends written down in order.
class CompositionDocumentTest : public ::testing::Test {
protected:
    // The copy lets tests write scenario files without touching the build's demo folder; ExeDir
    // makes the document resolve engine files there.
    CompositionDocumentTest()
    {
        CopyTree(QStringLiteral(QM_DEMO_DIR), FDir.path());
        Doc.Paths().ExeDir = FDir.path();
        // note turns a label into a slot that appends it.
        const auto note = [this](const QString &what) { return [this, what] { Signals.append(what); }; };
        QObject::connect(&Doc, &TCompositionDocument::scenarioOpened, note(u"scenarioOpened"_s));
        QObject::connect(&Doc, &TCompositionDocument::flagNamesRead, note(u"flagNamesRead"_s));
        QObject::connect(&Doc, &TCompositionDocument::cleared, note(u"cleared"_s));
        QObject::connect(&Doc, &TCompositionDocument::aboutToStepHistory, note(u"aboutToStepHistory"_s));
        QObject::connect(&Doc, &TCompositionDocument::historyStepped, note(u"historyStepped"_s));
        QObject::connect(&Doc, &TCompositionDocument::loaded, [this](const QString &path, bool merged) {
            Signals.append(u"loaded %1 %2"_s.arg(Name(path)).arg(merged));
        });
        QObject::connect(&Doc, &TCompositionDocument::saved,
                         [this](const QString &path) { Signals.append(u"saved "_s + Name(path)); });
        QObject::connect(&Doc, &TCompositionDocument::fileChanged,
                         [this](const QString &path) { Signals.append(u"fileChanged "_s + Name(path)); });
    }

    QString Scenario() const { return FDir.path() + u"/Scenario/Sample"_s; }
    QString File(const QString &name) const { return Scenario() + u'/' + name; }
    // With no slash, lastIndexOf gives -1 and the whole string is kept. An empty path stays empty,
    // so a change to no file reads "fileChanged ".
    static QString Name(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }
    // Opens the demo scenario and forgets the signals it sent.
    void OpenDemo()
    {
        Doc.OpenScenario(File(u"Summary.wsm"_s));
        Signals.clear();
    }

    QTemporaryDir FDir;
    TCompositionDocument Doc;
    QStringList Signals;
};

TEST_F(CompositionDocumentTest, OpeningAScenarioClearsAndReadsItsFlagNamesOrKeepsThemWhenItCannot)
{
    ASSERT_TRUE(Doc.Load(File(u"scene.lyr1"_s), false));
    CompositionEdit::SetBackgroundColor(Doc.Composition(), 0x102030);
    Signals.clear();

    Doc.OpenScenario(File(u"Summary.wsm"_s));
    // The modified composition is dropped without a prompt, and the file name becomes empty. The
    // flag names are read before scenarioOpened.
    EXPECT_EQ(Signals, (QStringList{u"cleared"_s, u"fileChanged "_s, u"flagNamesRead"_s, u"scenarioOpened"_s}));
    EXPECT_EQ(Doc.Composition().Count(), 0);
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_TRUE(Doc.Paths().ScenarioOpen);
    EXPECT_EQ(Doc.Paths().ScenarioDir, Scenario());
    EXPECT_EQ(Doc.Paths().EditedFile, Scenario());
    EXPECT_EQ(Doc.FileName(), QString());
    const QStringList flags = Doc.FlagNames();
    EXPECT_FALSE(flags.isEmpty());
    EXPECT_TRUE(Doc.FlagNamesProblem().isEmpty());

    // A damaged summary: the scenario opens, the flag names stay, and why is kept for the author.
    QFile damaged(File(u"sub/Summary.wsm"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The single byte overwrites sub/Summary.wsm so the summary can no longer be read.
    damaged.write("\x05");
    damaged.close();
    Signals.clear();
    Doc.OpenScenario(damaged.fileName());
    // There is no fileChanged, since the name was already empty, and no flagNamesRead, since
    // reading failed.
    EXPECT_EQ(Signals, (QStringList{u"cleared"_s, u"scenarioOpened"_s}));
    EXPECT_EQ(Doc.Paths().ScenarioDir, Scenario() + u"/sub"_s);
    EXPECT_EQ(Doc.FlagNames(), flags);
    EXPECT_FALSE(Doc.FlagNamesProblem().isEmpty());
}

TEST_F(CompositionDocumentTest, ALoadReplacesTheCompositionAfterItWasReadAndPointsSaveAtTheFile)
{
    OpenDemo();
    const QString scene = File(u"scene.lyr1"_s);
    ASSERT_TRUE(Doc.Load(scene, false));
    // A plain load clears first and announces the file before loaded, whose 0 marks it as not
    // merged.
    EXPECT_EQ(Signals, (QStringList{u"cleared"_s, u"fileChanged scene.lyr1"_s, u"loaded scene.lyr1 0"_s}));
    const int parts = Doc.Composition().Count();
    EXPECT_GT(parts, 0);
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_EQ(Doc.FileName(), scene);
    EXPECT_EQ(Doc.Paths().EditedFile, scene);

    // A file that is not there changes nothing and says nothing but why.
    CompositionEdit::SetBackgroundColor(Doc.Composition(), 0x102030);
    Signals.clear();
    QString why;
    // A failed load sends nothing and keeps the parts, the modified mark and the file name.
    EXPECT_FALSE(Doc.Load(File(u"gone.lyr1"_s), false, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(Signals.isEmpty());
    EXPECT_EQ(Doc.Composition().Count(), parts);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.FileName(), scene);

    // Nor does a load cancelled half way.
    EXPECT_FALSE(Doc.Load(File(u"effects.lyr1"_s), false, &why, [](int done, int) { return done < 1; }));
    EXPECT_TRUE(Doc.LoadCancelled());
    EXPECT_TRUE(Signals.isEmpty());
    EXPECT_EQ(Doc.Composition().Count(), parts);
    EXPECT_EQ(Doc.Composition().Background().Color, 0x102030u);
}

TEST_F(CompositionDocumentTest, AMergeJoinsTheCompositionAsOneUndoStepAndSaveStillWritesItsOwnFile)
{
    OpenDemo();
    const QString scene = File(u"scene.lyr1"_s);
    ASSERT_TRUE(Doc.Load(scene, false));
    const QByteArray before = Dump(Doc.Composition());
    const int parts = Doc.Composition().Count();
    Signals.clear();

    ASSERT_TRUE(Doc.Load(File(u"effects.lyr1"_s), true));
    // A merge sends only loaded with 1 and keeps the file name, so Save still targets scene.lyr1.
    EXPECT_EQ(Signals, (QStringList{u"loaded effects.lyr1 1"_s}));
    EXPECT_GT(Doc.Composition().Count(), parts);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.FileName(), scene);

    Signals.clear();
    Doc.Undo();
    // Undo brings back the dumped state and the unmodified mark, so the clean mark follows the
    // history.
    EXPECT_EQ(Signals, (QStringList{u"aboutToStepHistory"_s, u"historyStepped"_s}));
    EXPECT_EQ(Dump(Doc.Composition()), before);
    EXPECT_FALSE(Doc.IsModified());
    Doc.Redo();
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(CompositionDocumentTest, SavingMarksTheCompositionCleanAndAFailedSaveLeavesItAsItWas)
{
    OpenDemo();
    const QString scene = File(u"scene.lyr1"_s);
    ASSERT_TRUE(Doc.Load(scene, false));
    CompositionEdit::SetBackgroundColor(Doc.Composition(), 0x102030);
    ASSERT_TRUE(Doc.IsModified());
    Signals.clear();

    QString why;
    // Saving into a missing folder fails with no signal, leaving the document modified and its
    // file name unchanged.
    EXPECT_FALSE(Doc.Save(File(u"no such folder/copy.lyr1"_s), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(Signals.isEmpty());
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.FileName(), scene);

    const QString copy = File(u"copy.lyr1"_s);
    ASSERT_TRUE(Doc.Save(copy, &why)) << why.toStdString();
    // fileChanged precedes saved and is sent only when the name changes, as the second save shows.
    EXPECT_EQ(Signals, (QStringList{u"fileChanged copy.lyr1"_s, u"saved copy.lyr1"_s}));
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_EQ(Doc.FileName(), copy);
    // Saved again to the same file: the file Save writes did not change.
    Signals.clear();
    ASSERT_TRUE(Doc.Save(copy));
    EXPECT_EQ(Signals, (QStringList{u"saved copy.lyr1"_s}));

    // What was saved loads as the composition that was saved.
    TCompositionDocument again(Doc.Paths());
    ASSERT_TRUE(again.Load(copy, false));
    EXPECT_EQ(again.Composition().Background().Color, 0x102030u);
    EXPECT_EQ(again.Composition().Names(), Doc.Composition().Names());
}

TEST_F(CompositionDocumentTest, ClearingEmptiesTheCompositionAndItsHistory)
{
    OpenDemo();
    ASSERT_TRUE(Doc.Load(File(u"scene.lyr1"_s), false));
    CompositionEdit::SetBackgroundColor(Doc.Composition(), 0x102030);
    Signals.clear();
    // Clear also empties the undo history, leaving nothing to undo.
    Doc.Clear();
    EXPECT_EQ(Signals, (QStringList{u"cleared"_s}));
    EXPECT_EQ(Doc.Composition().Count(), 0);
    EXPECT_FALSE(Doc.Composition().UndoStack()->canUndo());
    EXPECT_FALSE(Doc.IsModified());
}

} // namespace
