/*
 * Keeps an INI file as its original lines so saving reproduces every untouched byte: lines before
 * the first header form the preamble, and each section is its header line plus the lines after it.
 * A hash from folded section name to the first section of that name serves every lookup; later
 * sections and keys of the same name stay in the file but are neither read nor written. Writes
 * edit the first match in place or append, and the index is rebuilt wherever section positions
 * shift. The free ReorderSections reorders raw lines the same way.
 */
#include "platform/IniDocument.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/LatinText.h"

namespace {

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool HasOuterBlanks(const QString &text)
{
    return !text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// Refuses names that would not read back as themselves: writing one would add a line that later
// writes of the same key never find, so the file would grow by a line on every save.
bool CheckNames(const QString &section, const QString &key, const QString &value, QString *error)
{
    QString problem;
    // Line breaks are checked first in all three strings. Past that the value is unrestricted and
    // an empty section name passes, while a key must not be empty.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        problem = QStringLiteral("A line break cannot be written into an INI file.");
    else if (HasOuterBlanks(section))
        problem = QStringLiteral("The section name \"%1\" begins or ends with a blank.").arg(section);
    else if (key.isEmpty() || HasOuterBlanks(key) || key.contains(QLatin1Char('=')) ||
             key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')))
        problem = QStringLiteral("\"%1\" cannot be used as a key name.").arg(key);
    if (problem.isEmpty())
        return true;
    if (error)
        *error = problem;
    return false;
}

// Keeps the first index of a name: later duplicates are neither read nor written.
void IndexFirst(QHash<QString, qsizetype> &index, const QString &folded, qsizetype at)
{
    if (!index.contains(folded))
        index.insert(folded, at);
}

std::optional<QByteArray> EncodeText(const QString &text, QString *error)
{
    // ASCII is the same in CP932; the codec is only needed beyond it.
    for (const QChar c : text) {
        // Text holding any character at or above 0x80 goes through the codec; otherwise toLatin1
        // gives the ASCII bytes unchanged.
        if (c.unicode() >= 0x80)
            return TCp932::Encode(text, error);
    }
    return text.toLatin1();
}

// A file that ended without a line break leaves its last line with an empty Eol. ToLines joins
// each line's bytes and Eol, so a line appended after it would otherwise fuse with it.
void EnsureEol(TIniLine &line)
{
    if (line.Eol.isEmpty())
        line.Eol = WindowsEol();
}

TIniLine MakeLine(const QString &text, QByteArray bytes)
{
    return TIniLine::FromText(text, std::move(bytes), WindowsEol());
}

} // namespace

TIniDocument TIniDocument::FromBytes(const QByteArray &bytes)
{
    return FromLines(SplitLines(bytes));
}

TIniDocument TIniDocument::FromLines(const TTextLines &lines)
{
    TIniDocument doc;
    for (const TTextLine &raw : lines)
        doc.AppendLine(TIniLine::FromBytes(raw.Bytes, raw.Eol));
    return doc;
}

// A header opens a new section, indexed only if its name has not been seen. Other lines go to the
// preamble until the first header, then to the last section.
void TIniDocument::AppendLine(const TIniLine &line)
{
    if (line.IsHeader()) {
        IndexFirst(FFirstSection, line.FoldedName, qsizetype(FSections.size()));
        FSections.push_back(TSection{{line}});
    } else if (FSections.empty()) {
        FPreamble.append(line);
    } else {
        FSections.back().Lines.append(line);
    }
}

// The document is reset first, so a failed read leaves it empty. A missing file is no error and
// loads as an empty document.
bool TIniDocument::Load(const QString &logicalPath, QString *error)
{
    *this = TIniDocument();
    if (!TFileSystem::Exists(logicalPath))
        return true;
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(logicalPath, error);
    if (!bytes)
        return false;
    *this = FromBytes(*bytes);
    return true;
}

bool TIniDocument::Save(const QString &logicalPath, QString *error) const
{
    return TFileSystem::WriteFileAtomic(logicalPath, ToBytes(), error);
}

// Each line goes out as its stored bytes and line ending, so unchanged lines come out byte for
// byte.
TTextLines TIniDocument::ToLines() const
{
    TTextLines out;
    for (const TIniLine &line : FPreamble)
        out.append({line.Bytes, line.Eol});
    for (const TSection &section : FSections) {
        for (const TIniLine &line : section.Lines)
            out.append({line.Bytes, line.Eol});
    }
    return out;
}

QByteArray TIniDocument::ToBytes() const
{
    return JoinLines(ToLines());
}

// Looked up by the lower-cased name. The pointer is into FSections, so it lasts only until
// sections are added or erased.
const TIniDocument::TSection *TIniDocument::FindSection(QStringView section) const
{
    const auto it = FFirstSection.constFind(LowerLatin(section));
    return it == FFirstSection.constEnd() ? nullptr : &FSections[size_t(*it)];
}

TIniDocument::TSection *TIniDocument::FindSection(QStringView section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

// Index 0 is the section's header, so the search starts at 1. The first matching key wins; -1
// means none.
qsizetype TIniDocument::FindKey(const TSection &section, QStringView key)
{
    // Folded names are lower case already, so comparing folds only the key, without a copy.
    for (qsizetype i = 1; i < section.Lines.size(); ++i) {
        const TIniLine &line = section.Lines[i];
        if (line.IsKey() && SameTextLatin(line.FoldedName, key))
            return i;
    }
    return -1;
}

const TIniLine *TIniDocument::FindValue(QStringView section, QStringView key) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return nullptr;
    const qsizetype i = FindKey(*s, key);
    return i < 0 ? nullptr : &s->Lines[i];
}

// Every section holds at least its header, so back() finds a line; the result is null only for a
// document with no lines.
TIniLine *TIniDocument::LastLine()
{
    if (!FSections.empty())
        return &FSections.back().Lines.back();
    return FPreamble.isEmpty() ? nullptr : &FPreamble.back();
}

// Needed after erasing or reordering, since indices into FSections shift; the first section of
// each name is indexed again.
void TIniDocument::RebuildIndex()
{
    FFirstSection.clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        IndexFirst(FFirstSection, FSections[i].Lines.front().FoldedName, qsizetype(i));
}

// Lists each name once, in file order, with the spelling of its first header; a later header of
// the same name is skipped because the index does not point at it.
QStringList TIniDocument::Sections() const
{
    QStringList names;
    for (size_t i = 0; i < FSections.size(); ++i) {
        const TIniLine &header = FSections[i].Lines.front();
        if (FFirstSection.value(header.FoldedName) == qsizetype(i))
            names.append(header.Name);
    }
    return names;
}

// Only the first section of the name is read, and each folded key appears once, with the spelling
// of its first line.
QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList names;
    const TSection *s = FindSection(section);
    if (!s)
        return names;
    QSet<QString> seen;
    for (const TIniLine &line : s->Lines) {
        if (!line.IsKey() || seen.contains(line.FoldedName))
            continue;
        seen.insert(line.FoldedName);
        names.append(line.Name);
    }
    return names;
}

bool TIniDocument::SectionExists(QStringView section) const
{
    return FindSection(section) != nullptr;
}

bool TIniDocument::ValueExists(QStringView section, QStringView key) const
{
    return FindValue(section, key) != nullptr;
}

QString TIniDocument::ReadString(QStringView section, QStringView key, const QString &defaultValue) const
{
    const TIniLine *line = FindValue(section, key);
    return line ? line->Value : defaultValue;
}

// A missing key or a value ParseIniInteger rejects gives defaultValue.
int TIniDocument::ReadInteger(QStringView section, QStringView key, int defaultValue) const
{
    const TIniLine *line = FindValue(section, key);
    if (!line)
        return defaultValue;
    return ParseIniInteger(line->Value).value_or(defaultValue);
}

// Any non-zero integer is true; the default goes through ReadInteger as 1 or 0.
bool TIniDocument::ReadBool(QStringView section, QStringView key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniDocument::WriteString(const QString &section, const QString &key, const QString &value, QString *error)
{
    if (!CheckNames(section, key, value, error))
        return false;
    const QString text = key + QLatin1Char('=') + value;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    // Header and line are both encoded before anything changes, even when the section exists and
    // the header goes unused, so a failed check or encoding leaves the document as it was.
    const std::optional<QByteArray> headerBytes = EncodeText(header, error);
    const std::optional<QByteArray> bytes = headerBytes ? EncodeText(text, error) : std::nullopt;
    if (!bytes)
        return false;

    if (TSection *s = FindSection(section)) {
        const qsizetype at = FindKey(*s, key);
        if (at >= 0) {
            TIniLine &line = s->Lines[at];
            // An existing key is rewritten where it stands, keeping its line ending.
            line = TIniLine::FromText(text, *bytes, line.Eol);
            return true;
        }
        // A new key goes after the section's last non-blank line, so the blank lines before the
        // next section stay after it. With header, a=1, blank, blank, last stops at 1 and the key
        // goes in at 2; the loop never passes the header at 0.
        qsizetype last = s->Lines.size() - 1;
        while (last > 0 && s->Lines[last].Kind == TIniLine::TKind::Blank)
            --last;
        // That line may be the file's last one, lacking a line ending.
        EnsureEol(s->Lines[last]);
        s->Lines.insert(last + 1, MakeLine(text, *bytes));
        return true;
    }

    // A new section is appended after the preamble or the last section. Its name was not found, so
    // inserting it into the index overwrites nothing.
    if (TIniLine *last = LastLine())
        EnsureEol(*last);
    TSection added;
    added.Lines.append(MakeLine(header, *headerBytes));
    added.Lines.append(MakeLine(text, *bytes));
    FFirstSection.insert(added.Lines.front().FoldedName, qsizetype(FSections.size()));
    FSections.push_back(std::move(added));
    return true;
}

bool TIniDocument::WriteInteger(const QString &section, const QString &key, int value, QString *error)
{
    return WriteString(section, key, QString::number(value), error);
}

bool TIniDocument::WriteBool(const QString &section, const QString &key, bool value, QString *error)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), error);
}

