/*
 * Implements the text window: a plain-text editor with a tag bar and a context menu, whose tag
 * captions and wrap texts come from "scrbTag.ini" in the given folder. Cut, paste, delete, tag
 * insert and tag wrap all go through ReplaceSelection, which takes a memento through FOriginator
 * before inserting. FUndoState records which undo applies: RichEdit1Change sets it on every text
 * change, and ReplaceSelection then overrides it with MementoUndo. Undo restores the memento after
 * a command and otherwise uses the editor's own undo. SetLines and GetLines convert between the
 * body's lines and the editor text.
 */
#include "texttool/MemoForm.h"

#include "desktop/DocumentWindow.h"
#include "desktop/FormFont.h"
#include "effects/TextFont.h"
#include "system/MessageSink.h"

#include <QAbstractUndoItem>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Clipboard text from other programs may end lines with CR LF or CR; the editor takes "\n".
QString NormalizeBreaks(QString text)
{
    // CR LF must be replaced first; replacing lone CRs first would turn each "\r\n" into "\n\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A no-op item whose only effect is to break the editor's undo history at that point.
class TUndoBarrier final : public QAbstractUndoItem {
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
TMemoForm::TMemoForm(const QString &tagFolder, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("MemoForm"));
    setWindowTitle(QStringLiteral("テキストウィンドウ"));
    setFont(FormFont(12));
    CreateControls();
    CreateActions();
    // Starts with an empty memento so that FMemento is never null; SaveUndo replaces it only with
    // a non-null one.
    FMemento = std::make_unique<TUndoTextMement>();
    FOriginator = std::make_unique<TTextOriginator>(RichEdit1);
    ReadTags(tagFolder);
    // Room for the tag bar and a page of body text; the frame comes around it.
    resize(426, 422);
}

TMemoForm::~TMemoForm() = default;

void TMemoForm::CreateControls()
{
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFont(MakeQFont(TTextFont{QStringLiteral("ＭＳ ゴシック"), -12}));
    // Without wrapping, each editor line is exactly one body line.
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus instead of inserting a tab character.
    RichEdit1->setTabChangesFocus(true);
    // The context menu is PopupMenu1 with the window's own commands, not the editor's built-in
    // menu.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    RichEdit1->installEventFilter(this);
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] { RichEdit1Change(); });
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->exec(RichEdit1->viewport()->mapToGlobal(pos)); });

    tagPanel = new QWidget(this);
    tagPanel->setObjectName(QStringLiteral("tagPanel"));
    tagPanel->setFixedHeight(41);
    decCB = new QComboBox(tagPanel);
    decCB->setObjectName(QStringLiteral("decCB"));
    decCB->setEditable(false);
    decCB->setFixedWidth(109);
    insBB = new QPushButton(QStringLiteral("挿入"), tagPanel);
    insBB->setObjectName(QStringLiteral("insBB"));
    sandBB = new QPushButton(QStringLiteral("挟み込み"), tagPanel);
    sandBB->setObjectName(QStringLiteral("sandBB"));
    connect(insBB, &QPushButton::clicked, this, [this] { insBBClick(); });
    connect(sandBB, &QPushButton::clicked, this, [this] { sandBBClick(); });

    auto *bar = new QHBoxLayout(tagPanel);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(decCB);
    bar->addWidget(insBB);
    bar->addWidget(sandBB);
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(tagPanel);
}

