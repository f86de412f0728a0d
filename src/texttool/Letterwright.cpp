/*
 * Runs Letterwright's main window: it builds the settings frame and its buttons, owns the text and
 * picture windows, and routes open, save, save-as and refresh between them. Opening loads into
 * SCXFrame1, then ShowLoaded pushes the picture and lines out to the two child windows. Saving
 * first copies the text window's lines back into the frame, and refresh renders them with the
 * current settings. FFileName and a snapshot of settings, lines and text length form the unchanged
 * state, which IsModified compares against and MarkUnchanged resets. Every dialog is called
 * through a std::function member set in InstallDialogs, so it can be replaced after construction.
 */
#include "texttool/Letterwright.h"

#include "desktop/DocumentRecovery.h"
#include "desktop/DocumentWindow.h"
#include "desktop/FileDrops.h"
#include "desktop/FormFont.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"
#include "texttool/ImageForm.h"
#include "texttool/LetterwrightPlaces.h"
#include "texttool/MemoForm.h"
#include "texttool/SCXFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Kept apart from its patterns so that ChooseSaveFile can recognise the text type with startsWith,
// whichever form of the filter the dialog returns.
const QString kTextLabel = QStringLiteral("（テキストファイル txt）");
const QString kScrbFilter = QStringLiteral("（文字描画ファイル scrb） (*.scrb *.SCRB)");
const QString kTextFilter = kTextLabel + QStringLiteral(" (*.txt *.TXT)");
// The combined entry comes first and is the dialog's default, and each pattern is listed in both
// letter cases.
const QString kOpenFilter = QStringLiteral("（文字描画ファイル scrb・txt） (*.scrb *.SCRB *.txt *.TXT);;") +
                            kScrbFilter + QStringLiteral(";;") + kTextFilter;
// Only the two single types are offered here, so the chosen filter always names exactly one
// extension for SaveAs to add.
const QString kSaveFilter = kScrbFilter + QStringLiteral(";;") + kTextFilter;

