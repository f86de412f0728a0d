// The open document changed on disk by another program: shown again at once when nothing is
// unsaved, and only when the author says so when something is.

#include "LetterwrightFixture.h"
#include "support/Eventually.h"

#include <QPlainTextEdit>

#include <filesystem>

namespace {

class LetterwrightReloadTest : public LetterwrightTest {
protected:
    LetterwrightReloadTest()
    {
        FWindow.AskReloadChanged = [this](const QString &name) {
            FAskedReload.append(name);
            return FReloadAnswer;
        };
    }
    // Another program writes a new file and renames it over the document.
    void ChangeOutside(const QString &path, const QString &line)
    {
        const QString written = WriteDocument(u"letter.scrb.new"_s, {}, {line});
        std::filesystem::rename(written.toStdString(), path.toStdString());
    }
    QStringList Body() const { return FWindow.TextForm()->GetLines(); }

    QStringList FAskedReload;
    bool FReloadAnswer = false;
};

TEST_F(LetterwrightReloadTest, TheDocumentChangedOutsideIsShownAgainWhenNothingIsUnsaved)
{
    FWindow.show();
    const QString path = WriteDocument(u"letter.scrb"_s, {}, {u"元の本文"_s});
    Open(path);
    ChangeOutside(path, u"外で書いた本文"_s);
    ASSERT_EVENTUALLY(Body().contains(u"外で書いた本文"_s));
    EXPECT_TRUE(FAskedReload.isEmpty());
    EXPECT_FALSE(FWindow.isWindowModified());
    // Followed again after the rename.
    ChangeOutside(path, u"二度目"_s);
    ASSERT_EVENTUALLY(Body().contains(u"二度目"_s));
}

TEST_F(LetterwrightReloadTest, WithUnsavedChangesTheAuthorIsAskedAndTheAnswerFollowed)
{
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reload" : "keep mine");
        FWindow.show();
        const QString path = WriteDocument(u"letter.scrb"_s, {}, {u"元の本文"_s});
        Open(path);
        FWindow.TextForm()->SetLines({u"手元の編集"_s});
        ASSERT_TRUE(FWindow.IsModified());
        FAskedReload.clear();
        FReloadAnswer = reload;
        ChangeOutside(path, u"外で書いた本文"_s);
        ASSERT_EVENTUALLY(FAskedReload.size() == 1);
        EXPECT_TRUE(FAskedReload.front().contains(u"letter.scrb"_s));
        EXPECT_EQ(Body().contains(u"外で書いた本文"_s), reload);
        EXPECT_EQ(Body().contains(u"手元の編集"_s), !reload);
        EXPECT_EQ(FWindow.IsModified(), !reload);
    }
}

} // namespace
