// The main window's part of live reload: notes of what was drawn again, and the settings file
// changed by another program, read again at once when nothing is unsaved and after asking when
// something is.
#include "composer/app/Layerwright.h"
#include "desktop/DocumentWindow.h"
#include "system/FileSystem.h"
#include "system/MessageSink.h"

#include <QStatusBar>

void TLayerwright::FollowLiveReload()
{
    AskReloadChanged = [this](const QString &fileName) {
        return AskReloadChangedBox(this, QStringLiteral("Layerwright"), fileName);
    };
    TLiveReload &reload = FDocument.LiveReload();
    connect(&reload, &TLiveReload::reloaded, this, [this](const QString &note) { statusBar()->showMessage(note); });
    connect(&reload, &TLiveReload::settingsFileChanged, this,
            [this](const QString &path) { SettingsFileChangedOutside(path); });
}

void TLayerwright::SettingsFileChangedOutside(const QString &path)
{
    // A removed file leaves the composition as it is: Save writes it again.
    if (FAskingReload || !TFileSystem::FileExists(path))
        return;
    const QString file = FDocument.FileName();
    if (IsModified()) {
        FAskingReload = true;
        const bool reload = AskReloadChanged(ShownPath(file));
        FAskingReload = false;
        if (!reload)
            return;
    }
    QString why;
    if (!FDocument.Load(file, false, &why)) {
        statusBar()->showMessage(
            QStringLiteral("「%1」は変更されましたが、読み込み直せませんでした：%2").arg(ShownPath(file), why));
        return;
    }
    statusBar()->showMessage(
        QStringLiteral("「%1」がディスク上で変更されたため、読み込み直しました。").arg(ShownPath(file)));
    if (!FDocument.LoadNotice().isEmpty())
        MessageSink()->ShowMessage(FDocument.LoadNotice(), ShownPath(file));
}