// Removes only the first line of the key; a later duplicate in the section then becomes the one
// read.
bool TIniDocument::DeleteKey(const QString &section, const QString &key)
{
    TSection *s = FindSection(section);
    if (!s)
        return false;
    const qsizetype at = FindKey(*s, key);
    if (at < 0)
        return false;
    s->Lines.removeAt(at);
    return true;
}

// Erases only the first section of the name; after RebuildIndex a later section of that name, if
// any, becomes the one read and written.
bool TIniDocument::EraseSection(const QString &section)
{
    const auto it = FFirstSection.constFind(LowerLatin(section));
    if (it == FFirstSection.constEnd())
        return false;
    FSections.erase(FSections.begin() + *it);
    RebuildIndex();
    return true;
}

// Keeps only the named sections, in the order given. The preamble, sections not named, names not
// present and repeated names are dropped. Each kept section gets a line ending on its last line
// before the next is appended.
void TIniDocument::ReorderSections(const QStringList &names)
{
    std::vector<TSection> ordered;
    std::vector<bool> taken(FSections.size(), false);
    for (const QString &name : names) {
        const auto it = FFirstSection.constFind(LowerLatin(name));
        if (it == FFirstSection.constEnd() || taken[size_t(*it)])
            continue;
        taken[size_t(*it)] = true;
        if (!ordered.empty())
            EnsureEol(ordered.back().Lines.back());
        ordered.push_back(std::move(FSections[size_t(*it)]));
    }
    FPreamble.clear();
    FSections = std::move(ordered);
    RebuildIndex();
}

