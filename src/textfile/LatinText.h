#pragma once
// Text rules shared by every reader of the system's files: blanks are spaces and control
// characters (codes up to 32), and case-insensitive comparisons fold the Latin letters A to Z only,
// so a double-byte character is never folded.

#include <QString>
#include <QStringView>

inline bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

inline QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The value of an ASCII hexadecimal digit, or -1.
inline int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

inline char16_t LowerLatin(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

inline QString LowerLatin(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = QChar(LowerLatin(c.unicode()));
    return out;
}

inline bool SameTextLatin(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (LowerLatin(a[i].unicode()) != LowerLatin(b[i].unicode()))
            return false;
    }
    return true;
}
