#pragma once
// A text file as a list of lines that keeps every byte: the line's own bytes (CP932, possibly
// invalid) and the terminator it had (CR LF, LF, CR, or none on the last line). Joining the lines
// gives back the file exactly.

#include <QByteArray>
#include <QList>

struct TTextLine {
    QByteArray Bytes;
    QByteArray Eol;

    bool operator==(const TTextLine &) const = default;
};

using TTextLines = QList<TTextLine>;

// Splits at CR LF, LF and a lone CR. CP932 trail bytes are never CR or LF, so splitting bytes is
// safe. An empty input gives no lines; a final terminator does not open an empty last line.
TTextLines SplitLines(const QByteArray &bytes);

QByteArray JoinLines(const TTextLines &lines);

// The terminator new lines get: files are written for Windows.
inline QByteArray WindowsEol() { return QByteArrayLiteral("\r\n"); }
