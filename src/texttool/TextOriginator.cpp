#include "texttool/TextOriginator.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

void TUndoTextMement::CopyFrom(const TUndoTextMement &other)
{
    NewLength = other.NewLength;
    OldText = other.OldText;
    Position = other.Position;
}

TTextOriginator::TTextOriginator(QPlainTextEdit *edit) : FEdit(edit)
{
}

QString TTextOriginator::PlainText(const QPlainTextEdit &edit)
{
    // Raw text keeps every character (toPlainText turns no-break spaces into spaces); block and
    // line separators each stand for one position, as "\n" does.
    QString text = edit.document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

std::unique_ptr<TUndoTextMement> TTextOriginator::CreateMemento(const QString &newText) const
{
    if (!FEdit)
        return nullptr;
    const QTextCursor cursor = FEdit->textCursor();
    const int start = cursor.selectionStart();
    auto m = std::make_unique<TUndoTextMement>();
    m->Position = start;
    m->OldText = PlainText(*FEdit).mid(start, cursor.selectionEnd() - start);
    m->NewLength = static_cast<std::int32_t>(newText.size());
    return m;
}

std::unique_ptr<TUndoTextMement> TTextOriginator::Restore(const TUndoTextMement &m)
{
    if (!FEdit)
        return nullptr;
    QString text = PlainText(*FEdit);
    // A record only ever applies to the text it was made for; clamping keeps a stale one harmless.
    const qsizetype position = std::clamp<qsizetype>(m.Position, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(m.NewLength, 0, text.size() - position);

    auto undo = std::make_unique<TUndoTextMement>();
    undo->Position = static_cast<std::int32_t>(position);
    undo->OldText = text.mid(position, length);
    undo->NewLength = static_cast<std::int32_t>(m.OldText.size());

    text.replace(position, length, m.OldText);
    FEdit->setPlainText(text);
    QTextCursor cursor = FEdit->textCursor();
    cursor.setPosition(static_cast<int>(position));
    FEdit->setTextCursor(cursor);
    FEdit->ensureCursorVisible();
    return undo;
}
