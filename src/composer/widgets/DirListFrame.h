#pragma once
// The file browser of the parts and template windows. It lists one of three roots (the engine's
// "data\table" and "Scheme" folders, the scenario folder), walks into subfolders and back with a
// double-click, shows only the file kinds the composer uses (the author's filter), hides the
// composition being edited, and reports every newly selected entry to its host. The host asks it for
// the selected file's name relative to the root and the dirtype of that root, which is how cells
// name their files.
//
// Paths are logical: the root folders come from the path state as it is written ("…\data\table"),
// and every look at the disk goes through TFileSystem, so names are found without regard to case.

#include "composer/widgets/ExtAllowedForm.h"
#include "engine/PathCtrl.h"

#include <QFileSystemWatcher>
#include <QIcon>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QComboBox;
class QListWidget;
class TFolderThumbnails;

class TDirListFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDirListFrame(QWidget *parent = nullptr);
    ~TDirListFrame() override;

    // The icons of the entries come from `provider` (the desktop's file-type icons by default). The
    // frame does not own it; it must outlive the frame or be replaced.
    void SetImages(const QAbstractFileIconProvider *provider);
    // Takes a copy of the path state with SubPath cleared (the list stands at a root), names the
    // third root after the scenario folder and selects it without listing.
    void SetPathCtrl(const TPathCtrl &pathCtrl);
    void ResetSelection();
    // Fills the list from `dir` (logical): folders first ("..", below the root), then the files the
    // filter lets through, each group in name order, letter case ignored. A missing folder lists
    // nothing. With two entries or more the first is selected and reported to the host.
    void ListFolder(const QString &dir);
    void OpenRoot(const QString &dir);

    bool IsFileSelected() const;
    QString SelectedCaption() const;
    // SubPath + "\" + caption (the caption alone at the root); empty without a selection.
    QString SelectedRelativeName() const;
    // BrowseDir + "\" + caption; empty without a selection.
    QString SelectedFullName() const;
    // 2 for "data\table", 3 for "Scheme", 4 for the scenario (1 while none is open), -1 otherwise.
    int RootDirType() const;
    // The list's hint, as its tooltip and its status tip (sent at once, for the main window's
    // status bar).
    void SetListHint(const QString &text);
    // The extension dialog; on OK the new filter applies and the selected root is listed again.
    void ChooseExtensions();

    void folderSelectCBChange();
    void cellListViewDblClick();
    void cellListViewSelectItem();

    const TPathCtrl &PathCtrl() const { return FPathCtrl; }
    const TFileAllowedFilter &Filter() const { return *FFilter; }
    int Depth() const { return FDepth; }
    int LastFolderIndex() const { return FLastFolderIndex; }
    // The list's look and the thumbnails of its files.
    TFolderThumbnails &Thumbnails() { return *FThumbnails; }

    // Shows the extension dialog modally and returns its result; replaced by tests.
    std::function<int(TExtAllowedForm &form)> ShowExtForm;
    // While set, selections are not reported.
    bool FUpdating = false;

signals:
    // Each newly selected entry, folder or file, as BrowseDir + "\" + its caption (a logical path
    // for TFileSystem). FUpdating is set while it is sent, so a host that refills or reselects from
    // inside it is not told again. Hosts disconnect before they are destroyed.
    void entrySelected(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls; each has its member's name as its object name.
    QComboBox *folderSelectCB;
    QListWidget *cellListView;
    TFolderThumbnails *FThumbnails;

    QString RootDir(int entry) const;
    int SelectedRow() const;
    const QIcon &KindIcon(int slot, const QString &nativeFile);
    // Lists the selected root again after the listed folder disappeared, saying so.
    void FolderVanished(QString dir);
    // Watches the listed folder, or nothing for an empty path.
    void WatchListedFolder(const QString &nativeDir);

    int FLastItem = -1;
    int FRowBeforePress = -1; // the entry selected when the mouse went down on the list
    int FDepth = 0;
    int FLastFolderIndex = -1;
    TPathCtrl FPathCtrl;
    std::unique_ptr<TFileAllowedFilter> FFilter;
    TExtAllowedForm *FExtForm;
    QFileSystemWatcher FWatcher;
    QString FWatchedDir; // native; empty when the listed folder does not exist
    std::unique_ptr<QAbstractFileIconProvider> FOwnIcons;
    const QAbstractFileIconProvider *FIconProvider;
    // Slot 0 the folder icon, then one per file kind; taken once from the first file of each kind.
    std::array<QIcon, 8> FIcons;
    std::array<bool, 8> FIconTaken{};
};