void TMemoForm::CreateActions()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is added both to the window and to the popup menu; key presses in the editor
    // reach it through eventFilter.
    const auto add = [this](const char *name, const QString &caption, QKeyCombination key, void (TMemoForm::*run)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(key));
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        addAction(action);
        PopupMenu1->addAction(action);
        return action;
    };
    copyAction = add("copyAction", QStringLiteral("コピー"), Qt::CTRL | Qt::Key_C, &TMemoForm::copyActionExecute);
    cutAction = add("cutAction", QStringLiteral("切り取り"), Qt::CTRL | Qt::Key_X, &TMemoForm::cutActionExecute);
    pasteAction = add("pasteAction", QStringLiteral("貼り付け"), Qt::CTRL | Qt::Key_V, &TMemoForm::pasteActionExecute);
    deleteAction = add("deleteAction", QStringLiteral("削除"), Qt::CTRL | Qt::Key_D, &TMemoForm::deleteActionExecute);
    undoAction = add("undoAction", QStringLiteral("元に戻す"), Qt::CTRL | Qt::Key_Z, &TMemoForm::undoActionExecute);
    selectAction =
        add("selectAction", QStringLiteral("すべてを選択する"), Qt::CTRL | Qt::Key_A, &TMemoForm::selectActionExecute);
    insAction = add("insAction", QStringLiteral("タグ挿入"), Qt::CTRL | Qt::Key_I, &TMemoForm::insBBClick);
    sandAction = add("sandAction", QStringLiteral("タグ挟み込み"), Qt::CTRL | Qt::Key_J, &TMemoForm::sandBBClick);
}

void TMemoForm::ReadTags(const QString &tagFolder)
{
    decCB->clear();
    FTags.clear();
    const QString fileName = QDir(tagFolder).filePath(QStringLiteral("scrbTag.ini"));
    const TTagList list = TTagList::ReadFile(fileName);
    for (const TTagEntry &entry : list.Entries) {
        decCB->addItem(entry.Caption);
        FTags.append(entry.Wrap);
    }
    // The entries before the blank line are still added, but none is preselected, so insert and
    // wrap do nothing until a tag is chosen.
    if (list.BlankLine > 0) {
        decCB->setCurrentIndex(-1);
        MessageSink()->ShowMessage(
            QStringLiteral("タグ一覧 %1 の %2 行目が空行です。それより後の行は読み込みませんでした。")
                .arg(ShownPath(fileName), QString::number(list.BlankLine)),
            QString());
    } else if (decCB->count() > 0) {
        decCB->setCurrentIndex(0);
    }
}

