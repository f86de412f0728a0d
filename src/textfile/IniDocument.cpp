/*
 * Holds a settings file as its loaded bytes plus a table of line records, so lines that are never
 * edited save back byte for byte. A record points either into the loaded bytes and text, or into a
 * slot of lines made by writes; the preamble and each section are ranges of records. Section and
 * key lookups fold names with LowerLatin, and the first section or key of a name wins. Before a
 * range grows or shrinks, it is copied to the end of the record table so that no other range
 * shifts. Records left behind are counted and compacted away once they are at least as many as the
 * live ones.
 */
#include "textfile/IniDocument.h"

#include "system/FileSystem.h"
#include "textfile/Cp932.h"
#include "textfile/LatinText.h"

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
    // Only the first problem found is reported. The value is checked only for line breaks, while
    // keys must be non-empty, carry no outer blanks or '=', and not open with '[' or ';'.
    QString problem;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        problem = QStringLiteral("設定ファイルには改行を含む名前や値を書き込めません。");
    else if (HasOuterBlanks(section))
        problem = QStringLiteral("セクション名「%1」の先頭か末尾に空白があります。").arg(section);
    else if (key.isEmpty() || HasOuterBlanks(key) || key.contains(QLatin1Char('=')) ||
             key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')))
        problem = QStringLiteral("「%1」はキー名に使えません。").arg(key);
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
        if (c.unicode() >= 0x80)
            return TCp932::Encode(text, error);
    }
    // Every character here is below 0x80, so Latin-1 bytes are the CP932 bytes.
    return text.toLatin1();
}

// EncodeText would succeed; nothing is built for ASCII.
bool Encodable(const QString &text, QString *error)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return TCp932::Encode(text, error).has_value();
    }
    return true;
}

} // namespace

// The document is reset first. A missing file gives an empty document and success, and a failed
// read leaves it empty, with `error` filled by ReadFile.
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

// Each record is split into its content bytes and its line-end bytes. Only the preamble and the
// sections' ranges are walked, in that order, so records left unused by moves never appear.
TTextLines TIniDocument::ToLines() const
{
    TTextLines out;
    out.reserve(qsizetype(FPreamble.Count) + qsizetype(FSections.size()));
    const auto add = [&](const TRange &range) {
        for (quint32 i = 0; i < range.Count; ++i) {
            const TLine &line = FLines[range.First + i];
            const QByteArrayView raw = RawOf(line);
            out.append({raw.first(line.ByteLength).toByteArray(), raw.sliced(line.ByteLength).toByteArray()});
        }
    };
    add(FPreamble);
    for (const TRange &section : FSections)
        add(section);
    return out;
}

// The size is summed first so the output is allocated once. The bytes are then concatenated in
// range order, exactly as ToLines orders them.
QByteArray TIniDocument::ToBytes() const
{
    const auto sizeOf = [this](const TRange &range) {
        qsizetype size = 0;
        for (quint32 i = 0; i < range.Count; ++i)
            size += FLines[range.First + i].ByteLength + FLines[range.First + i].EolLength;
        return size;
    };
    qsizetype size = sizeOf(FPreamble);
    for (const TRange &section : FSections)
        size += sizeOf(section);
    QByteArray out;
    out.reserve(size);
    const auto add = [&](const TRange &range) {
        for (quint32 i = 0; i < range.Count; ++i)
            out.append(RawOf(FLines[range.First + i]));
    };
    add(FPreamble);
    for (const TRange &section : FSections)
        add(section);
    return out;
}

// For a written line, Start is a slot index into FWritten; for a loaded line, it is an offset into
// the loaded text and bytes.
QStringView TIniDocument::TextOf(const TLine &line) const
{
    if (line.Written)
        return FWritten[line.Start].Text;
    return QStringView(FText).sliced(qsizetype(line.Start), line.TextLength);
}

QStringView TIniDocument::NameOf(const TLine &line) const
{
    const QStringView text = TextOf(line);
    return TIniLine::Parse(text).Name(text);
}

