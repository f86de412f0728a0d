/*
 * Runs a modal dialog that steps through the blanks of a template file, lets a file chosen in a
 * folder list be set into each blank, previews whatever the list selects, and writes the filled
 * blanks out as a new settings file. LoadTemplate fills FBlanks and must succeed before the page
 * buttons mean anything. FPage then indexes FBlanks one-based, with 0 for the overview page.
 * OpenTemplate alone records FTemplateFile, which the reset and save buttons read back later.
 * Every message, file dialog, shell open and modal run goes through the std::function members set
 * in InstallDialogs, so replacing one changes that behaviour everywhere in the dialog.
 */
#include "composer/template/LYRTmpForm.h"

#include "composer/model/DrawnFiles.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/ListMessageBox.h"
#include "desktop/FormFont.h"
#include "engine/EDDirector.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Side in pixels of the square preview: Image1's fixed size and both black images use it, so each
// picture is shown at exactly the label's size.
constexpr int kPreviewSide = 105;

// Autodefault is off, so Enter in the dialog does not press whichever of these buttons has focus.
QPushButton *AddButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// A sunken box frame; the object name lets the frame be found by name, like every other control.
QFrame *AddBevel(QWidget *parent, const char *name)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

} // namespace

// BuildControls has to run before the connections below, which use DirListFrame1 and the labels it
// creates.
TLYRTmpForm::TLYRTmpForm(const TCompositionDocument &document, QWidget *parent)
    : QDialog(parent), FPaths(document.Paths()), FDirector(std::make_unique<TEDDirector>())
{
    setObjectName(QStringLiteral("LYRTmpForm"));
    setWindowTitle(Caption);
    setFont(FormFont(12));
    BuildControls();
    InstallDialogs();

    // Each entry the folder list reports as selected is previewed at once.
    connect(DirListFrame1, &TDirListFrame::entrySelected, this, [this](const QString &path) { PreviewFile(path); });
    // The watch redraws FPreviewPath, the latest path PreviewFile was given, and ignores which of
    // the watched files changed.
    FPreviewWatch.Changed = [this](const QStringList &) { PreviewFile(FPreviewPath); };
    // Image1 gets a black picture of its own size before any file is previewed.
    QImage black(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    black.fill(Qt::black);
    ShowPreview(black);
    // No blanks are loaded yet, so ShowPage takes its empty branch: all three page buttons are
    // disabled and the counter reads "page 0/0".
    ShowPage(0);
    // Its content's size, also inside the main window, where nothing else sizes it.
    resize(sizeHint());
}

TLYRTmpForm::~TLYRTmpForm()
{
    // The folder list outlives this body (children go last): it must not call back into a half
    // destroyed window.
    DirListFrame1->FUpdating = true;
    DirListFrame1->disconnect(this);
}

void TLYRTmpForm::BuildControls()
{
    // Left: the blank (its section name or the comment, its file name, the preview, the page) and
    // the page buttons; right: the folder list; below: the window's own buttons.
    Bevel1 = AddBevel(this, "Bevel1");
    // SectionLabel and FileNameEdit share the width 141 so they line up; word wrap lets a long
    // section name or template comment run over several lines within the minimum height.
    SectionLabel = new QLabel(QStringLiteral("ファイル名"), Bevel1);
    SectionLabel->setObjectName(QStringLiteral("SectionLabel"));
    SectionLabel->setFixedWidth(141);
    SectionLabel->setMinimumHeight(57);
    SectionLabel->setWordWrap(true);
    SectionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FileNameEdit = new QLineEdit(Bevel1);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FileNameEdit->setFixedWidth(141);
    FileNameEdit->setReadOnly(true);
    // Hidden until ShowPage displays a page from 1 to N.
    FileNameEdit->hide();
    // Hidden or shown, it keeps its room, so that the preview does not jump between pages.
    QSizePolicy keepRoom = FileNameEdit->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    FileNameEdit->setSizePolicy(keepRoom);

    Image1 = new QLabel(Bevel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPreviewSide, kPreviewSide);

    pageCountLabel = new QLabel(QStringLiteral("page 0/0"), Bevel1);
    pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));

    auto *blankLayout = new QVBoxLayout(Bevel1);
    blankLayout->setContentsMargins(8, 6, 8, 4);
    blankLayout->addWidget(SectionLabel);
    blankLayout->addWidget(FileNameEdit);
    blankLayout->addWidget(Image1, 0, Qt::AlignHCenter);
    blankLayout->addWidget(pageCountLabel);
    // Bevel1 takes the spare height of the left column (stretch 1 below), and this stretch keeps
    // its controls packed at the top.
    blankLayout->addStretch(1);

    Bevel2 = AddBevel(this, "Bevel2");
    prevBitBtn = AddButton(Bevel2, "prevBitBtn", QStringLiteral("前へ"));
    entryBitBtn = AddButton(Bevel2, "entryBitBtn", QStringLiteral("セット"));
    nextBitBtn = AddButton(Bevel2, "nextBitBtn", QStringLiteral("次へ"));
    // Page 0 has nothing before it; ShowPage sets this button again on every page change.
    prevBitBtn->setEnabled(false);
    auto *pageButtons = new QHBoxLayout(Bevel2);
    pageButtons->setContentsMargins(3, 3, 3, 3);
    pageButtons->setSpacing(2);
    for (QPushButton *button : {prevBitBtn, entryBitBtn, nextBitBtn})
        pageButtons->addWidget(button);

    auto *left = new QVBoxLayout;
    left->addWidget(Bevel1, 1);
    left->addWidget(Bevel2);

    DirListFrame1 = new TDirListFrame(this);
    DirListFrame1->setObjectName(QStringLiteral("DirListFrame1"));
    extBB = AddButton(this, "extBB", QStringLiteral("ext"));
    auto *right = new QVBoxLayout;
    right->addWidget(DirListFrame1, 1);
    right->addWidget(extBB, 0, Qt::AlignRight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 is held as a QWidget pointer, and the cast reaches the frame settings of the QFrame
    // created just above.
    static_cast<QFrame *>(Panel1)->setFrameShape(QFrame::StyledPanel);
    saveBitBtn = AddButton(Panel1, "saveBitBtn", QStringLiteral("保存"));
    BitBtn3 = AddButton(Panel1, "BitBtn3", QStringLiteral("閉じる"));
    resetBitBtn = AddButton(Panel1, "resetBitBtn", QStringLiteral("リセット"));
    BitBtn1 = AddButton(Panel1, "BitBtn1", QStringLiteral("閲覧"));
    sourceBitBtn = AddButton(Panel1, "sourceBitBtn", QStringLiteral("tlyrソース"));
    auto *windowButtons = new QHBoxLayout(Panel1);
    windowButtons->setContentsMargins(6, 4, 6, 4);
    for (QPushButton *button : {saveBitBtn, BitBtn3, resetBitBtn})
        windowButtons->addWidget(button);
    windowButtons->addSpacing(8);
    windowButtons->addWidget(BitBtn1);
    windowButtons->addWidget(sourceBitBtn);

    auto *body = new QHBoxLayout;
    body->addLayout(left);
    // Only the folder list's column stretches sideways; the left column keeps its natural width.
    body->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    // No bottom margin, so Panel1 sits on the dialog's bottom edge.
    main->setContentsMargins(4, 4, 4, 0);
    main->addLayout(body, 1);
    main->addWidget(Panel1);

    // Each button reaches its public handler through a lambda, and the handlers can also be called
    // directly without a click.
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
    // The default save dialog starts in the proposed name's folder, in native form, and returns
    // the first chosen file, or an empty string when it is cancelled or nothing is chosen.
    ChooseSaveFile = [this](const QString &proposed) {
        QFileDialog dialog(this, QString(), TFileSystem::NativePath(TLogicalPath::ExtractFileDir(proposed)),
                           QStringLiteral("設定ファイル (*.lyr1)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // So that the overwrite question is asked for the name that will be written.
        dialog.setDefaultSuffix(QStringLiteral("lyr1"));
        dialog.setSizeGripEnabled(true);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    ShowMessage = [](const QString &text) { MessageSink()->ShowMessage(text, QString()); };
    ShowList = [this](const QString &text, const QStringList &items) {
        TListMessageBox box(this, text, items);
        box.exec();
    };
    OpenWithShell = [](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(TFileSystem::NativePath(path)));
    };
    // The default modal run blocks in exec() until the dialog closes; OpenTemplate calls it as its
    // last step.
    RunModal = [this] { return exec(); };
}

void TLYRTmpForm::SetImages(const QAbstractFileIconProvider *provider)
{
    DirListFrame1->SetImages(provider);
}

QString TLYRTmpForm::ScenarioDir() const
{
    return FPaths.ScenarioDir;
}

void TLYRTmpForm::SyncFolderList()
{
    // The previous selection is cleared before the list is given the path state and re-rooted.
    DirListFrame1->ResetSelection();
    DirListFrame1->SetPathCtrl(FPaths);
    // As a root, so that the entries it reports are named from the folder listed, whatever folder
    // the document's path state was last browsing.
    DirListFrame1->OpenRoot(ScenarioDir());
}

bool TLYRTmpForm::LoadTemplate(const QString &fileName)
{
    // The folder list is refreshed before the file check, so even a missing template leaves it
    // showing the scenario folder.
    SyncFolderList();
    // A missing file returns false with no message, and FBlanks, FSourceFile and the proposal stay
    // unchanged.
    if (!TFileSystem::FileExists(fileName))
        return false;
    TBlankLoader loader;
    QString error;
    std::optional<QList<TBlankInf>> blanks = loader.Load(fileName, &error);
    // A failed load that names unwritable files shows them in a scrolling list; any other failure
    // gets a plain message. Neither path touches the current blanks.
    if (!blanks && !loader.Unwritable.isEmpty()) {
        ShowList(QStringLiteral("テンプレートを開けません。\n") + error, loader.Unwritable);
        return false;
    }
    if (!blanks) {
        ShowMessage(QStringLiteral("テンプレートを読み込めません。\n") + error);
        return false;
    }
    // Blanks, source file and save proposal are replaced only after a successful read.
    FBlanks = std::move(*blanks);
    FSourceFile = fileName;
    // The proposal is the scenario folder joined with a backslash to a wildcard name, so the save
    // dialog opens in that folder.
    FSaveProposal = ScenarioDir() + QStringLiteral("\\*.lyr1");
    // The template's comment is kept as the label's tooltip, and page 0 copies the tooltip into
    // the label text; that is how the overview page shows the comment.
    SectionLabel->setToolTip(loader.Comment);
    ShowPage(0);
    return true;
}

void TLYRTmpForm::OpenTemplate(const QString &fileName)
{
    // On failure FTemplateFile keeps the previous template, so reset and save go on using that
    // one.
    if (!LoadTemplate(fileName))
        return;
    // Set here and not in LoadTemplate: resetBitBtnClick reloads from this name and the writer
    // copies from it.
    FTemplateFile = fileName;
    ShowPage(0);
    setWindowTitle(Caption + QStringLiteral(" - ") + fileName);
    FSaveProposal = ScenarioDir() + QStringLiteral("\\*.lyr1");
    RunModal();
}

void TLYRTmpForm::ShowPage(int n)
{
    // Three cases: a page from 1 up with blanks loaded, page 0 or below with blanks, and no blanks
    // at all. With 3 blanks, ShowPage(5) sets FPage to 3, shows FBlanks[2], reads "page 3/3" and
    // disables next because 3 < 3 fails; ShowPage(-1) lands on page 0.
    const int count = int(FBlanks.size());
    if (count > 0 && n > 0) {
        FPage = std::min(n, count);
        entryBitBtn->setEnabled(true);
        FileNameEdit->show();
        // Previous is enabled on every blank page, because page 1 goes back to the overview.
        prevBitBtn->setEnabled(true);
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
        // The overview shows the template comment that LoadTemplate stored in the tooltip.
        SectionLabel->setText(SectionLabel->toolTip());
        pageCountLabel->setText(QStringLiteral("page 0/%1").arg(count));
    } else {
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
    // A step below 0 needs no check: ShowPage treats any n of 0 or less as page 0.
    ShowPage(FPage - 1);
}

void TLYRTmpForm::nextBitBtnClick()
{
    // From the last page the step goes past the count, but ShowPage clamps it and the next button
    // is disabled there anyway.
    ShowPage(FPage + 1);
}

void TLYRTmpForm::entryBitBtnClick()
{
    // The name is relative to the folder list's root, which SyncFolderList set to the scenario
    // folder.
    const QString name = DirListFrame1->SelectedRelativeName();
    if (FPage > 0 && FPage <= FBlanks.size()) {
        // A name the settings file cannot hold would make the filled template impossible to save.
        TBlankInf probe = FBlanks[FPage - 1];
        probe.FileName = name;
        if (const QString why = BlankProblem(probe); !why.isEmpty()) {
            ShowMessage(QStringLiteral("「%1」は空欄に設定できません。\n%2").arg(name, why));
            return;
        }
    }
    // On page 0 the name only reaches the hidden edit, and no blank changes.
    FileNameEdit->setText(name);
    if (FPage > 0 && FPage <= FBlanks.size()) {
        FBlanks[FPage - 1].FileName = name;
        // The root's directory type is stored next to the name it qualifies.
        FBlanks[FPage - 1].DirType = DirListFrame1->RootDirType();
    }
}

int TLYRTmpForm::CountDirDepth(const QString &dir) const
{
    return TEDDirector::SettingsDepth(dir, ScenarioDir());
}

void TLYRTmpForm::saveBitBtnClick()
{
    // An empty result means cancelled, and nothing is written.
    QString name = ChooseSaveFile(FSaveProposal);
    if (name.isEmpty())
        return;
    // A name with no extension gets one: "out" becomes "out.lyr1", while "out.txt" is kept as it
    // is.
    if (TLogicalPath::ExtractFileExt(name).isEmpty())
        name += QStringLiteral(".lyr1");
    TBlankWriter writer;
    writer.SourceFile = FTemplateFile;
    writer.DestFile = name;
    // The depth comes from the folder the new file will be written into, measured against the
    // scenario folder.
    writer.DirDepth = CountDirDepth(TLogicalPath::ExtractFileDir(name));
    const TBlankWriteResult result = writer.Write(FBlanks);
    // A failed write shows the writer's error and stops there.
    if (!result.Saved) {
        ShowMessage(QStringLiteral("保存できません。\n") + result.Error);
        return;
    }
    // A save that copied everything finishes silently.
    if (result.NotCopied.isEmpty())
        return;
    QStringList items;
    // Each skipped file is listed as its name followed by the reason in full-width parentheses.
    for (const TSkippedCopy &skipped : result.NotCopied)
        items.append(QStringLiteral("%1（%2）").arg(skipped.FileName, skipped.Reason));
    ShowList(QStringLiteral("次のファイルはコピーしませんでした："), items);
}

void TLYRTmpForm::resetBitBtnClick()
{
    // Reloading from FTemplateFile discards every name set since the template was opened; if the
    // reload fails, the current blanks stay.
    if (LoadTemplate(FTemplateFile))
        ShowPage(0);
}

void TLYRTmpForm::BitBtn3Click()
{
    // Ends the modal run with QDialog::Rejected.
    reject();
}

void TLYRTmpForm::BitBtn1Click()
{
    // With nothing selected in the folder list the path is empty, and nothing is opened.
    const QString path = DirListFrame1->SelectedFullName();
    if (!path.isEmpty())
        OpenWithShell(path);
}

void TLYRTmpForm::sourceBitBtnClick()
{
    // FSourceFile is set by every successful LoadTemplate and is empty before the first one.
    if (!FSourceFile.isEmpty())
        OpenWithShell(FSourceFile);
}

void TLYRTmpForm::extBBClick()
{
    DirListFrame1->ChooseExtensions();
}

void TLYRTmpForm::PreviewFile(const QString &path)
{
    // Stored first, so that the file watch redraws this same path when one of its files changes.
    FPreviewPath = path;
    TBitmap bitmap;
    // The engine folder is passed to the director only when the path state has one.
    if (!FPaths.ExeDir.isEmpty())
        FDirector->SetExeDir(FPaths.ExeDir);
    {
        // A composition is drawn again when a file it names changes too.
        TDrawnFiles drawn(*FDirector);
        FDirector->LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, bitmap, 0);
        FPreviewWatch.SetFiles(drawn.WithFile(path));
    }
    // A settings file shows its comment as the list's hint, and any other file clears the hint.
    DirListFrame1->SetListHint(TLogicalPath::ExtractFileExt(path) == u".lyr1" ? TEDDirector::ReadComment(path)
                                                                              : QString());
    // A load that produced no pixels (zero width or height) leaves the preview black.
    QImage shown(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    shown.fill(Qt::black);
    if (bitmap.Width() > 0 && bitmap.Height() > 0) {
        QPainter painter(&shown);
        // The whole bitmap is stretched into the 105 × 105 square, so its aspect ratio is not
        // kept.
        painter.drawImage(shown.rect(), bitmap.AsImage());
    }
    ShowPreview(shown);
}

void TLYRTmpForm::ShowPreview(const QImage &image)
{
    // Kept so that Preview() returns exactly what Image1 shows.
    FPreview = image;
    Image1->setPixmap(QPixmap::fromImage(FPreview));
}
