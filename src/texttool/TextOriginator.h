#pragma once
// The text window's one-step undo: a record of one replacement (where, what was there, how long
// the new text is) and the originator that makes such records from the edit control's selection
// and applies them. Applying a record returns the record that undoes it, so undo and redo
// alternate. Positions and lengths are QString indices into the edit control's text, lines joined
// with "\n".

#include <QString>

#include <cstdint>
#include <memory>

class QPlainTextEdit;

struct TUndoTextMement {
    std::int32_t NewLength = 0; // length of the text that replaced the range
    QString OldText;            // what the range held before
    std::int32_t Position = 0;  // start of the range

    void CopyFrom(const TUndoTextMement &other);
};

class TTextOriginator {
public:
    explicit TTextOriginator(QPlainTextEdit *edit = nullptr);

    // The record for replacing the current selection by `newText`; null when no edit is bound.
    std::unique_ptr<TUndoTextMement> CreateMemento(const QString &newText) const;

    // Puts m.OldText back in place of the m.NewLength characters at m.Position and the caret at
    // m.Position; returns the record that undoes this. Null when no edit is bound.
    std::unique_ptr<TUndoTextMement> Restore(const TUndoTextMement &m);

    // The edit control's whole text with "\n" between lines (the text positions refer to).
    static QString PlainText(const QPlainTextEdit &edit);

private:
    QPlainTextEdit *FEdit; // not owned
};
