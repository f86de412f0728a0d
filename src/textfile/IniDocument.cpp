#include "textfile/IniDocument.h"

#include "textfile/Cp932.h"
#include "system/FileSystem.h"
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
    QString problem;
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
        if (c.unicode() >= 0x80)
            return TCp932::Encode(text, error);
    }
    return text.toLatin1();
}

} // namespace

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

TTextLines TIniDocument::ToLines() const
{
    TTextLines out;
    out.reserve(FPreamble.size() + qsizetype(FSections.size()));
    const auto add = [&](const TLine &line) {
        const QByteArrayView raw = RawOf(line);
        out.append({raw.first(line.ByteLength).toByteArray(), raw.sliced(line.ByteLength).toByteArray()});
    };
    for (const TLine &line : FPreamble)
        add(line);
    for (const TSection &section : FSections) {
        for (const TLine &line : section.Lines)
            add(line);
    }
    return out;
}

QByteArray TIniDocument::ToBytes() const
{
    qsizetype size = 0;
    for (const TLine &line : FPreamble)
        size += line.ByteLength + line.EolLength;
    for (const TSection &section : FSections) {
        for (const TLine &line : section.Lines)
            size += line.ByteLength + line.EolLength;
    }
    QByteArray out;
    out.reserve(size);
    for (const TLine &line : FPreamble)
        out.append(RawOf(line));
    for (const TSection &section : FSections) {
        for (const TLine &line : section.Lines)
            out.append(RawOf(line));
    }
    return out;
}

const QChar *TIniDocument::TextData(const TLine &line) const
{
    return line.OwnsText ? line.Text.constData() : FText.constData() + line.TextStart;
}

QStringView TIniDocument::NameOf(const TLine &line) const
{
    return QStringView(TextData(line) + line.Syntax.NameStart, line.Syntax.NameLength);
}

QStringView TIniDocument::ValueOf(const TLine &line) const
{
    return QStringView(TextData(line) + line.Syntax.ValueStart, line.Syntax.ValueLength);
}

QByteArrayView TIniDocument::RawOf(const TLine &line) const
{
    const char *data = line.OwnsBytes ? line.Bytes.constData() : FBytes.constData();
    return QByteArrayView(data + line.ByteStart, line.ByteLength + line.EolLength);
}

TIniDocument::TLine TIniDocument::MakeLine(const QString &text, const QByteArray &bytes, QByteArrayView eol)
{
    TLine line;
    line.Syntax = TIniLine::Parse(text);
    line.OwnsBytes = true;
    line.OwnsText = true;
    line.ByteLength = bytes.size();
    line.EolLength = eol.size();
    line.Bytes.reserve(bytes.size() + eol.size());
    line.Bytes.append(bytes).append(eol);
    line.Text = text;
    return line;
}

void TIniDocument::EnsureEol(TLine &line) const
{
    if (line.EolLength > 0)
        return;
    if (!line.OwnsBytes) {
        line.Bytes = RawOf(line).toByteArray();
        line.ByteStart = 0;
        line.OwnsBytes = true;
    }
    line.Bytes.append(WindowsEol());
    line.EolLength = WindowsEol().size();
}

const TIniDocument::TSection *TIniDocument::FindSection(QStringView section) const
{
    const auto it = FFirstSection.constFind(LowerLatin(section));
    return it == FFirstSection.constEnd() ? nullptr : &FSections[size_t(*it)];
}

TIniDocument::TSection *TIniDocument::FindSection(QStringView section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

qsizetype TIniDocument::FindKey(const TSection &section, QStringView key) const
{
    for (qsizetype i = 1; i < section.Lines.size(); ++i) {
        const TLine &line = section.Lines[i];
        if (line.Syntax.IsKey() && line.Syntax.NameLength == key.size() && SameTextLatin(NameOf(line), key))
            return i;
    }
    return -1;
}

const TIniDocument::TLine *TIniDocument::FindValue(QStringView section, QStringView key) const
{
    return Section(section).Find(key);
}

TIniDocument::TLine *TIniDocument::LastLine()
{
    if (!FSections.empty())
        return &FSections.back().Lines.back();
    return FPreamble.isEmpty() ? nullptr : &FPreamble.back();
}

void TIniDocument::RebuildIndex()
{
    FFirstSection.clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        IndexFirst(FFirstSection, FSections[i].FoldedName, qsizetype(i));
}

QStringList TIniDocument::Sections() const
{
    QStringList names;
    for (size_t i = 0; i < FSections.size(); ++i) {
        if (FFirstSection.value(FSections[i].FoldedName) == qsizetype(i))
            names.append(NameOf(FSections[i].Lines.front()).toString());
    }
    return names;
}

QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList names;
    const TSection *s = FindSection(section);
    if (!s)
        return names;
    QSet<QString> seen;
    for (const TLine &line : s->Lines) {
        if (!line.Syntax.IsKey())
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
    return at < 0 ? nullptr : &FSection->Lines[at];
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
    return ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

bool TIniDocument::WriteString(const QString &section, const QString &key, const QString &value, QString *error)
{
    if (!CheckNames(section, key, value, error))
        return false;
    const QString text = key + QLatin1Char('=') + value;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const std::optional<QByteArray> headerBytes = EncodeText(header, error);
    const std::optional<QByteArray> bytes = headerBytes ? EncodeText(text, error) : std::nullopt;
    if (!bytes)
        return false;

    if (TSection *s = FindSection(section)) {
        const qsizetype at = FindKey(*s, key);
        if (at >= 0) {
            TLine &line = s->Lines[at];
            line = MakeLine(text, *bytes, RawOf(line).sliced(line.ByteLength));
            return true;
        }
        qsizetype last = s->Lines.size() - 1;
        while (last > 0 && std::as_const(s->Lines)[last].Syntax.Kind == TIniLine::TKind::Blank)
            --last;
        EnsureEol(s->Lines[last]);
        s->Lines.insert(last + 1, MakeLine(text, *bytes, WindowsEol()));
        return true;
    }

    if (TLine *last = LastLine())
        EnsureEol(*last);
    TSection added;
    added.Lines.append(MakeLine(header, *headerBytes, WindowsEol()));
    added.Lines.append(MakeLine(text, *bytes, WindowsEol()));
    added.FoldedName = LowerLatin(NameOf(added.Lines.front()));
    FFirstSection.insert(added.FoldedName, qsizetype(FSections.size()));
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

bool TIniDocument::EraseSection(const QString &section)
{
    const auto it = FFirstSection.constFind(LowerLatin(section));
    if (it == FFirstSection.constEnd())
        return false;
    FSections.erase(FSections.begin() + *it);
    RebuildIndex();
    return true;
}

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
        if (!out.isEmpty() && out.back().Eol.isEmpty())
            out.back().Eol = WindowsEol();
        for (qsizetype i = headers[*it]; i < headers[*it + 1]; ++i)
            out.append(lines[i]);
    }
    return out;
}
