// What Letterwright remembers between runs, through QSettings in a folder of the test's own: the
// places of its three windows, the recent documents (a missing one is taken off with a message)
// and the folder of its dialogs.

#include "texttool/ImageForm.h"
#include "texttool/Letterwright.h"
#include "texttool/LetterwrightPlaces.h"
#include "texttool/MemoForm.h"

#include "TextToolFixture.h"
#include "desktop/RecentFilesMenu.h"
#include "support/Child.h"
#include "support/RecordingSink.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class LetterwrightPlacesTest : public ::testing::Test {
protected:
    LetterwrightPlacesTest()
    {
        // User-scope native settings are pointed at this fixture's temporary folder, and a test
        // organization name is set. Settings from one Start() are then read by the next Start()
        // within the same test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettings.path());
        QCoreApplication::setOrganizationName(u"QuillmereTest"_s);
    }

    // A run of the program, its dialogs answered by the test.
    std::unique_ptr<TLetterwright> Start()
    {
        // Each dialog hook records what it was offered in FOffered and returns the answer that the
        // test set beforehand. Overwrite is always allowed and unsaved changes are discarded.
        auto window = std::make_unique<TLetterwright>(FDir.Path());
        window->ChooseOpenFile = [this](const QString &folder) {
            FOffered = folder;
            return FOpenAnswer;
        };
        window->ChooseSaveFile = [this](const QString &proposed) {
            FOffered = proposed;
            return TSaveChoice{FSaveAnswer, false};
        };
        window->AskSaveChanges = [](const QString &) { return TSaveAnswer::Discard; };
        window->AskOverwrite = [](const QString &) { return true; };
        window->RememberPlaces(false);
        window->show();
        return window;
    }

    QString Document(const QString &name) const
    {
        return FDir.WriteLines(name, {u"[scrb:init]"_s, u"[scrb:begin]"_s, u"abc"_s, u"[scrb:end]"_s});
    }

    // A place is both position and size, so a move and a resize must each come back.
    static QRect Place(const QWidget *window) { return QRect(window->pos(), window->size()); }

    QTemporaryDir FSettings;
    TScratchDir FDir;
    TRecordingSink FSink;
    QString FOpenAnswer;
    QString FSaveAnswer;
    QString FOffered;
};

TEST_F(LetterwrightPlacesTest, WindowsComeBackWhereTheAuthorLeftThem)
{
    // Offsets are taken from the top left of the screen's available area, so the windows stay on
    // screen where the system allows them.
    const QPoint origin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    QRect main, text, picture;
    {
        const auto window = Start();
        window->OpenDocument(Document(u"a.scrb"_s));
        window->move(origin + QPoint(40, 30));
        main = Place(window.get());
        window->TextForm()->move(origin + QPoint(300, 200));
        window->TextForm()->resize(window->TextForm()->size() + QSize(30, 10));
        text = Place(window->TextForm());
        window->ImageForm()->move(origin + QPoint(10, 350));
        picture = Place(window->ImageForm());
        // The first run is closed and destroyed before the second starts. What the second run
        // shows can therefore come only from the stored settings.
        window->close();
    }
    const auto window = Start();
    EXPECT_EQ(Place(window.get()), main);
    // The text and picture windows are checked only after a document has been opened in the new
    // run.
    window->OpenDocument(Document(u"a.scrb"_s));
    EXPECT_EQ(Place(window->TextForm()), text);
    EXPECT_EQ(Place(window->ImageForm()), picture);
}

TEST_F(LetterwrightPlacesTest, RecentDocumentsAndTheDialogsFolder)
{
    const QString first = Document(u"first.scrb"_s);
    const QString second = Document(u"second.scrb"_s);
    {
        const auto window = Start();
        FOpenAnswer = first;
        // On the first run the open dialog is offered an empty folder. The answer opens `first`,
        // then `second` is opened directly.
        window->loadBBClick();
        EXPECT_EQ(FOffered, QString()); // nothing remembered yet
        window->OpenDocument(second);
        window->close();
    }
    const auto window = Start();
    FOpenAnswer.clear();
    window->loadBBClick();
    // After restarting, the dialog opens in the folder of the documents opened last time.
    EXPECT_EQ(FOffered, FDir.Path());
    TRecentFilesMenu *menu = Child<TRecentFilesMenu>(*window, "RecentFiles1");
    EXPECT_EQ(Child<QPushButton>(*window, "recentBB")->menu(), menu);
    // Emitting aboutToShow fills the menu. The most recent document comes first, so index 1 is
    // `first`.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[1]->trigger();
    EXPECT_EQ(window->FileName(), first);

    ASSERT_TRUE(QFile::remove(second));
    emit menu->aboutToShow();
    // After `first` is reopened it moves to the top of the list. Triggering the missing `second`
    // keeps `first` open, shows one message, and removes `second` from the list.
    menu->actions()[1]->trigger(); // second, now below the first opened again
    EXPECT_EQ(window->FileName(), first);
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"見つかりません"_s));
    EXPECT_EQ(window->Places()->Store().Recent(u"documents"_s), QStringList{first});
}

} // namespace