QStringView TIniDocument::ValueOf(const TLine &line) const
{
    const QStringView text = TextOf(line);
    return TIniLine::Parse(text).Value(text);
}

QByteArrayView TIniDocument::RawOf(const TLine &line) const
{
    if (line.Written)
        return FWritten[line.Start].Bytes;
    return QByteArrayView(FBytes).sliced(qsizetype(line.Start), line.ByteLength + line.EolLength);
}

TIniDocument::TLine TIniDocument::MakeLine(const QString &text, const QByteArray &bytes, QByteArrayView eol)
{
    TWrittenLine written;
    written.Bytes.reserve(bytes.size() + eol.size());
    written.Bytes.append(bytes).append(eol);
    written.Text = text;
    TLine line{};
    line.Kind = quint64(TIniLine::Parse(text).Kind);
    line.Written = 1;
    line.ByteLength = quint32(bytes.size());
    line.EolLength = quint64(eol.size());
    line.TextLength = quint32(text.size());
    // Freed slots are reused last-freed first before FWritten grows.
    if (FFreeWritten.empty()) {
        line.Start = FWritten.size();
        FWritten.push_back(std::move(written));
    } else {
        line.Start = FFreeWritten.back();
        FFreeWritten.pop_back();
        FWritten[line.Start] = std::move(written);
    }
    return line;
}

// The slot is emptied and queued for reuse. The record still names it, so the caller must
// overwrite or drop that record.
void TIniDocument::Release(const TLine &line)
{
    if (!line.Written)
        return;
    FWritten[line.Start] = TWrittenLine();
    FFreeWritten.push_back(quint32(line.Start));
}

// The range's records stay in FLines and are only counted as unused; the caller drops the range
// itself.
void TIniDocument::ReleaseRange(const TRange &range)
{
    for (quint32 i = 0; i < range.Count; ++i)
        Release(FLines[range.First + i]);
    FUnused += range.Count;
}

// Called before a line is appended after `line`, so that a file ending without a line end does not
// join the new line to its last one. A loaded line is first copied into its own written slot,
// because its bytes live in the shared loaded buffer.
void TIniDocument::EnsureEol(TLine &line)
{
    if (line.EolLength > 0)
        return;
    if (!line.Written) {
        const QByteArrayView raw = RawOf(line);
        line = MakeLine(TextOf(line).toString(), raw.toByteArray(), QByteArrayView());
    }
    FWritten[line.Start].Bytes.append(WindowsEol());
    line.EolLength = quint64(WindowsEol().size());
}

// When the range already ends the table, inserting into it shifts no other range.
void TIniDocument::MakeLast(TRange &range)
{
    if (range.First + range.Count == FLines.size())
        return;
    const quint32 first = quint32(FLines.size());
    // Reserving up front keeps FLines from reallocating while it copies its own elements, and the
    // extra place covers InsertLine's insert. The old copies are counted unused but not released,
    // since the new copies share their written slots.
    FLines.reserve(FLines.size() + range.Count + 1);
    for (quint32 i = 0; i < range.Count; ++i)
        FLines.push_back(FLines[range.First + i]);
    FUnused += range.Count;
    range.First = first;
}

// `at` is a position within the range. `range` must be the stored range (FPreamble or an FSections
// element), because Compact re-bases only those.
void TIniDocument::InsertLine(TRange &range, qsizetype at, TLine line)
{
    MakeLast(range);
    FLines.insert(FLines.begin() + range.First + at, line);
    ++range.Count;
    Compact();
}

// The record is erased, not left behind, so FUnused does not grow.
void TIniDocument::RemoveLine(TRange &range, qsizetype at)
{
    MakeLast(range);
    Release(FLines[range.First + at]);
    FLines.erase(FLines.begin() + range.First + at);
    --range.Count;
    Compact();
}

