#include "texttool/TagList.h"

#include "system/FileSystem.h"
#include "text/TextDocument.h"

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

// Spaces and every control character count as blanks.
bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

qsizetype SkipBlanks(QStringView line, qsizetype i)
{
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

// A field that starts with a quote at `i`: up to the next quote that is not doubled (or the end of
// the line when there is none). Returns the index after the closing quote.
qsizetype ReadQuoted(QStringView line, qsizetype i, QString &field)
{
    ++i;
    while (i < line.size()) {
        if (line[i] == kQuote) {
            if (i + 1 < line.size() && line[i + 1] == kQuote) {
                field.append(kQuote);
                i += 2;
                continue;
            }
            return i + 1;
        }
        field.append(line[i]);
        ++i;
    }
    return i;
}

} // namespace

QStringList TTagList::SplitFields(QStringView line)
{
    QStringList fields;
    qsizetype i = SkipBlanks(line, 0);
    while (i < line.size()) {
        QString field;
        if (line[i] == kQuote) {
            i = ReadQuoted(line, i, field);
        } else {
            const qsizetype start = i;
            while (i < line.size() && !IsBlank(line[i]) && line[i] != kComma)
                ++i;
            field = line.mid(start, i - start).toString();
        }
        fields.append(field);
        i = SkipBlanks(line, i);
        if (i < line.size() && line[i] == kComma) {
            // Only a comma that ends the line opens an empty last field; "a, " has one field.
            if (i + 1 == line.size())
                fields.append(QString());
            i = SkipBlanks(line, i + 1);
        }
    }
    return fields;
}

TTagList TTagList::ReadFile(const QString &fileName)
{
    TTagList list;
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(fileName);
    if (!bytes)
        return list;
    const QStringList lines = DecodeTextLines(*bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = SplitFields(lines[i]);
        if (fields.isEmpty()) {
            list.BlankLine = static_cast<int>(i + 1);
            break;
        }
        TTagEntry entry;
        entry.Caption = fields[0];
        entry.Wrap.headText = fields.value(1);
        entry.Wrap.tailText = fields.value(2);
        list.Entries.append(entry);
    }
    return list;
}
