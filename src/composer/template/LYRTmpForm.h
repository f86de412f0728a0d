#pragma once
// The template window ("テンプレートウィンドウ"): walks the author through the blanks of a
// template one page at a time (page 0 shows the template's comment), lets a file from the folder
// list be set into each, and saves the filled template as a new settings file with the files it
// refers to copied beside it. Modal; the main window owns it for the program's life, and it lists
// the folders of the document's scenario as they are when a template is opened.

#include "composer/model/CompositionDocument.h"
#include "composer/model/TemplateFile.h"
#include "engine/PathCtrl.h"
#include "system/FileWatch.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TDirListFrame;
class TEDDirector;

class TLYRTmpForm : public QDialog {
public:
    static inline const QString Caption = QStringLiteral("テンプレートウィンドウ");

    explicit TLYRTmpForm(const TCompositionDocument &document, QWidget *parent = nullptr);
    ~TLYRTmpForm() override;

    // Icons of the folder list (not owned).
    void SetImages(const QAbstractFileIconProvider *provider);
    // Lists the scenario folder, then reads the template's blanks. False, with the blanks kept, when
    // the file is missing or cannot be read (the latter is said in a message).
    bool LoadTemplate(const QString &fileName);
    // LoadTemplate, page 0, then the window modally. A template that cannot be loaded is not opened.
    void OpenTemplate(const QString &fileName);
    // Page 0 is the overview, 1 to N the blanks; out-of-range pages are clamped.
    void ShowPage(int n);

    int Page() const { return FPage; }
    const QList<TBlankInf> &Blanks() const { return FBlanks; }
    QString SourceFile() const { return FSourceFile; }
    QString TemplateFile() const { return FTemplateFile; }
    // The name the save dialog proposes.
    QString SaveProposal() const { return FSaveProposal; }
    // What Image1 shows (105 × 105).
    const QImage &Preview() const { return FPreview; }
    // Levels from `dir` up to the scenario folder; 0 at it or outside it.
    int CountDirDepth(const QString &dir) const;

    void prevBitBtnClick();
    void nextBitBtnClick();
    void entryBitBtnClick();
    void saveBitBtnClick();
    void resetBitBtnClick();
    void BitBtn3Click();
    void BitBtn1Click();
    void sourceBitBtnClick();
    void extBBClick();
    // The folder list's entrySelected: previews the selected entry.
    void PreviewFile(const QString &path);

    // Replaceable dialogs, so that tests answer them. The save dialog gets the proposed name and
    // returns the chosen one (empty when cancelled); messages are plain boxes; files are opened with
    // the desktop's associated program; the modal run returns the dialog's result.
    std::function<QString(const QString &proposed)> ChooseSaveFile;
    std::function<void(const QString &text)> ShowMessage;
    // A message with a list of any length (it scrolls).
    std::function<void(const QString &text, const QStringList &items)> ShowList;
    std::function<void(const QString &path)> OpenWithShell;
    std::function<int()> RunModal;

private:
    // Controls; each has its member's name as its object name.
    QLabel *SectionLabel;
    QLineEdit *FileNameEdit;
    QLabel *Image1;
    QLabel *pageCountLabel;
    QFrame *Bevel1;
    QFrame *Bevel2;
    TDirListFrame *DirListFrame1;
    QPushButton *prevBitBtn;
    QPushButton *entryBitBtn;
    QPushButton *nextBitBtn;
    QPushButton *extBB;
    QWidget *Panel1;
    QPushButton *saveBitBtn;
    QPushButton *BitBtn3;
    QPushButton *resetBitBtn;
    QPushButton *BitBtn1;
    QPushButton *sourceBitBtn;

    void BuildControls();
    void InstallDialogs();
    void SyncFolderList();
    void ShowPreview(const QImage &image);
    QString ScenarioDir() const;

    const TPathCtrl &FPaths;
    int FPage = 0;
    QList<TBlankInf> FBlanks;
    std::unique_ptr<TEDDirector> FDirector;
    QString FSourceFile;
    QString FTemplateFile;
    QString FSaveProposal;
    QImage FPreview;
    // The file previewed, drawn again when another program changes it.
    QString FPreviewPath;
    TFileWatch FPreviewWatch;
};