// Compacts only when at least 1024 records are unused and they are at least as many as the live
// ones. For example, 1200 unused of 3000 is left alone, while 2000 unused of 3000 compacts the
// table to 1000 records in file order.
void TIniDocument::Compact()
{
    const qsizetype used = qsizetype(FLines.size()) - FUnused;
    if (FUnused < 1024 || FUnused < used)
        return;
    std::vector<TLine> lines;
    lines.reserve(size_t(used));
    const auto move = [&](TRange &range) {
        const auto first = quint32(lines.size());
        lines.insert(lines.end(), FLines.begin() + range.First, FLines.begin() + range.First + range.Count);
        range.First = first;
    };
    move(FPreamble);
    for (TRange &section : FSections)
        move(section);
    FLines = std::move(lines);
    FUnused = 0;
}

QString TIniDocument::FoldedName(const TRange &section) const
{
    return LowerLatin(NameOf(FLines[section.First]));
}

// Returns the first section of that folded name. The pointer goes stale once FSections is pushed
// to or erased from.
const TIniDocument::TRange *TIniDocument::FindSection(QStringView section) const
{
    const auto it = FFirstSection.constFind(LowerLatin(section));
    return it == FFirstSection.constEnd() ? nullptr : &FSections[size_t(*it)];
}

TIniDocument::TRange *TIniDocument::FindSection(QStringView section)
{
    return const_cast<TRange *>(std::as_const(*this).FindSection(section));
}

qsizetype TIniDocument::FindKey(const TRange &section, QStringView key) const
{
    // Starts at 1 to skip the header and returns the first Key line whose name matches, as an
    // index within the range. The length test spares the comparison for most lines.
    for (quint32 i = 1; i < section.Count; ++i) {
        const TLine &line = FLines[section.First + i];
        if (TIniLine::TKind(line.Kind) != TIniLine::TKind::Key)
            continue;
        const QStringView text = TextOf(line);
        const TIniLine syntax = TIniLine::Parse(text);
        if (syntax.NameLength == key.size() && SameTextLatin(syntax.Name(text), key))
            return i;
    }
    return -1;
}

const TIniDocument::TLine *TIniDocument::FindValue(QStringView section, QStringView key) const
{
    return Section(section).Find(key);
}

// Returns the file's final record: the last section's last line, otherwise the preamble's last
// line, or null when the document has no lines.
TIniDocument::TLine *TIniDocument::LastLine()
{
    if (!FSections.empty())
        return &FLines[FSections.back().First + FSections.back().Count - 1];
    return FPreamble.Count == 0 ? nullptr : &FLines[FPreamble.First + FPreamble.Count - 1];
}

// Needed after sections are erased or reordered, since their indices shift. The first section of
// each name keeps winning.
void TIniDocument::RebuildIndex()
{
    FFirstSection.clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        IndexFirst(FFirstSection, FoldedName(FSections[i]), qsizetype(i));
}

QStringList TIniDocument::Sections() const
{
    QStringList names;
    // Lists only the section that lookups reach for each folded name, spelled as in its header.
    for (size_t i = 0; i < FSections.size(); ++i) {
        if (FFirstSection.value(FoldedName(FSections[i])) == qsizetype(i))
            names.append(NameOf(FLines[FSections[i].First]).toString());
    }
    return names;
}

QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList names;
    const TRange *s = FindSection(section);
    if (!s)
        return names;
    QSet<QString> seen;
    // Keeps the first spelling of each folded key name, so a duplicate key shows once.
    for (quint32 i = 0; i < s->Count; ++i) {
        const TLine &line = FLines[s->First + i];
        if (TIniLine::TKind(line.Kind) != TIniLine::TKind::Key)
            continue;
        const QStringView name = NameOf(line);
        const QString folded = LowerLatin(name);
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        names.append(name.toString());
    }
    return names;
}

// A missing section gives a view with no range, and its reads then return their defaults.
TIniDocument::TSectionView TIniDocument::Section(QStringView section) const
{
    return TSectionView(*this, FindSection(section));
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
    return Section(section).ReadString(key, defaultValue);
}