// QPlainTextEdit claims the standard editing keys for itself; these run the window's commands
// instead, so that each one records its undo memento.
bool TMemoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride makes the key arrive as a KeyPress instead of firing the window
    // shortcut, and the KeyPress then triggers the action exactly once. Returning true keeps the
    // editor's own handling away; keys that match no action pass through.
    if (watched == RichEdit1 && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The whole combination, modifiers included, must match: Ctrl+C finds copyAction, but
        // Ctrl+Shift+C finds nothing.
        const QKeySequence pressed(key->keyCombination());
        for (QAction *action : actions()) {
            if (action->shortcut() != pressed)
                continue;
            if (event->type() == QEvent::ShortcutOverride) {
                // Taken as a key press below, so the window's shortcut does not run it a second time.
                event->accept();
            } else {
                action->trigger();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMemoForm::SetLines(const QStringList &lines)
{
    // Every line ends with its own break; GetLines drops the one empty line that follows, so a
    // trailing empty body line survives the round trip.
    QString text;
    // Example: ["a", ""] becomes "a\n\n", which splits into ["a", "", ""] and comes back as ["a",
    // ""]. An empty list gives "", which comes back as an empty list.
    for (const QString &line : lines)
        text += line + u'\n';
    RichEdit1->setPlainText(text);
}

QStringList TMemoForm::GetLines() const
{
    const QString text = TTextOriginator::PlainText(*RichEdit1);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

qsizetype TMemoForm::TextLength() const
{
    // characterCount includes the document's final paragraph separator, so an empty editor gives
    // 0.
    return RichEdit1->document()->characterCount() - 1;
}

void TMemoForm::SaveUndo(const QString &newText)
{
    // When CreateMemento returns null, the previous memento stays in place.
    if (std::unique_ptr<TUndoTextMement> m = FOriginator->CreateMemento(newText))
        FMemento = std::move(m);
}

QString TMemoForm::SelectedText() const
{
    const QTextCursor cursor = RichEdit1->textCursor();
    // With no selection, start equals end and the result is empty.
    const int start = cursor.selectionStart();
    return TTextOriginator::PlainText(*RichEdit1).mid(start, cursor.selectionEnd() - start);
}

const TWrapText *TMemoForm::SelectedTag() const
{
    const int index = decCB->currentIndex();
    // An index of -1, meaning no tag chosen, and any index past the stored tags both give null.
    return index >= 0 && index < FTags.size() ? &FTags[index] : nullptr;
}

void TMemoForm::ReplaceSelection(const QString &newText)
{
    // The memento is taken before the insertion, so it still sees the text as it was.
    SaveUndo(newText);
    QTextCursor cursor = RichEdit1->textCursor();
    cursor.beginEditBlock();
    cursor.insertText(newText);
    // The editor's own undo merges typing into an insertion that ends just before it; the barrier
    // closing this block keeps the next typed letters a change of their own.
    RichEdit1->document()->appendUndoItem(new TUndoBarrier);
    cursor.endEditBlock();
    // Puts the caret after the inserted text.
    RichEdit1->setTextCursor(cursor);
    // Set after the insertion because the textChanged it fires has just set EditUndo.
    FUndoState = MementoUndo;
}

void TMemoForm::copyActionExecute()
{
    const QString selected = SelectedText();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void TMemoForm::cutActionExecute()
{
    copyActionExecute();
    // Without a selection nothing is copied, but an empty replacement still runs and records a
    // memento.
    ReplaceSelection(QString());
}

void TMemoForm::pasteActionExecute()
{
    const QString text = NormalizeBreaks(QApplication::clipboard()->text());
    // An empty clipboard would otherwise just delete the selection.
    if (!text.isEmpty())
        ReplaceSelection(text);
}

void TMemoForm::deleteActionExecute()
{
    ReplaceSelection(QString());
}

void TMemoForm::undoActionExecute()
{
    if (FUndoState == MementoUndo) {
        // The editor is not repainted while Restore changes its text.
        RichEdit1->setUpdatesEnabled(false);
        const std::unique_ptr<TUndoTextMement> redo = FOriginator->Restore(*FMemento);
        RichEdit1->setUpdatesEnabled(true);
        // FMemento takes what Restore returns, and the state goes back to MementoUndo after the
        // restore's own text change has altered it, so the next undo goes through the memento
        // again.
        if (redo)
            FMemento->CopyFrom(*redo);
        FUndoState = MementoUndo;
    } else if (RichEdit1->document()->isUndoAvailable()) {
        RichEdit1->undo();
    }
}

void TMemoForm::selectActionExecute()
{
    RichEdit1->selectAll();
}

void TMemoForm::insBBClick()
{
    if (const TWrapText *tag = SelectedTag()) {
        // Any selected text is replaced by the bare pair: head "<b>" and tail "</b>" give
        // "<b></b>", and the caret then moves back 4 places.
        ReplaceSelection(tag->headText + tag->tailText);
        // The caret stands between the two tags, where the text they enclose is typed.
        QTextCursor cursor = RichEdit1->textCursor();
        cursor.setPosition(cursor.position() - static_cast<int>(tag->tailText.size()));
        RichEdit1->setTextCursor(cursor);
    }
    RichEdit1->setFocus();
}

void TMemoForm::sandBBClick()
{
    if (const TWrapText *tag = SelectedTag())
        ReplaceSelection(tag->headText + SelectedText() + tag->tailText);
    RichEdit1->setFocus();
}

void TMemoForm::RichEdit1Change()
{
    // Runs on every text change, including those made by ReplaceSelection and Restore, whose
    // callers set the state again afterwards.
    FUndoState = RichEdit1->document()->isUndoAvailable() ? EditUndo : NothingToUndo;
}
