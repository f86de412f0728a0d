/*
 * Edits a template of blank cells. LoadTemplate reads a template file through TBlankLoader into
 * FBlanks. ShowPage then steps through them one page per blank, with page 0 showing the loader's
 * comment, and the set button gives the current blank the folder list's selected file and dirtype.
 * Saving writes FBlanks through TBlankWriter to a chosen .lyr1 file, with the opened template as
 * its source. File choice, messages, shell opening and the modal run all go through function
 * members set in InstallDialogs, which can be replaced after construction. Selecting a file in the
 * folder list previews it scaled into a black 105-pixel square.
 */
#include "composer/TemplateForm.h"

#include "composer/DirListFrame.h"
#include "composer/FormFont.h"
#include "engine/EDDirector.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

// Side in pixels of the preview square: the label, the black placeholder and every previewed image
// share it, so any picture is drawn at 105 by 105.
constexpr int kPreviewSide = 105;

QPushButton *AddButton(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    // Auto-default is off, so a button that takes focus does not become the dialog's default for
    // the Enter key.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

QFrame *AddBevel(QWidget *parent, const char *name, QRect place)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(place);
    // Lowered beneath its siblings, so the controls placed over the frame stay visible and
    // clickable.
    bevel->lower();
    return bevel;
}

} // namespace

