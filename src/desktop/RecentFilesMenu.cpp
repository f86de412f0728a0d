/*
 * Lists the paths of one named list in the remembered places and rebuilds the menu just before
 * each showing, so it reflects paths added since. Each item carries its own path. Choosing an item
 * checks that the file still exists: a missing file is dropped from the list, the menu is refilled
 * and the author is told.
 */
#include "desktop/RecentFilesMenu.h"

#include "desktop/RememberedPlaces.h"
#include "system/MessageSink.h"

#include <QDir>
#include <QFileInfo>

TRecentFilesMenu::TRecentFilesMenu(const QString &title, TRememberedPlaces &places, const QString &list,
                                   QWidget *parent)
    : QMenu(title, parent), FPlaces(places), FList(list)
{
    ReportMissing = [](const QString &path) {
        MessageSink()->ShowMessage(QStringLiteral("「%1」が見つかりません。最近使ったファイルの一覧から外しました。")
                                       .arg(QDir::toNativeSeparators(path)),
                                   QString());
    };
    connect(this, &QMenu::aboutToShow, this, &TRecentFilesMenu::Fill);
    Fill();
}

void TRecentFilesMenu::Fill()
{
    clear();
    const QStringList paths = FPlaces.Recent(FList);
    if (paths.isEmpty()) {
        addAction(QStringLiteral("（なし）"))->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The number is the key that picks the entry; a "&" of the path is shown as written.
        const QString shown = QDir::toNativeSeparators(paths[i]).replace(u'&', QStringLiteral("&&"));
        // Only the first nine items get a digit key. For example, index 0 becomes "&1 path", while
        // the tenth item shows the path alone.
        QAction *item = addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(shown) : shown);
        const QString path = paths[i];
        connect(item, &QAction::triggered, this, [this, path] { Choose(path); });
    }
}

void TRecentFilesMenu::Choose(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        FPlaces.RemoveRecent(FList, path);
        // The menu is refilled before the report, so it no longer lists the file while the message
        // is up.
        Fill();
        ReportMissing(path);
        return;
    }
    if (Open)
        Open(path);
}
