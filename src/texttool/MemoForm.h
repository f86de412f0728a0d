#pragma once
// The text window: the document's body in a plain-text editor, with a bar that inserts ready-made
// tags from the tag list or wraps the selection in them. Its one-step undo covers the tag commands
// and the clipboard and delete commands; typing is undone by the editor's own undo, and typing
// after a command hands undo back to it.

#include "texttool/TagList.h"
#include "texttool/TextOriginator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TMemoForm : public QWidget {
public:
    // Reads "scrbTag.ini" from `tagFolder`. A blank line in it stops the reading with a message.
    explicit TMemoForm(const QString &tagFolder, QWidget *parent = nullptr);
    ~TMemoForm() override;

    void SetLines(const QStringList &lines);
    QStringList GetLines() const;
    // Characters of the whole text, line breaks included.
    qsizetype TextLength() const;
    void SaveUndo(const QString &newText);

    // Commands (each also a pop-up menu item with its shortcut).
    void copyActionExecute();
    void cutActionExecute();
    void pasteActionExecute();
    void deleteActionExecute();
    void undoActionExecute();
    void selectActionExecute();
    void insBBClick();
    void sandBBClick();
    void RichEdit1Change();

    QPlainTextEdit *RichEdit1;
    QWidget *tagPanel;
    QComboBox *decCB;
    QPushButton *insBB;
    QPushButton *sandBB;
    QMenu *PopupMenu1;
    QAction *copyAction;
    QAction *cutAction;
    QAction *pasteAction;
    QAction *deleteAction;
    QAction *undoAction;
    QAction *selectAction;
    QAction *insAction;
    QAction *sandAction;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum { NothingToUndo = 0, EditUndo = 1, MementoUndo = 3 };

    void CreateControls();
    void CreateActions();
    void ReadTags(const QString &tagFolder);
    const TWrapText *SelectedTag() const;
    QString SelectedText() const;
    // Records the undo memento, replaces the selection and hands undo to the memento.
    void ReplaceSelection(const QString &newText);

    std::unique_ptr<TTextOriginator> FOriginator;
    std::unique_ptr<TUndoTextMement> FMemento;
    int FUndoState = NothingToUndo;
    QList<TWrapText> FTags; // one per entry of decCB
};
