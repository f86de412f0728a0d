#include "texttool/LetterwrightPlaces.h"

#include "desktop/RecentFilesMenu.h"
#include "texttool/ImageForm.h"
#include "texttool/Letterwright.h"
#include "texttool/MemoForm.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString kDocuments = QStringLiteral("documents");

} // namespace

TLetterwrightPlaces::TLetterwrightPlaces(TLetterwright &window, bool defaults)
    : QObject(&window), FWindow(window), FStore(defaults)
{
    FTracked = {{{&FWindow, QStringLiteral("main")},
                 {FWindow.FTextForm, QStringLiteral("text")},
                 {FWindow.FImageForm, QStringLiteral("picture")}}};
    for (const TTracked &tracked : FTracked)
        tracked.Window->installEventFilter(this);
    RestorePlaces();
    RememberDialogFolders();
    AddRecentMenu();
    FWindow.DocumentNamed = [this](const QString &fileName) {
        FStore.AddRecent(kDocuments, QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
    };
}

void TLetterwrightPlaces::RestorePlaces()
{
    FStore.RestoreWindow(*FTracked[0].Window, FTracked[0].Key);
    const bool text = FStore.RestoreWindow(*FTracked[1].Window, FTracked[1].Key);
    const bool picture = FStore.RestoreWindow(*FTracked[2].Window, FTracked[2].Key);
    // Both where the author left them, or both placed anew beside the main window.
    FWindow.FPlaced = text && picture;
}

bool TLetterwrightPlaces::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        // The text and picture windows stay up while the main window closes (and the program ends):
        // their places are kept with its own.
        for (const TTracked &tracked : FTracked) {
            if (tracked.Window == watched || (watched == &FWindow && tracked.Window->isVisible()))
                FStore.KeepWindow(*tracked.Window, tracked.Key);
        }
        if (watched == &FWindow)
            FStore.Sync();
    }
    return QObject::eventFilter(watched, event);
}

// The open dialog starts in the folder last chosen when no document is open; the save dialog of a
// new document proposes it too.
void TLetterwrightPlaces::RememberDialogFolders()
{
    FWindow.ChooseOpenFile = [this, ask = FWindow.ChooseOpenFile](const QString &folder) {
        const QString chosen = ask(folder.isEmpty() ? FStore.LastFolder(kDocuments) : folder);
        if (!chosen.isEmpty())
            FStore.SetLastFolder(kDocuments, chosen);
        return chosen;
    };
    FWindow.ChooseSaveFile = [this, ask = FWindow.ChooseSaveFile](const QString &proposed) {
        const QString last = FStore.LastFolder(kDocuments);
        const TSaveChoice choice = ask(proposed.isEmpty() && !last.isEmpty() ? last + u'/' : proposed);
        if (!choice.FileName.isEmpty())
            FStore.SetLastFolder(kDocuments, choice.FileName);
        return choice;
    };
}

void TLetterwrightPlaces::AddRecentMenu()
{
    auto *button = new QPushButton(QStringLiteral("最近使ったファイル"), &FWindow);
    button->setObjectName(QStringLiteral("recentBB"));
    FRecentFiles = new TRecentFilesMenu(QStringLiteral("最近使ったファイル"), FStore, kDocuments, button);
    FRecentFiles->setObjectName(QStringLiteral("RecentFiles1"));
    FRecentFiles->Open = [this](const QString &path) { FWindow.OpenAfterAsking(path); };
    button->setMenu(FRecentFiles);
    // Beside the open and save buttons.
    for (QHBoxLayout *row : FWindow.findChildren<QHBoxLayout *>()) {
        if (const int at = row->indexOf(FWindow.BitBtn1); at >= 0) {
            row->insertWidget(at + 1, button);
            return;
        }
    }
}