TLYRTmpForm::TLYRTmpForm(QWidget *parent) : QDialog(parent), FDirector(std::make_unique<TEDDirector>())
{
    setObjectName(QStringLiteral("LYRTmpForm"));
    setWindowTitle(QStringLiteral("テンプレートウィンドウ"));
    setFont(FormFont(12));
    setFixedSize(386, 300);
    BuildControls();
    InstallDialogs();

    // Set only after BuildControls has created the list. Each file selected in it is previewed.
    DirListFrame1->OnSelectFile = [this](const QString &path) { PreviewFile(path); };
    // Black placeholder shown until a file is previewed.
    QImage black(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    black.fill(Qt::black);
    ShowPreview(black);
    // No blanks are loaded yet, so this takes ShowPage's empty branch: set, previous and next are
    // all disabled and the counter reads "page 0/0".
    ShowPage(0);
}

TLYRTmpForm::~TLYRTmpForm()
{
    // The folder list outlives this body (children go last): it must not call back into a half
    // destroyed window.
    DirListFrame1->FUpdating = true;
    // With the callback cleared, a selection still reported during teardown reaches nothing.
    DirListFrame1->OnSelectFile = nullptr;
}

void TLYRTmpForm::BuildControls()
{
    // Pixel geometry fitted to the fixed 386 by 300 size: the left column frames label, file name,
    // preview and page counter, the folder list sits on the right and the bottom panel holds the
    // file buttons.
    Bevel1 = AddBevel(this, "Bevel1", QRect(4, 4, 157, 220));
    SectionLabel = new QLabel(QStringLiteral("ファイル名"), this);
    SectionLabel->setObjectName(QStringLiteral("SectionLabel"));
    SectionLabel->setGeometry(12, 10, 141, 57);
    SectionLabel->setWordWrap(true);
    SectionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FileNameEdit->setGeometry(12, 70, 141, 21);
    // Read-only and hidden until ShowPage shows a page above 0, where it shows that blank's file
    // name.
    FileNameEdit->setReadOnly(true);
    FileNameEdit->hide();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(30, 96, kPreviewSide, kPreviewSide);

    pageCountLabel = new QLabel(QStringLiteral("page 0/0"), this);
    pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    pageCountLabel->setGeometry(12, 205, 141, 16);

    Bevel2 = AddBevel(this, "Bevel2", QRect(4, 228, 157, 32));
    prevBitBtn = AddButton(this, "prevBitBtn", QStringLiteral("前へ"), QRect(8, 232, 48, 24));
    entryBitBtn = AddButton(this, "entryBitBtn", QStringLiteral("セット"), QRect(58, 232, 49, 24));
    nextBitBtn = AddButton(this, "nextBitBtn", QStringLiteral("次へ"), QRect(109, 232, 48, 24));
    // Starts disabled because the first page shown is page 0, which has no previous page.
    prevBitBtn->setEnabled(false);

    DirListFrame1 = new TDirListFrame(this);
    DirListFrame1->setObjectName(QStringLiteral("DirListFrame1"));
    DirListFrame1->setGeometry(168, 4, 212, 191);
    extBB = AddButton(this, "extBB", QStringLiteral("ext"), QRect(332, 200, 48, 24));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    static_cast<QFrame *>(Panel1)->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(0, 264, 386, 36);
    saveBitBtn = AddButton(Panel1, "saveBitBtn", QStringLiteral("保存"), QRect(6, 6, 64, 24));
    BitBtn3 = AddButton(Panel1, "BitBtn3", QStringLiteral("閉じる"), QRect(76, 6, 64, 24));
    resetBitBtn = AddButton(Panel1, "resetBitBtn", QStringLiteral("リセット"), QRect(146, 6, 72, 24));
    BitBtn1 = AddButton(Panel1, "BitBtn1", QStringLiteral("閲覧"), QRect(230, 6, 64, 24));
    sourceBitBtn = AddButton(Panel1, "sourceBitBtn", QStringLiteral("tlyrソース"), QRect(300, 6, 80, 24));

    // Each connection has this form as context, so it is dropped when the form is destroyed.
    connect(prevBitBtn, &QPushButton::clicked, this, [this] { prevBitBtnClick(); });
    connect(nextBitBtn, &QPushButton::clicked, this, [this] { nextBitBtnClick(); });
    connect(entryBitBtn, &QPushButton::clicked, this, [this] { entryBitBtnClick(); });
    connect(extBB, &QPushButton::clicked, this, [this] { extBBClick(); });
    connect(saveBitBtn, &QPushButton::clicked, this, [this] { saveBitBtnClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(resetBitBtn, &QPushButton::clicked, this, [this] { resetBitBtnClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(sourceBitBtn, &QPushButton::clicked, this, [this] { sourceBitBtnClick(); });
}

void TLYRTmpForm::InstallDialogs()
{
    ChooseSaveFile = [this](const QString &proposed) {
        // Opens in the directory of the proposal, e.g. "<scenario>\*.lyr1" starts in the scenario
        // folder.
        QFileDialog dialog(this, QString(), TFileSystem::NativePath(TLogicalPath::ExtractFileDir(proposed)),
                           QStringLiteral("設定ファイル (*.lyr1)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // So that the overwrite question is asked for the name that will be written.
        dialog.setDefaultSuffix(QStringLiteral("lyr1"));
        dialog.setSizeGripEnabled(true);
        // An empty string means the dialog was cancelled or returned no file; saveBitBtnClick then
        // does nothing.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    ShowMessage = [](const QString &text) { MessageSink()->ShowMessage(text, QString()); };
    OpenWithShell = [](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(TFileSystem::NativePath(path)));
    };
    // By default the form runs as a modal dialog and returns exec's result; a host may replace
    // this.
    RunModal = [this] { return exec(); };
}

void TLYRTmpForm::SetImages(const QAbstractFileIconProvider *provider)
{
    DirListFrame1->SetImages(provider);
}

QString TLYRTmpForm::ScenarioDir() const
{
    // Empty when no path control has been lent to the form.
    return FPathCtrl ? FPathCtrl->ScenarioDir : QString();
}

void TLYRTmpForm::SyncFolderList()
{
    // The old selection is cleared first, so no entry of a previous listing stays selected in the
    // new root.
    DirListFrame1->ResetSelection();
    if (FPathCtrl)
        DirListFrame1->SetPathCtrl(*FPathCtrl);
    // As a root, so that the entries it reports are named from the folder listed, whatever folder
    // the lent path state was last browsing.
    DirListFrame1->OpenRoot(ScenarioDir());
}

bool TLYRTmpForm::LoadTemplate(const QString &fileName)
{
    // The folder list is resynchronised even when the file then turns out to be missing or
    // unreadable.
    SyncFolderList();
    if (!TFileSystem::FileExists(fileName))
        return false;
    TBlankLoader loader;
    QString error;
    std::optional<QList<TBlankInf>> blanks = loader.Load(fileName, &error);
    // On a failed load the loader's error is shown and FBlanks, FSourceFile and the label keep
    // their earlier values.
    if (!blanks) {
        ShowMessage(QStringLiteral("テンプレートを読み込めません。\n") + error);
        return false;
    }
    FBlanks = std::move(*blanks);
    FSourceFile = fileName;
    FSaveProposal = ScenarioDir() + QStringLiteral("\\*.lyr1");
    // The template's comment is kept in the tooltip, which ShowPage(0) copies into the label as
    // the cover page text.
    SectionLabel->setToolTip(loader.Comment);
    ShowPage(0);
    return true;
}

void TLYRTmpForm::OpenTemplate(const QString &fileName)
{
    if (!LoadTemplate(fileName))
        return;
    // Recorded only after a successful load, so reset and save refer to the last template that
    // actually opened.
    FTemplateFile = fileName;
    ShowPage(0);
    setWindowTitle(QStringLiteral("LYRTmpForm - ") + fileName);
    FSaveProposal = ScenarioDir() + QStringLiteral("\\*.lyr1");
    // With the default RunModal this blocks until the dialog is closed.
    RunModal();
}

void TLYRTmpForm::ShowPage(int n)
{
    // FPage is 1-based into FBlanks, and 0 is the cover page. A request above the count is
    // clamped, and one at or below 0 gives the cover: with 3 blanks, n = 5 shows page 3/3 and n =
    // -1 shows page 0/3.
    const int count = int(FBlanks.size());
    if (count > 0 && n > 0) {
        FPage = std::min(n, count);
        entryBitBtn->setEnabled(true);
        FileNameEdit->show();
        prevBitBtn->setEnabled(true);
        // Next stays enabled while pages remain: on page 2 of 3 it is enabled, on 3 of 3 disabled.
        nextBitBtn->setEnabled(FPage < count);
        const TBlankInf &blank = FBlanks[FPage - 1];
        pageCountLabel->setText(QStringLiteral("page %1/%2").arg(FPage).arg(count));
        FileNameEdit->setText(blank.FileName);
        SectionLabel->setText(blank.SectionName);
    } else if (count > 0) {
        FPage = 0;
        entryBitBtn->setEnabled(true);
        FileNameEdit->hide();
        prevBitBtn->setEnabled(false);
        nextBitBtn->setEnabled(true);
        // The cover page shows the loader's comment that LoadTemplate stored in the tooltip.
        SectionLabel->setText(SectionLabel->toolTip());
        pageCountLabel->setText(QStringLiteral("page 0/%1").arg(count));
    } else {
        // With no blanks every page button is disabled; the label keeps whatever text it had.
        FPage = 0;
        prevBitBtn->setEnabled(false);
        nextBitBtn->setEnabled(false);
        entryBitBtn->setEnabled(false);
        FileNameEdit->hide();
        pageCountLabel->setText(QStringLiteral("page 0/0"));
    }
}

void TLYRTmpForm::prevBitBtnClick()
{
    // From page 1 this goes to the cover page, where previous is disabled again.
    ShowPage(FPage - 1);
}

void TLYRTmpForm::nextBitBtnClick()
{
    ShowPage(FPage + 1);
}

void TLYRTmpForm::entryBitBtnClick()
{
    // The edit is updated on every page; on the cover page, where it is hidden, no blank changes.
    const QString name = DirListFrame1->SelectedRelativeName();
    FileNameEdit->setText(name);
    // Only pages 1 to count name a blank, at index FPage - 1; e.g. page 2 sets FBlanks[1].
    if (FPage > 0 && FPage <= FBlanks.size()) {
        FBlanks[FPage - 1].FileName = name;
        FBlanks[FPage - 1].DirType = DirListFrame1->RootDirType();
    }
}

int TLYRTmpForm::CountDirDepth(const QString &dir) const
{
    // Depth of the save folder relative to the scenario folder, as TEDDirector computes it; it is
    // handed to the writer as DirDepth.
    return TEDDirector::SettingsDepth(dir, ScenarioDir());
}

void TLYRTmpForm::saveBitBtnClick()
{
    QString name = ChooseSaveFile(FSaveProposal);
    if (name.isEmpty())
        return;
    // A name without an extension gets ".lyr1", also when a replaced ChooseSaveFile returns one
    // without the dialog's default suffix.
    if (TLogicalPath::ExtractFileExt(name).isEmpty())
        name += QStringLiteral(".lyr1");
    TBlankWriter writer;
    writer.SourceFile = FTemplateFile;
    writer.DestFile = name;
    writer.DirDepth = CountDirDepth(TLogicalPath::ExtractFileDir(name));
    // The writer reads FTemplateFile as its source and writes the current blanks, so names set
    // with the set button are saved.
    const TBlankWriteResult result = writer.Write(FBlanks);
    // A failed save shows the writer's error and skips the report of uncopied files.
    if (!result.Saved) {
        ShowMessage(QStringLiteral("保存できません。\n") + result.Error);
        return;
    }
    if (result.NotCopied.isEmpty())
        return;
    // Files the writer did not copy are listed one per line, each followed by its reason in
    // parentheses.
    QString text = QStringLiteral("次のファイルはコピーしませんでした：");
    for (const TSkippedCopy &skipped : result.NotCopied)
        text += QStringLiteral("\n%1（%2）").arg(skipped.FileName, skipped.Reason);
    ShowMessage(text);
}

void TLYRTmpForm::resetBitBtnClick()
{
    // Reloads the last opened template, discarding names set since; if the file no longer exists,
    // LoadTemplate returns false and the pages stay as they are.
    if (LoadTemplate(FTemplateFile))
        ShowPage(0);
}

void TLYRTmpForm::BitBtn3Click()
{
    // Closing rejects the dialog, so a modal run returns the rejected result.
    reject();
}

void TLYRTmpForm::BitBtn1Click()
{
    // Opens the selected entry with the desktop's default handler; nothing happens when no entry
    // is selected.
    const QString path = DirListFrame1->SelectedFullName();
    if (!path.isEmpty())
        OpenWithShell(path);
}

void TLYRTmpForm::sourceBitBtnClick()
{
    // Opens the template file that was last loaded, not the save destination.
    if (!FSourceFile.isEmpty())
        OpenWithShell(FSourceFile);
}

void TLYRTmpForm::extBBClick()
{
    DirListFrame1->ChooseExtensions();
}

void TLYRTmpForm::PreviewFile(const QString &path)
{
    TBitmap bitmap;
    // The engine folder is passed to the director before loading, but only when the path control
    // knows it.
    if (FPathCtrl && !FPathCtrl->ExeDir.isEmpty())
        FDirector->SetExeDir(FPathCtrl->ExeDir);
    FDirector->LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, bitmap, 0);
    // For a .lyr1 file the list hint shows its comment; any other file clears the hint.
    DirListFrame1->SetListHint(TLogicalPath::ExtractFileExt(path) == u".lyr1" ? TEDDirector::ReadComment(path)
                                                                              : QString());
    QImage shown(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    shown.fill(Qt::black);
    // When loading gives an empty bitmap, the preview stays black.
    if (bitmap.Width() > 0 && bitmap.Height() > 0) {
        QPainter painter(&shown);
        // Drawn into the whole square without keeping the aspect ratio, e.g. a 210 by 105 picture
        // is squeezed to 105 by 105.
        painter.drawImage(shown.rect(), bitmap.AsImage());
    }
    ShowPreview(shown);
}

void TLYRTmpForm::ShowPreview(const QImage &image)
{
    // The shown image is kept in FPreview, and the label gets a pixmap made from it.
    FPreview = image;
    Image1->setPixmap(QPixmap::fromImage(FPreview));
}
