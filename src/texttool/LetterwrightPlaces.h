#pragma once
// What Letterwright remembers between runs: the recent documents (a menu on "最近使ったファイル"),
// the last folder of its file dialogs, and the place and size of its three windows. They are
// restored once, when the program starts; a window's place is kept whenever the window closes.

#include "desktop/RememberedPlaces.h"

#include <QObject>

#include <array>

class QWidget;
class TLetterwright;
class TRecentFilesMenu;

class TLetterwrightPlaces : public QObject {
public:
    // `defaults`: as on a first start, with nothing read or changed (TRememberedPlaces).
    TLetterwrightPlaces(TLetterwright &window, bool defaults);

    TRememberedPlaces &Store() { return FStore; }
    TRecentFilesMenu &RecentFiles() { return *FRecentFiles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TTracked {
        QWidget *Window;
        QString Key;
    };
    void RestorePlaces();
    void RememberDialogFolders();
    void AddRecentMenu();

    TLetterwright &FWindow;
    TRememberedPlaces FStore;
    std::array<TTracked, 3> FTracked{};
    TRecentFilesMenu *FRecentFiles = nullptr;
};