// Does the member reorder on raw lines without building a document. headers holds the line index
// of every header plus lines.size() as an end marker, so section k spans headers[k] .. headers[k +
// 1] - 1.
TTextLines ReorderSections(const TTextLines &lines, const QStringList &names)
{
    // Where each section starts and ends, and the first header of each name.
    QList<qsizetype> headers;
    QHash<QString, qsizetype> first; // folded name -> index into headers
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the header test and the folded name are needed, so no line ending is passed.
        const TIniLine line = TIniLine::FromBytes(lines[i].Bytes, QByteArray());
        if (!line.IsHeader())
            continue;
        IndexFirst(first, line.FoldedName, headers.size());
        headers.append(i);
    }
    headers.append(lines.size());

    TTextLines out;
    // Indexed like headers; a name whose first section was already copied is skipped.
    QList<bool> taken(headers.size(), false);
    for (const QString &name : names) {
        const auto it = first.constFind(LowerLatin(name));
        if (it == first.constEnd() || taken[*it])
            continue;
        taken[*it] = true;
        // out holds copies, so the given lines keep their empty line ending.
        if (!out.isEmpty() && out.back().Eol.isEmpty())
            out.back().Eol = WindowsEol();
        for (qsizetype i = headers[*it]; i < headers[*it + 1]; ++i)
            out.append(lines[i]);
    }
    return out;
}
