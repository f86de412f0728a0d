#pragma once
// Letterwright's main window: the settings frame and the open, save and refresh buttons. It owns
// the text window, where the body is written, and the picture window, where the rendered picture
// is shown; both stay hidden until a document is opened or the picture refreshed.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class TImageForm;
class TMemoForm;
class TSCXFrame;

class TLetterwright : public QWidget {
public:
    // `tagFolder` holds the text window's "scrbTag.ini"; empty: the program's folder.
    explicit TLetterwright(const QString &tagFolder = QString(), QWidget *parent = nullptr);
    ~TLetterwright() override;

    // The one way a document is opened. A file that cannot be read is refused with a message and
    // changes nothing.
    void OpenDocument(const QString &fileName);

    void loadBBClick();
    void BitBtn1Click();
    void reNewBBClick();
    // Files dropped from the shell: only the first counts, and only when it ends in ".scrb".
    void FilesDropped(const QStringList &fileNames);

    TMemoForm *TextForm() const { return FTextForm; }
    TImageForm *ImageForm() const { return FImageForm; }

    // Stand in for the file dialogs: the chosen name, or an empty one when cancelled. The save
    // dialog starts from the name last chosen.
    std::function<QString()> ChooseOpenFile;
    std::function<QString(const QString &current)> ChooseSaveFile;

    TSCXFrame *SCXFrame1;
    QPushButton *loadBB;
    QPushButton *BitBtn1;
    QPushButton *reNewBB;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ShowPicture();
    void ShowWindows();

    TMemoForm *FTextForm;   // owned (child window)
    TImageForm *FImageForm; // owned (child window)
    QString FSaveName;
    bool FPlaced = false;
};