// The object name lets findChild and findChildren look the button up by name.
QPushButton *Button(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TLetterwright::TLetterwright(const QString &tagFolder, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Letterwright"));
    setFont(FormFont(12));

    SCXFrame1 = new TSCXFrame(this);
    SCXFrame1->setObjectName(QStringLiteral("SCXFrame1"));
    SCXFrame1->transCB->setText(QStringLiteral("フォントを透明色"));
    SCXFrame1->autoLineCB->setText(QStringLiteral("改行文字有効"));
    loadBB = Button("loadBB", QStringLiteral("読み込み"), this);
    BitBtn1 = Button("BitBtn1", QStringLiteral("書き出し"), this);
    reNewBB = Button("reNewBB", QStringLiteral("更新"), this);
    connect(loadBB, &QPushButton::clicked, this, [this] { loadBBClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(reNewBB, &QPushButton::clicked, this, [this] { reNewBBClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 8);
    buttons->addWidget(loadBB);
    buttons->addWidget(BitBtn1);
    // The stretch keeps refresh at the right end, apart from open and save.
    buttons->addStretch();
    buttons->addWidget(reNewBB);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SCXFrame1);
    layout->addLayout(buttons);

    // Child windows: owned by this one, and closing this one ends the program.
    FTextForm = new TMemoForm(tagFolder.isEmpty() ? QCoreApplication::applicationDirPath() : tagFolder, this);
    FImageForm = new TImageForm(this);

    // InstallDialogs must run here, before RememberPlaces, because TLetterwrightPlaces wraps the
    // dialog functions that are current when it is created.
    CreateActions();
    InstallDialogs();
    // A file dropped on any of the three windows is filtered by IsDocumentName and then opened
    // only after unsaved changes have been dealt with.
    FDrops = new TFileDrops(
        &IsDocumentName, [this](const QString &fileName) { OpenAfterAsking(fileName); }, this);
    FDrops->Watch(this);
    FDrops->Watch(FTextForm);
    FDrops->Watch(FImageForm);

    SCXFrame1->SettingsChanged = [this] { UpdateCaption(); };
    connect(FTextForm->RichEdit1, &QPlainTextEdit::textChanged, this, [this] { UpdateCaption(); });
    // This has to come before MarkUnchanged, because MarkUnchanged calls UpdateCaption, which
    // dereferences FRecovery, and FRecovery is null until now.
    FollowRecovery();
    AskReloadChanged = [this](const QString &fileName) {
        return AskReloadChangedBox(this, QStringLiteral("Letterwright"), fileName);
    };
    // Only the current document is ever watched, so the list of changed files is not needed.
    FWatch.Changed = [this](const QStringList &) { FileChangedOutside(); };
    // The empty new document becomes the unchanged state, so a fresh window does not count as
    // modified.
    MarkUnchanged();
}

TLetterwright::~TLetterwright()
{
    // What goes away now is not the author closing a window: nothing more is remembered.
    delete FPlaces;
}

void TLetterwright::RememberPlaces(bool defaults)
{
    // Created once only; later calls keep the first store and ignore `defaults`.
    if (!FPlaces)
        FPlaces = new TLetterwrightPlaces(*this, defaults);
}

// Application-wide, so that they work from the text and picture windows as well.
void TLetterwright::CreateActions()
{
    const auto add = [this](const char *name, const QString &caption, QKeySequence keys, auto run) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        // ApplicationShortcut lets the keys work while the text or picture window has focus, and
        // not only this one.
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    // Open goes through loadBBClick, so the key and the button share the same ask-before-discard
    // path.
    openAction =
        add("openAction", QStringLiteral("開く"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { loadBBClick(); });
    saveAction =
        add("saveAction", QStringLiteral("上書き保存"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
    saveAsAction = add("saveAsAction", QStringLiteral("名前を付けて保存"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { SaveAs(); });
    refreshAction = add("refreshAction", QStringLiteral("更新"), QKeySequence(Qt::Key_F5), [this] { reNewBBClick(); });
}

void TLetterwright::InstallDialogs()
{
    ChooseOpenFile = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("文字描画ファイルを開く"), folder, kOpenFilter,
                                            nullptr, QFileDialog::HideNameFilterDetails);
    };
    // Overwriting is asked afterwards, for the name with the extension the chosen type adds.
    ChooseSaveFile = [this](const QString &proposed) {
        // The proposed name preselects the filter: "a.txt" or "a.TXT" picks the text type, and any
        // other suffix, or none, picks scrb.
        QString filter = QFileInfo(proposed).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
                             ? kTextFilter
                             : kScrbFilter;
        TSaveChoice choice;
        choice.FileName =
            QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), proposed, kSaveFilter, &filter,
                                         QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
        // With the patterns hidden, the dialog may hand back the label alone.
        choice.TextType = filter.startsWith(kTextLabel);
        return choice;
    };
    AskSaveChanges = [this](const QString &documentName) {
        return AskSaveChangesBox(this, QStringLiteral("Letterwright"), documentName);
    };
    AskOverwrite = [this](const QString &fileName) {
        return AskOverwriteBox(this, QStringLiteral("Letterwright"), fileName);
    };
}

// When loading fails, FFileName and the unchanged state are left as they were.
void TLetterwright::OpenDocument(const QString &fileName)
{
    QString why;
    if (!SCXFrame1->LoadDocument(fileName, &why)) {
        ReportNotOpened(fileName, why);
        return;
    }
    ShowLoaded(fileName);
}

void TLetterwright::ShowLoaded(const QString &fileName)
{
    FImageForm->hide();
    ShowPicture();
    // SetLines fires textChanged while FFileName still holds the old name; MarkUnchanged must come
    // after it so that the saved lines are the ones just shown.
    FTextForm->SetLines(SCXFrame1->Lines());
    ShowWindows();
    FFileName = fileName;
    MarkUnchanged();
}

void TLetterwright::OpenAfterAsking(const QString &fileName)
{
    if (MayDiscardChanges())
        OpenDocument(fileName);
}

void TLetterwright::loadBBClick()
{
    // A new document passes an empty folder; the TLetterwrightPlaces wrapper then substitutes the
    // last folder used.
    const QString folder = FFileName.isEmpty() ? QString() : QFileInfo(FFileName).absolutePath();
    const QString fileName = ChooseOpenFile(folder);
    if (!fileName.isEmpty())
        OpenAfterAsking(fileName);
}

void TLetterwright::BitBtn1Click()
{
    SaveAs();
}

bool TLetterwright::Save()
{
    return FFileName.isEmpty() ? SaveAs() : WriteDocument(FFileName);
}

bool TLetterwright::SaveAs()
{
    const TSaveChoice choice = ChooseSaveFile(FFileName);
    if (choice.FileName.isEmpty())
        return false;
    QString fileName = choice.FileName;
    // The extension is added only when none was typed: "letter" with the text type becomes
    // "letter.txt", while "letter.scrb" stays as typed whatever type was chosen. Overwrite is
    // asked only afterwards, for this final name.
    if (TLogicalPath::ExtractFileExt(fileName).isEmpty())
        fileName += choice.TextType ? QStringLiteral(".txt") : QStringLiteral(".scrb");
    if (TFileSystem::Exists(fileName) && !AskOverwrite(fileName))
        return false;
    return WriteDocument(fileName);
}

bool TLetterwright::WriteDocument(const QString &fileName)
{
    // The frame writes what it holds, so the body being edited must be copied into it first.
    SCXFrame1->SetLines(FTextForm->GetLines());
    QString why;
    // On failure the current name and the unchanged state stay as they were, so the document still
    // counts as modified.
    if (!SCXFrame1->SaveDocument(fileName, &why)) {
        MessageSink()->ShowMessage(QStringLiteral("%1 に保存できませんでした。\n%2").arg(ShownPath(fileName), why),
                                   QString());
        return false;
    }
    FFileName = fileName;
    MarkUnchanged();
    return true;
}

void TLetterwright::reNewBBClick()
{
    // Refresh changes only the picture; the document's saved state and caption are not touched.
    SCXFrame1->RenderText(FTextForm->GetLines(), SCXFrame1->GetSettings());
    ShowPicture();
    ShowWindows();
}

void TLetterwright::FilesDropped(const QStringList &fileNames)
{
    // Only the first name is looked at; the other files are ignored.
    if (!fileNames.isEmpty() && IsDocumentName(fileNames.front()))
        OpenAfterAsking(fileNames.front());
}

bool TLetterwright::IsDocumentName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // The base name must not be empty, so ".txt" alone is refused, while "a.b.txt" is accepted
    // with base "a.b".
    return !QFileInfo(fileName).completeBaseName().isEmpty() &&
           (suffix.compare(QLatin1String("scrb"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0);
}

bool TLetterwright::IsModified() const
{
    // A restored document counts as unsaved even when its text and settings match the snapshot.
    if (FRestored)
        return true;
    if (SCXFrame1->GetSettings() != FSavedSettings)
        return true;
    // Lines equal only when the texts differ at most by a final line break; the length rules out
    // most edits without building the lines.
    if (std::abs(FTextForm->TextLength() - FSavedTextLength) > 1)
        return true;
    // The lines ["a"] show as "a\n"; deleting that final break gives length 1 against 2, but the
    // lines are still ["a"], so nothing counts as changed.
    return FTextForm->GetLines() != FSavedLines;
}

bool TLetterwright::MayDiscardChanges()
{
    // This name is used in the save-changes question; a new document has none of its own.
    const QString name = FFileName.isEmpty() ? QStringLiteral("新しい文書") : QFileInfo(FFileName).fileName();
    return MayDropChanges(IsModified(), name, AskSaveChanges, [this] { return Save(); });
}

void TLetterwright::closeEvent(QCloseEvent *event)
{
    // The window stays open when the author cancels or the save does not happen.
    if (!MayDiscardChanges()) {
        event->ignore();
        return;
    }
    FRecovery->DocumentClean();
    event->accept();
}

void TLetterwright::MarkUnchanged()
{
    // Opening or saving ends the forced-modified state that a restore sets.
    FRestored = false;
    FSavedSettings = SCXFrame1->GetSettings();
    FSavedLines = FTextForm->GetLines();
    FSavedTextLength = FTextForm->TextLength();
    UpdateCaption();
    // A document without a name is never reported to DocumentNamed.
    if (DocumentNamed && !FFileName.isEmpty())
        DocumentNamed(FFileName);
    // What was just opened or saved is not a change from outside.
    const QString native = FFileName.isEmpty() ? QString() : TFileSystem::NativePath(FFileName);
    // An empty name clears the watch, so a new document watches nothing.
    FWatch.SetFiles(native.isEmpty() ? QStringList() : QStringList{native});
    FWatch.Acknowledge(native);
}

void TLetterwright::FileChangedOutside()
{
    // A removed document stays as it is shown: Save writes it again.
    if (FAskingReload || FFileName.isEmpty() || !TFileSystem::FileExists(FFileName))
        return;
    // With nothing unsaved, the file is read again without asking.
    if (IsModified()) {
        // Set while the modal question is open, so that further change notices arriving meanwhile
        // return early instead of asking again.
        FAskingReload = true;
        const bool reload = AskReloadChanged(ShownPath(FFileName));
        FAskingReload = false;
        if (!reload)
            return;
    }
    // If reading fails here, a message is shown and the shown document is kept.
    OpenDocument(FFileName);
}

void TLetterwright::UpdateCaption()
{
    // The caption and the recovery follow the same flag, so both always agree about whether there
    // are unsaved changes.
    const bool modified = IsModified();
    ShowCaption(*this, QStringLiteral("Letterwright"), FFileName, modified);
    if (modified)
        FRecovery->DocumentChanged();
    else
        FRecovery->DocumentClean();
}

void TLetterwright::ShowPicture()
{
    // The bitmap's brush colour serves as the background that the picture window frames with its
    // complement.
    FImageForm->ShowPicture(SCXFrame1->Bitmap(), SCXFrame1->Bitmap().BrushColor());
}

// The first time they appear, the text window stands right of this one and the picture window
// below both, inside the screen; later the user's placement stays.
void TLetterwright::ShowWindows()
{
    // frameGeometry is only meaningful once this window is shown; while it is hidden, placement
    // waits for a later call. FPlaced may already be true when TLetterwrightPlaces restored both
    // child windows.
    if (!FPlaced && isVisible()) {
        FPlaced = true;
        const QRect screen = this->screen()->availableGeometry();
        const QRect main = frameGeometry();
        const auto place = [&screen](QWidget *window, QPoint at) {
            const QSize size = window->frameGeometry().size();
            // The max keeps the upper bound no lower than the lower bound for a window wider than
            // the screen, since std::clamp needs lo <= hi. Example: screen 0..1919, width 600, x
            // 1500 gives bound 1319, so x becomes 1319.
            at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
            at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
            window->move(at);
        };
        place(FTextForm, QPoint(main.right() + 8, main.top()));
        // The picture window goes 8 pixels below whichever of the main and text windows reaches
        // lower.
        place(FImageForm, QPoint(main.left(), std::max(main.bottom(), FTextForm->frameGeometry().bottom()) + 8));
    }
    // Both windows are shown on every call, placed or not.
    FTextForm->show();
    FImageForm->show();
}