int TIniDocument::ReadInteger(QStringView section, QStringView key, int defaultValue) const
{
    return Section(section).ReadInteger(key, defaultValue);
}

bool TIniDocument::ReadBool(QStringView section, QStringView key, bool defaultValue) const
{
    return Section(section).ReadBool(key, defaultValue);
}

const TIniDocument::TLine *TIniDocument::TSectionView::Find(QStringView key) const
{
    if (!FSection)
        return nullptr;
    const qsizetype at = FDoc->FindKey(*FSection, key);
    return at < 0 ? nullptr : &FDoc->FLines[FSection->First + at];
}

QString TIniDocument::TSectionView::ReadString(QStringView key, const QString &defaultValue) const
{
    const TLine *line = Find(key);
    return line ? FDoc->ValueOf(*line).toString() : defaultValue;
}

int TIniDocument::TSectionView::ReadInteger(QStringView key, int defaultValue) const
{
    const TLine *line = Find(key);
    if (!line)
        return defaultValue;
    return ParseIniInteger(FDoc->ValueOf(*line)).value_or(defaultValue);
}

bool TIniDocument::TSectionView::ReadBool(QStringView key, bool defaultValue) const
{
    // Any nonzero integer is true. A missing or unreadable value returns the default through its 1
    // or 0.
    return ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

bool TIniDocument::WriteString(const QString &section, const QString &key, const QString &value, QString *error)
{
    // The section, key and value must be writable (the line's and the header's brackets and "="
    // are ASCII, the same in CP932).
    if (!CheckNames(section, key, value, error) || !Encodable(section, error) || !Encodable(key, error) ||
        !Encodable(value, error))
        return false;
    const auto keyLine = [&] {
        const QString text = key + QLatin1Char('=') + value;
        // The dereference goes unchecked because the key and the value passed Encodable and '=' is
        // ASCII. The new line has no spaces and a Windows line end.
        return MakeLine(text, *EncodeText(text, nullptr), WindowsEol());
    };

    if (TRange *s = FindSection(section)) {
        const qsizetype at = FindKey(*s, key);
        if (at >= 0) {
            // The key keeps its line's spelling and spacing: only the value is the writer's, so a
            // value written again as it stands leaves the line's bytes as they were.
            const TLine old = FLines[s->First + at];
            const QStringView oldText = TextOf(old);
            const qsizetype valueStart = TIniLine::Parse(oldText).ValueStart;
            if (oldText.sliced(valueStart) == value)
                return true;
            // The prefix up to ValueStart keeps its original spelling and spacing.
            const QString kept = oldText.first(valueStart).toString() + value;
            // If the kept prefix cannot be encoded, the line is rewritten instead as a plain
            // key=value with the caller's key.
            const std::optional<QByteArray> keptBytes = EncodeText(kept, nullptr);
            // The old line end is kept as it was, including none at all on a last line that had
            // none.
            const QByteArray eol = RawOf(old).sliced(old.ByteLength).toByteArray();
            // `kept` and `eol` are copies made first because oldText and RawOf(old) may view the
            // slot that Release empties. Releasing before MakeLine lets the new line take that
            // same slot.
            Release(old);
            if (keptBytes) {
                FLines[s->First + at] = MakeLine(kept, *keptBytes, eol);
            } else {
                const QString text = key + QLatin1Char('=') + value;
                FLines[s->First + at] = MakeLine(text, *EncodeText(text, nullptr), eol);
            }
            return true;
        }
        // The new key goes after the last non-blank line (never before the header, since last
        // stops at 0). With a header, "a=1" and two blank lines, last is 1 and the key lands at
        // position 2, so the blank lines stay as separators.
        qsizetype last = qsizetype(s->Count) - 1;
        while (last > 0 && TIniLine::TKind(FLines[s->First + last].Kind) == TIniLine::TKind::Blank)
            --last;
        EnsureEol(FLines[s->First + last]);
        InsertLine(*s, last + 1, keyLine());
        return true;
    }

    // A new section is appended after the file's final line, which first gets a line end.
    if (TLine *last = LastLine())
        EnsureEol(*last);
    // The new range starts at the current end of FLines and holds two records: the header and the
    // key.
    const TRange added{quint32(FLines.size()), 2};
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const TLine headerLine = MakeLine(header, *EncodeText(header, nullptr), WindowsEol());
    const TLine line = keyLine();
    FLines.push_back(headerLine);
    FLines.push_back(line);
    // FindSection found no section of this folded name, so the insert adds an entry instead of
    // replacing one. Its index is the position the push_back below gives the range.
    FFirstSection.insert(FoldedName(added), qsizetype(FSections.size()));
    FSections.push_back(added);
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

bool TIniDocument::DeleteKey(const QString &section, const QString &key)
{
    TRange *s = FindSection(section);
    if (!s)
        return false;
    const qsizetype at = FindKey(*s, key);
    // Only the first key of that name is removed, and a later duplicate then becomes the one that
    // reads and writes find.
    if (at < 0)
        return false;
    RemoveLine(*s, at);
    return true;
}

bool TIniDocument::EraseSection(const QString &section)
{
    const auto it = FFirstSection.constFind(LowerLatin(section));
    if (it == FFirstSection.constEnd())
        return false;
    // Only the first section of that name goes. Its records stay behind as unused, and a later
    // section of the same name becomes the one found once the index is rebuilt.
    ReleaseRange(FSections[size_t(*it)]);
    FSections.erase(FSections.begin() + *it);
    RebuildIndex();
    Compact();
    return true;
}

void TIniDocument::ReorderSections(const QStringList &names)
{
    // Sections follow the order of `names`. Unknown or repeated names are skipped, and the
    // preamble, every section left unnamed and every later duplicate of a name are dropped.
    std::vector<TRange> ordered;
    std::vector<bool> taken(FSections.size(), false);
    for (const QString &name : names) {
        const auto it = FFirstSection.constFind(LowerLatin(name));
        if (it == FFirstSection.constEnd() || taken[size_t(*it)])
            continue;
        taken[size_t(*it)] = true;
        if (!ordered.empty())
            EnsureEol(FLines[ordered.back().First + ordered.back().Count - 1]);
        ordered.push_back(FSections[size_t(*it)]);
    }
    ReleaseRange(FPreamble);
    FPreamble = TRange();
    for (size_t i = 0; i < FSections.size(); ++i) {
        if (!taken[i])
            ReleaseRange(FSections[i]);
    }
    FSections = std::move(ordered);
    RebuildIndex();
    Compact();
}

// Applies the same rules to raw lines, leaving the input and the copied bytes untouched. Lines
// before the first header are dropped.
TTextLines ReorderSections(const TTextLines &lines, const QStringList &names)
{
    // Where each section starts and ends, and the first header of each name.
    QList<qsizetype> headers;
    QHash<QString, qsizetype> first; // folded name -> index into headers
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = TCp932::Decode(lines[i].Bytes);
        const TIniLine line = TIniLine::Parse(text);
        if (!line.IsHeader())
            continue;
        IndexFirst(first, LowerLatin(line.Name(text)), headers.size());
        headers.append(i);
    }
    headers.append(lines.size());

    TTextLines out;
    QList<bool> taken(headers.size(), false);
    for (const QString &name : names) {
        const auto it = first.constFind(LowerLatin(name));
        if (it == first.constEnd() || taken[*it])
            continue;
        taken[*it] = true;
        // The line end is added only to the output's copy.
        if (!out.isEmpty() && out.back().Eol.isEmpty())
            out.back().Eol = WindowsEol();
        for (qsizetype i = headers[*it]; i < headers[*it + 1]; ++i)
            out.append(lines[i]);
    }
    return out;
}
