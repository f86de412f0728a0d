#include "textfile/TextLines.h"

TTextLines SplitLines(const QByteArray &bytes)
{
    TTextLines lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        const qsizetype eolLen = (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        lines.append({bytes.sliced(start, i - start), bytes.sliced(i, eolLen)});
        i += eolLen;
        start = i;
    }
    if (start < n)
        lines.append({bytes.sliced(start), QByteArray()});
    return lines;
}

QByteArray JoinLines(const TTextLines &lines)
{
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
