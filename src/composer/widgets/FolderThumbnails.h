#pragma once
// The pictures of a folder list: how it looks (a list or icons, thumbnails or the kinds' icons;
// remembered for the next start) and the thumbnails of its pictures, text documents and
// compositions. A folder lists at once with the kinds' icons as placeholders; the thumbnails are
// asked for once the list is on screen, the rows shown first, and fill in as they come. A file
// that cannot be drawn gets the placeholder of a broken picture.

#include "composer/model/Thumbnailer.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QFileInfo;
class QListWidget;
class TCellDelegate;

class TFolderThumbnails : public QObject {
    Q_OBJECT
public:
    enum class TLook { List, Icons };

    // Adds its choices to the list's context menu and applies the remembered look.
    explicit TFolderThumbnails(QListWidget *list);
    ~TFolderThumbnails() override;

    // Whether files of this name get a drawn thumbnail.
    static bool Draws(const QString &fileName);
    // The thumbnails of this program, shared by its lists (the user's cache folder).
    static std::shared_ptr<TThumbnailCache> SharedCache();

    // Before a folder is listed: the rows are forgotten and nothing more is asked for them.
    void Clear();
    // A file row just added with its kind's icon; files that are not drawn are left alone.
    void AddFile(int row, const QFileInfo &entry);
    // After the listing: the thumbnails are asked for once the list has laid out its first screen.
    void Listed();
    // Where nested files of the engine's folders are found.
    void SetEngineDir(const QString &dir);
    // Another cache in place of the shared one (tests); the rows listed are asked for again.
    void SetCache(std::shared_ptr<TThumbnailCache> cache);

    void SetLook(TLook look);
    TLook Look() const { return FLook; }
    // Thumbnails shown, or the kinds' icons as before they existed.
    void SetShown(bool shown);
    bool Shown() const { return FShown; }

    TThumbnailer &Thumbnailer() { return *FThumbnailer; }

private:
    struct TRow {
        QString Path;                     // native; empty for rows without a thumbnail
        std::optional<TThumbnailKey> Key; // made when first asked for
        QIcon KindIcon;
        bool Shown = false; // its thumbnail (or the broken picture) is on the row
    };
    void MakeThumbnailer(std::shared_ptr<TThumbnailCache> cache);
    void ApplyLook();
    void Remember() const;
    // The files not yet shown, those on screen first, then those below and above. Their sizes and
    // times are asked of the disk a batch per turn of the event loop (AskMore), so a folder of
    // thousands lists as fast as without thumbnails.
    void AskVisibleFirst();
    void AskMore();
    std::pair<int, int> VisibleRows() const;
    void Show(int row, const TThumbnail &thumbnail);
    void OnReady(const TThumbnailKey &key, const TThumbnail &thumbnail);

    QListWidget *FList;
    QAction *ListViewAction;
    QAction *IconViewAction;
    QAction *ThumbnailsAction;
    TCellDelegate *FDelegate;
    TLook FLook = TLook::List;
    bool FShown = true;
    QString FEngineDir;
    std::unique_ptr<TThumbnailer> FThumbnailer;
    std::vector<TRow> FRows; // by list row
    QHash<QString, int> FRowOf;
    QTimer FAskTimer;
    // The rows in the order they are asked for, how many are taken, and what is wanted so far.
    std::vector<int> FOrder;
    std::size_t FNext = 0;
    std::vector<TThumbnailKey> FWanted;
    QTimer FMoreTimer;
};
