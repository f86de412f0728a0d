/*
 * Splits raw bytes into lines that each keep their own terminator, and joins lines back into
 * bytes.
 */
#include "textfile/TextLines.h"

namespace {

// The three terminators, shared: a line's terminator costs no allocation.
QByteArray Terminator(bool crlf, char c)
{
    static const char kTerminators[] = "\r\n\n";
    // CR LF takes the first two bytes. A lone CR takes the first byte and LF the third.
    return QByteArray::fromRawData(crlf ? kTerminators : c == '\r' ? kTerminators : kTerminators + 2, crlf ? 2 : 1);
}

} // namespace

TTextLines SplitLines(const QByteArray &bytes)
{
    TTextLines lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    qsizetype count = 0;
    // This first pass counts terminators so the list is allocated once. The count gets +1 for a
    // last line without a terminator.
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == n || bytes[i + 1] != '\n')))
            ++count;
    }
    lines.reserve(count + 1);
    qsizetype i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        const qsizetype eolLen = (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        // An empty line gets a null QByteArray rather than a zero-length slice.
        lines.append({start == i ? QByteArray() : bytes.sliced(start, i - start), Terminator(eolLen == 2, c)});
        i += eolLen;
        start = i;
    }
    // Bytes after the last terminator form a final line whose Eol is empty.
    if (start < n)
        lines.append({bytes.sliced(start), QByteArray()});
    return lines;
}

QByteArray JoinLines(const TTextLines &lines)
{
    // The total size is computed first so the output is allocated once.
    qsizetype size = 0;
    for (const TTextLine &line : lines)
        size += line.Bytes.size() + line.Eol.size();
    QByteArray out;
    out.reserve(size);
    for (const TTextLine &line : lines) {
        out += line.Bytes;
        out += line.Eol;
    }
    return out;
}
