// Crash recovery of the composition: an entry is written while there are unsaved changes and goes
// with a save, and a run that ended without closing (or was killed with SIGKILL) is offered at the
// next start, restored as edited, unsaved, with Save writing the original file.

#include "MainWindowFixture.h"

#include "composer/model/CompositionCommands.h"
#include "desktop/DocumentRecovery.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

class RecoveryTest : public MainWindowTest {
protected:
    QString Scene() const { return Scenario() + u"/scene.lyr1"_s; }
    QString RecoveryFolder() const { return FData.path() + u"/Quillmere/Layerwright/recovery"_s; }

    std::unique_ptr<TLayerwright> MakeRecoveringWindow()
    {
        auto window = MakeWindow();
        window->Recovery().SetFolder(RecoveryFolder());
        window->Recovery().SetInterval(10);
        window->Recovery().AskRestore = [this](const TRecoveryEntry &entry) {
            FOffered.append(entry.Record);
            return FRestoreAnswer;
        };
        return window;
    }

    // The edit the child process makes too: the first part 20 pixels right.
    static void MoveFirstPart(TLayerwright &window)
    {
        TComposition &composition = window.Document().Composition();
        TCellLayout layout = composition.Part(0).Info->Layout;
        layout.X += 20;
        CompositionEdit::SetLayouts(composition, {{composition.Part(0).Id, layout}}, u"移動"_s);
    }

    // What the scene saves as after that edit, from a window that did it.
    QByteArray EditedSceneBytes()
    {
        auto reference = MakeWindow();
        reference->OpenStartFile(Scene());
        MoveFirstPart(*reference);
        return *reference->Document().File().SettingsBytes(Scene());
    }

    // A run that ends without closing, after its entry holds the edit.
    void EndRunWithUnsavedEdit()
    {
        auto run = MakeRecoveringWindow();
        run->OpenStartFile(Scene());
        QSignalSpy written(&run->Recovery(), &TDocumentRecovery::written);
        MoveFirstPart(*run);
        ASSERT_TRUE(written.wait());
    }

    // The next start: the entry is offered, restored, and Save writes the original file.
    void ExpectRestored(const QByteArray &edited)
    {
        const QByteArray original = *TFileSystem::ReadFile(Scene());
        ASSERT_NE(edited, original);
        auto window = MakeRecoveringWindow();
        FRestoreAnswer = TDocumentRecovery::TRestoreAnswer::Restore;
        window->OfferRecovery();
        ASSERT_EQ(FOffered.size(), 1);
        EXPECT_EQ(FOffered[0].OriginalPath, Scene());
        EXPECT_TRUE(window->IsModified());
        EXPECT_TRUE(window->windowTitle().contains(u"scene.lyr1"_s)) << window->windowTitle().toStdString();
        EXPECT_EQ(window->Document().FileName(), Scene());
        EXPECT_TRUE(window->Paths().ScenarioOpen);
        EXPECT_EQ(*window->Document().File().SettingsBytes(Scene()), edited);
        EXPECT_EQ(*TFileSystem::ReadFile(Scene()), original);

        ASSERT_TRUE(window->FileSave1Execute());
        EXPECT_EQ(*TFileSystem::ReadFile(Scene()), edited);
        EXPECT_FALSE(window->IsModified());
        window->Recovery().Flush();
        EXPECT_TRUE(QDir(RecoveryFolder()).entryList({u"*.recovery"_s}, QDir::Files).isEmpty());
    }

    QTemporaryDir FData;
    QList<TRecoveryRecord> FOffered;
    TDocumentRecovery::TRestoreAnswer FRestoreAnswer = TDocumentRecovery::TRestoreAnswer::Later;
};

TEST_F(RecoveryTest, AnEntryIsKeptWhileChangesAreUnsavedAndGoesWithTheSave)
{
    auto window = MakeRecoveringWindow();
    window->OpenStartFile(Scene());
    QSignalSpy written(&window->Recovery(), &TDocumentRecovery::written);
    MoveFirstPart(*window);
    ASSERT_TRUE(written.wait());
    const QString entry = written.last().at(0).toString();
    ASSERT_TRUE(QFile::exists(entry));
    const std::optional<TRecoveryRecord> record =
        TRecoveryStore::Decode(*TFileSystem::ReadFile(entry), u"Layerwright"_s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Payload, *window->Document().File().SettingsBytes(Scene()));

    ASSERT_TRUE(window->FileSave1Execute());
    window->Recovery().Flush();
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(RecoveryTest, LaterLeavesTheEntryAndDiscardRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE(EndRunWithUnsavedEdit());
    for (const auto answer : {TDocumentRecovery::TRestoreAnswer::Later, TDocumentRecovery::TRestoreAnswer::Discard}) {
        FRestoreAnswer = answer;
        auto window = MakeRecoveringWindow();
        window->OfferRecovery();
        EXPECT_FALSE(window->IsModified());
        EXPECT_EQ(window->Document().Composition().Count(), 0);
    }
    // Offered at the start after "later", not after "discard".
    EXPECT_EQ(FOffered.size(), 2);
    EXPECT_TRUE(QDir(RecoveryFolder()).entryList({u"*.recovery"_s}, QDir::Files).isEmpty());
}

TEST_F(RecoveryTest, ARunThatEndedWithoutClosingIsRestored)
{
    const QByteArray edited = EditedSceneBytes();
    ASSERT_NO_FATAL_FAILURE(EndRunWithUnsavedEdit());
    ExpectRestored(edited);
}

TEST_F(RecoveryTest, AProgramKilledWithUnsavedChangesIsRestoredAtTheNextStart)
{
    const QByteArray edited = EditedSceneBytes();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_DATA_HOME"_s, FData.path());
    env.insert(u"XDG_CONFIG_HOME"_s, FData.path() + u"/config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, FData.path() + u"/cache"_s);
    env.insert(u"QUILLMERE_RECOVERY_INTERVAL_MS"_s, u"50"_s);
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(QM_RECOVERY_DRIVER), {Engine(), Scene()});
    ASSERT_TRUE(child.waitForStarted());

    // Killed once its entry holds the edit.
    const auto entryWritten = [&] {
        for (const QString &name : QDir(RecoveryFolder()).entryList({u"*.recovery"_s}, QDir::Files)) {
            const std::optional<QByteArray> bytes = TFileSystem::ReadFile(RecoveryFolder() + u'/' + name);
            const auto record = bytes ? TRecoveryStore::Decode(*bytes, u"Layerwright"_s) : std::nullopt;
            if (record && record->Payload == edited)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(entryWritten, 60000)) << child.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Nothing tidied up after the kill: its lock is still there.
    EXPECT_EQ(QDir(RecoveryFolder()).entryList({u"*.lock"_s}, QDir::Files | QDir::Hidden).size(), 1);

    ExpectRestored(edited);
}

} // namespace
