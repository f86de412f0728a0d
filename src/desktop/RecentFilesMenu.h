#pragma once
// A submenu of the files used last, newest first, filled each time it opens. A file that is gone
// when chosen is taken off the list and the author is told; the others go to `Open`.

#include <QMenu>

#include <functional>

class TRememberedPlaces;

class TRecentFilesMenu : public QMenu {
public:
    // `list`: the name of the list in `places`, which outlives the menu.
    TRecentFilesMenu(const QString &title, TRememberedPlaces &places, const QString &list, QWidget *parent = nullptr);

    void Choose(const QString &path);

    std::function<void(const QString &path)> Open;
    // Tells the author that a chosen file is gone; a message box of the message sink by default.
    std::function<void(const QString &path)> ReportMissing;

private:
    void Fill();

    TRememberedPlaces &FPlaces;
    QString FList;
};
