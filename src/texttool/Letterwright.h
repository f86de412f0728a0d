#pragma once
// Letterwright's main window: the settings frame and the open, save and refresh buttons. It owns
// the text window, where the body is written, and the picture window, where the rendered picture
// is shown; both stay hidden until a document is opened or the picture refreshed. Open, save, save
// under a new name and refresh also run from the keyboard in any of the three windows, and nothing
// unsaved is thrown away without asking.

#include "desktop/Questions.h"
#include "system/FileWatch.h"
#include "text/SCXInf.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QPushButton;
class TDocumentRecovery;
class TFileDrops;
class TImageForm;
class TLetterwrightPlaces;
class TMemoForm;
class TSCXFrame;
struct TRecoveryEntry;

// What the save dialog gave: the name as typed or picked, and whether the text-file type was
// chosen (which decides the extension of a name typed without one).
struct TSaveChoice {
    QString FileName; // empty: cancelled
    bool TextType = false;
};

class TLetterwright : public QWidget {
public:
    // `tagFolder` holds the text window's "scrbTag.ini"; empty: the program's folder.
    explicit TLetterwright(const QString &tagFolder = QString(), QWidget *parent = nullptr);
    ~TLetterwright() override;

    // Opens a document, replacing what is shown without asking. A file that cannot be read is
    // refused with a message that says why and changes nothing.
    void OpenDocument(const QString &fileName);

    void loadBBClick();
    // "書き出し": save under a name chosen in the save dialog.
    void BitBtn1Click();
    void reNewBBClick();
    // Files dropped from the shell: only the first counts, and only when it is a document.
    void FilesDropped(const QStringList &fileNames);
    // A document's name: ".scrb" or ".txt" in any letter case, after a name.
    static bool IsDocumentName(const QString &fileName);

    // Saves to the current file, or asks for a name when there is none. False when nothing was
    // saved (cancelled or failed).
    bool Save();
    bool SaveAs();
    // Unsaved changes: settings or text differ from what was last opened or saved.
    bool IsModified() const;
    // The current file: the one last opened or saved; empty for a new document.
    QString FileName() const { return FFileName; }

    // Restores the window places, recent files and dialog folders of the last run and keeps them
    // from now on (false `defaults`), or starts as on a first run without reading or changing them.
    void RememberPlaces(bool defaults);
    TLetterwrightPlaces *Places() const { return FPlaces; }
    // Called with the document's name after each open and save.
    std::function<void(const QString &fileName)> DocumentNamed;
    // Unsaved changes kept for a crash or a kill (LetterwrightRecovery.cpp).
    TDocumentRecovery &Recovery() { return *FRecovery; }
    // At start: offers the documents a crashed or killed run left unsaved.
    void OfferRecovery();

    TMemoForm *TextForm() const { return FTextForm; }
    TImageForm *ImageForm() const { return FImageForm; }

    // Stand in for the dialogs, so that tests answer them. The open dialog starts in `folder`; the
    // save dialog proposes `proposed`. Overwrite is asked for the name that will be written.
    std::function<QString(const QString &folder)> ChooseOpenFile;
    std::function<TSaveChoice(const QString &proposed)> ChooseSaveFile;
    std::function<TSaveAnswer(const QString &documentName)> AskSaveChanges;
    std::function<bool(const QString &fileName)> AskOverwrite;
    // Asked when the open document changed on disk while it has unsaved changes; true reads the
    // file again.
    std::function<bool(const QString &fileName)> AskReloadChanged;

    TSCXFrame *SCXFrame1;
    QPushButton *loadBB;
    QPushButton *BitBtn1;
    QPushButton *reNewBB;
    QAction *openAction;
    QAction *saveAction;
    QAction *saveAsAction;
    QAction *refreshAction;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TLetterwrightPlaces;

    void CreateActions();
    void InstallDialogs();
    // Asks what to do with unsaved changes; true when the caller may go on.
    bool MayDiscardChanges();
    void OpenAfterAsking(const QString &fileName);
    // Shows what the settings frame loaded as the document `fileName`.
    void ShowLoaded(const QString &fileName);
    void FollowRecovery();
    bool RestoreRecovered(const TRecoveryEntry &entry);
    bool WriteDocument(const QString &fileName);
    // What was opened or saved becomes the unchanged state.
    void MarkUnchanged();
    void UpdateCaption();
    void ShowPicture();
    void ShowWindows();
    // The open document changed on disk by another program: read again at once when nothing is
    // unsaved, after asking when something is.
    void FileChangedOutside();

    TMemoForm *FTextForm;   // owned (child window)
    TImageForm *FImageForm; // owned (child window)
    TFileDrops *FDrops;     // owned (child object)
    QString FFileName;
    QStringList FSavedLines;
    qsizetype FSavedTextLength = 0;
    TSCXInf FSavedSettings;
    bool FPlaced = false;
    TLetterwrightPlaces *FPlaces = nullptr; // owned (child object); null until RememberPlaces
    // Restored from a recovery entry and not saved since: unsaved whatever the file holds.
    bool FRestored = false;
    TDocumentRecovery *FRecovery = nullptr; // owned (child object)
    // The open document; our own saves are taken as seen.
    TFileWatch FWatch;
    bool FAskingReload = false;
};
