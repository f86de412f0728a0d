// Saving where the write fails partway (a full disk, a file size limit): nothing the author had is
// lost, nothing unsaved is taken for saved, and the author reads why in Japanese.

#include "MainWindowFixture.h"
#include "support/FailingWrites.h"

#include "composer/model/CompositionCommands.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

#if defined(__linux__)
// A fixture parameterised over each kind of failing folder, built only on Linux, where such
// folders can be mounted.
class LayerwrightFailingDisk : public MainWindowTest, public ::testing::WithParamInterface<TFailingFolder::TKind> {
protected:
    static QByteArray ReadAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(LayerwrightFailingDisk, CtrlSKeepsTheFileAndTheMarkAndSaysWhy)
{
    TFailingFolder folder(GetParam());
    // The test is skipped when the failing folder cannot be set up.
    if (!folder.Ready())
        GTEST_SKIP() << "no file system can be mounted here";
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    window->ReEditRequest(Scenario() + u"/scene.lyr1"_s, true);
    const QString saved = folder.FilePath(u"scene.lyr1"_s);
    FSaveChoice = {saved, TSaveAsChoice::Settings};
    // The first Save As, made while writes still succeed, makes the folder's file the settings
    // file that Ctrl+S will later overwrite.
    ASSERT_TRUE(window->FileSaveAs1Execute());
    const QByteArray before = ReadAll(saved);
    ASSERT_FALSE(before.isEmpty());
    TComposition &c = window->ViewForm()->Composition();
    CompositionEdit::RenamePart(c, c.Part(0).Id, u"改名した部品"_s);
    ASSERT_TRUE(window->isWindowModified());
    window->activateWindow();
    // The Ctrl+S key click reaches the window's shortcut only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Writes into the folder fail from this point until Heal.
    folder.Fail();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // The shown picture, exported where it cannot be written either.
    FSaveChoice = {folder.FilePath(u"picture.png"_s), TSaveAsChoice::Png};
    EXPECT_FALSE(window->FileSaveAs1Execute());
    // Heal restores writes so that the reads below see the file as it now stands.
    folder.Heal();

    EXPECT_EQ(ReadAll(saved), before);
    EXPECT_FALSE(Stack(*window)->isClean());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->Paths().SettingsFile, saved);
    // There are two messages, one per failed write, each naming its file and the folder's reason.
    ASSERT_EQ(FSink.Messages.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_TRUE(FSink.Messages[i].contains(folder.Reason())) << FSink.Messages[i].toStdString();
        EXPECT_TRUE(FSink.Messages[i].contains(i == 0 ? u"scene.lyr1"_s : u"picture.png"_s))
            << FSink.Messages[i].toStdString();
    }
    // Only the earlier settings file remains, with no picture file left by the failed export.
    EXPECT_EQ(folder.Files(), QStringList{u"scene.lyr1"_s});
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerwrightFailingDisk, TFailingFolder::All(), TFailingFolder::ParamName);
#endif

} // namespace
