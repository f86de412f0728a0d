/*
 * Checks part names before they are used. The cheap checks run first: empty, the reserved section
 * name (Latin letters in any case), then any character below 32. Only after the whole name fails
 * to encode in CP932 is it scanned character by character to name the culprit.
 */
#include "composer/model/PartName.h"

#include "textfile/Cp932.h"
#include "textfile/LatinText.h"

#include <algorithm>

QString TrimmedPartName(QStringView name)
{
    return TrimBlanks(name).toString();
}

QString PartNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("名前を入力してください");
    if (SameTextLatin(name, u"init"))
        return QStringLiteral("利用できない名前です");
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 32; }))
        return QStringLiteral("改行やタブは名前に使えません");
    if (TCp932::Encode(name))
        return QString();
    // The reason names the first character that cannot be written.
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is taken as one character so the message names it whole. A high
        // surrogate at the very end is taken alone.
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        if (!TCp932::Encode(character))
            return QStringLiteral("「%1」は保存できない文字です").arg(character);
        i += length;
    }
    // Reached when each character encodes on its own but the whole name does not.
    return QStringLiteral("保存できない文字があります");
}
