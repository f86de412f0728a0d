// Crash recovery of Letterwright's document: the text of a run that ended without closing is
// offered at the next start, restored unsaved, and Save writes the original file as that run would
// have.

#include "texttool/Letterwright.h"
#include "texttool/MemoForm.h"

#include "TextToolFixture.h"
#include "desktop/DocumentRecovery.h"
#include "support/RecordingSink.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class LetterwrightRecoveryTest : public ::testing::Test {
protected:
    // Recovery copies go to a "recovery" subfolder of the scratch folder. The restore question
    // records the offered original path and always answers Restore. Any unsaved-changes question
    // is answered Discard, without a dialog.
    std::unique_ptr<TLetterwright> MakeWindow()
    {
        auto window = std::make_unique<TLetterwright>(FDir.Path());
        window->Recovery().SetFolder(FDir.Path() + u"/recovery"_s);
        window->Recovery().SetInterval(10);
        window->Recovery().AskRestore = [this](const TRecoveryEntry &entry) {
            FOffered.append(entry.Record.OriginalPath);
            return TDocumentRecovery::TRestoreAnswer::Restore;
        };
        window->AskSaveChanges = [](const QString &) { return TSaveAnswer::Discard; };
        return window;
    }

    // Only files ending in .recovery are counted, so other files in that folder do not matter.
    QStringList Entries() const { return QDir(FDir.Path() + u"/recovery"_s).entryList({u"*.recovery"_s}, QDir::Files); }

    TScratchDir FDir;
    TRecordingSink FSink;
    QStringList FOffered;
};

TEST_F(LetterwrightRecoveryTest, UnsavedTextIsRestoredAndSavedToTheOriginalFile)
{
    const QString path = FDir.WriteLines(
        u"letter.scrb"_s, {u"[scrb:init]"_s, u"; 作者のメモ"_s, u"[scrb:begin]"_s, u"元の本文"_s, u"[scrb:end]"_s});
    const QByteArray original = TScratchDir::ReadBytes(path);
    QStringList edited;
    {
        // The first window leaves this block without saving. The one recovery entry it leaves
        // behind stands for the run that ended without closing.
        auto crashed = MakeWindow();
        crashed->show();
        crashed->OpenDocument(path);
        // The spy is made before typing, so the write that the typing causes is caught. wait()
        // returns false if no write comes in time.
        QSignalSpy written(&crashed->Recovery(), &TDocumentRecovery::written);
        QTextCursor end = crashed->TextForm()->RichEdit1->textCursor();
        end.movePosition(QTextCursor::End);
        crashed->TextForm()->RichEdit1->setTextCursor(end);
        TypeText(crashed->TextForm()->RichEdit1, u"追記"_s);
        ASSERT_TRUE(written.wait());
        edited = crashed->TextForm()->GetLines();
    }
    ASSERT_EQ(Entries().size(), 1);

    auto window = MakeWindow();
    window->show();
    // The single entry is offered once. Restoring brings back the edited lines and the file name,
    // marks the document modified, and leaves the original file's bytes untouched until Save.
    window->OfferRecovery();
    ASSERT_EQ(FOffered, QStringList{path});
    EXPECT_EQ(window->TextForm()->GetLines(), edited);
    EXPECT_TRUE(window->IsModified());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->FileName(), path);
    EXPECT_EQ(TScratchDir::ReadBytes(path), original);

    ASSERT_TRUE(window->Save());
    const QByteArray saved = TScratchDir::ReadBytes(path);
    // The saved file is searched as raw bytes, because the program writes its files in CP932.
    EXPECT_TRUE(saved.contains("; \x8d\xec\x8e\xd2\x82\xcc\x83\x81\x83\x82")) << "the author's comment is kept";
    EXPECT_TRUE(saved.contains("\x92\xc7\x8b\x4c")) << "the restored text is saved";
    EXPECT_FALSE(window->IsModified());
    // Once the restored text is saved, flushing removes its recovery entry.
    window->Recovery().Flush();
    EXPECT_TRUE(Entries().isEmpty());
}

} // namespace
