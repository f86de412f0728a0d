#pragma once
// What Layerwright remembers between runs: the recent scenarios and compositions of the File menu,
// the last folder of each file dialog, the place and size of each window in each arrangement
// (separate windows and "/mdi"), the view's zoom and drawing, and the copy mode. They are restored
// once, when the program starts; a window's place is kept whenever the window closes (is hidden),
// the rest when the main window closes. Nothing here is written into the author's files.

#include "desktop/RememberedPlaces.h"

#include <QObject>

#include <array>

class QWidget;
class TLayerwright;
class TRecentFilesMenu;

class TLayerwrightPlaces : public QObject {
public:
    // `defaults`: as on a first start, with nothing read or changed (TRememberedPlaces).
    TLayerwrightPlaces(TLayerwright &window, bool defaults);

    TRememberedPlaces &Store() { return FStore; }
    TRecentFilesMenu &RecentScenarios() { return *FRecentScenarios; }
    TRecentFilesMenu &RecentFiles() { return *FRecentFiles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The windows whose places are kept, each under its name in its arrangement.
    struct TTracked {
        QWidget *Window; // the top-level window, or its frame inside the client panel
        QString Key;
    };
    void TrackWindows();
    void RestorePlaces();
    void RestoreChoices();
    void KeepChoices();
    void RememberDialogFolders();
    void AddRecentMenus();
    void FollowDocument();
    void OpenRecent(const QString &path);

    TLayerwright &FWindow;
    TRememberedPlaces FStore;
    std::array<TTracked, 4> FTracked{};
    TRecentFilesMenu *FRecentScenarios = nullptr;
    TRecentFilesMenu *FRecentFiles = nullptr;
};
