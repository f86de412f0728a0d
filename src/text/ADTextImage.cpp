#include "text/ADTextImage.h"

#include "system/FileSystem.h"
#include "text/DocumentProblems.h"
#include "text/LineMatch.h"
#include "text/TagText.h"
#include "text/TextDocument.h"
#include "text/TextImage.h"
#include "text/ValueReaders.h"
#include "textfile/Cp932.h"
#include "textfile/IniDocument.h"
#include "textfile/TextLines.h"

#include <QDir>

#include <algorithm>

namespace {

using TRawLines = QHash<QString, QList<QByteArray>>;

const QString kSection = QStringLiteral("scrb:init");

// The ten keys, in the order the writer writes them.
namespace Key {
const QString BackWidth = QStringLiteral("backwidth");
const QString BackHeight = QStringLiteral("backheight");
const QString LineHeight = QStringLiteral("lineheight");
const QString BackColor = QStringLiteral("backcolor");
const QString AutoLine = QStringLiteral("autoline");
const QString Antialias = QStringLiteral("antialias");
const QString FontTransparent = QStringLiteral("fonttransparent");
const QString FontPixels = QStringLiteral("fontpixels");
const QString FontFace = QStringLiteral("fontface");
const QString FontColor = QStringLiteral("fontcolor");
} // namespace Key

qsizetype FindMarker(const QStringList &lines, QStringView marker, qsizetype from)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (IsMarkerLine(lines[i], marker))
            return i;
    }
    return -1;
}

// Body lines [First, End): after the first begin marker (from the first line when there is none) up
// to the first end marker after that.
struct TBodyRange {
    qsizetype First = 0;
    qsizetype End = 0;
};

TBodyRange FindBody(const QStringList &lines)
{
    const qsizetype begin = FindMarker(lines, kBeginMarker, 0);
    const qsizetype first = begin + 1;
    const qsizetype end = FindMarker(lines, kEndMarker, first);
    return {first, end < 0 ? lines.size() : end};
}

// Calls `visit` with the bytes of each line of `bytes` from line `first` up to (not including) line
// `end`, split as SplitLines splits.
template <typename TVisit> void VisitLineBytes(const QByteArray &bytes, qsizetype first, qsizetype end, TVisit visit)
{
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype line = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n && line < end;) {
        if (i < n && data[i] != '\r' && data[i] != '\n') {
            ++i;
            continue;
        }
        if (i == n && start == n)
            break;
        if (line >= first)
            visit(QByteArrayView(data + start, i - start));
        ++line;
        i += (i < n && data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
}

// Lines of the body (lines first .. first + texts.size() - 1 of the file, decoded as `texts`) whose
// bytes would not be written again as they are. Every line is checked, ASCII ones too: the codec,
// not an assumption about ASCII, decides what a line is written as. When the whole body encodes
// back to its bytes (the usual case), one conversion settles it for every line: no line holds a
// line break, so the joined texts encode to the joined bytes only if each line does.
TRawLines CollectRawLines(const QByteArray &bytes, qsizetype first, const QStringList &texts)
{
    TRawLines raw;
    QByteArray joinedBytes;
    VisitLineBytes(bytes, first, first + texts.size(), [&joinedBytes, started = false](QByteArrayView line) mutable {
        if (started)
            joinedBytes += '\n';
        started = true;
        joinedBytes += line;
    });
    if (TCp932::Encode(texts.join(QLatin1Char('\n'))) == joinedBytes)
        return raw;
    qsizetype i = 0;
    VisitLineBytes(bytes, first, first + texts.size(), [&](QByteArrayView line) {
        const QString &text = texts[i++];
        const std::optional<QByteArray> again = TCp932::Encode(text);
        if (!again || *again != line)
            raw[text].append(line.toByteArray());
    });
    return raw;
}

QString ColorText(TColorRef color)
{
    const auto rgb = static_cast<std::uint32_t>(RgbToColorRef(color)) & 0xFFFFFFu;
    return QLatin1Char('$') + QString::number(rgb, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

QString BoolText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A value read from bytes that are not CP932 cannot be encoded again; while it is unchanged its line
// keeps the bytes it has.
bool WriteKey(TIniDocument &doc, const QString &key, const QString &value, QString *error)
{
    if (doc.ValueExists(kSection, key) && doc.ReadString(kSection, key, QString()) == value && !TCp932::Encode(value))
        return true;
    return doc.WriteString(kSection, key, value, error);
}

bool WriteSettings(TIniDocument &doc, const TSCXInf &s, QString *error)
{
    const std::pair<const QString &, QString> values[] = {
        {Key::BackWidth, QString::number(s.BackWidth)},
        {Key::BackHeight, QString::number(s.BackHeight)},
        {Key::LineHeight, QString::number(s.LineHeight)},
        {Key::BackColor, ColorText(s.BackColor)},
        {Key::AutoLine, BoolText(s.AutoLine)},
        {Key::Antialias, BoolText(s.Antialias)},
        {Key::FontTransparent, BoolText(s.FontTransparent)},
        {Key::FontPixels, QString::number(s.FontPixels)},
        {Key::FontFace, s.FontFace},
        {Key::FontColor, ColorText(s.FontColor)},
    };
    for (const auto &[key, value] : values) {
        if (!WriteKey(doc, key, value, error))
            return false;
    }
    return true;
}

// Appends a line, giving the line before it a terminator when it had none (the last line of a file).
void AppendLine(TTextLines &out, TTextLine line, const QByteArray &eol)
{
    if (!out.isEmpty() && out.back().Eol.isEmpty())
        out.back().Eol = eol;
    out.append(std::move(line));
}

// The terminator most lines of the file end with; CR LF for a file without any (or on a tie), as
// files are written for Windows.
QByteArray MostUsedEol(const TTextLines &lines)
{
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (const TTextLine &line : lines) {
        if (line.Eol == "\r\n")
            ++crlf;
        else if (line.Eol == "\n")
            ++lf;
        else if (line.Eol == "\r")
            ++cr;
    }
    if (lf > crlf && lf >= cr)
        return QByteArrayLiteral("\n");
    if (cr > crlf && cr > lf)
        return QByteArrayLiteral("\r");
    return WindowsEol();
}

// Header lines the settings writer added or changed end like the rest of the file; the others are
// the base's own lines, terminators included.
void EndChangedLines(TTextLines &lines, const TTextLines &before, const QByteArray &eol)
{
    QHash<QByteArray, qsizetype> unchanged;
    for (const TTextLine &line : before)
        ++unchanged[line.Bytes + '\n' + line.Eol];
    for (TTextLine &line : lines) {
        qsizetype &count = unchanged[line.Bytes + '\n' + line.Eol];
        if (count > 0)
            --count;
        else
            line.Eol = eol;
    }
}

// An author's body line that cannot be written, in words: a character read from bytes that were
// not CP932 is named by where it stands, since it has no name the author would know.
QString BodyLineProblem(qsizetype index, const QString &line, const QString &why)
{
    const qsizetype bad = line.indexOf(QChar(QChar::ReplacementCharacter));
    if (bad >= 0) {
        return QStringLiteral("テキストの %1 行目の %2 文字目に、ファイルから読み取れなかった文字があります。"
                              "この行は書き換えられたため、元のままでは保存できません。"
                              "その文字を消すか、書き直してください。")
            .arg(index + 1)
            .arg(bad + 1);
    }
    return QStringLiteral("テキストの %1 行目の%2").arg(index + 1).arg(why);
}

// The composer's cap: both programs accept the same documents.
std::optional<QByteArray> ReadDocument(const QString &fileName)
{
    return TFileSystem::ReadFile(fileName, nullptr, TTextImage::MaxTextFileBytes);
}

} // namespace

TADTextImage::TADTextImage() : Bitmap(std::make_unique<TBitmap>())
{
}

TSCXInf TADTextImage::SettingsFromBytes(const QByteArray &bytes)
{
    return SettingsFromDocument(TIniDocument::FromBytes(bytes));
}

TSCXInf TADTextImage::SettingsFromDocument(const TIniDocument &doc)
{
    const QString black = QStringLiteral("0");
    TSCXInf s;
    s.BackWidth = doc.ReadInteger(kSection, Key::BackWidth, -1);
    s.BackHeight = doc.ReadInteger(kSection, Key::BackHeight, -1);
    s.LineHeight = doc.ReadInteger(kSection, Key::LineHeight, 100);
    s.BackColor = ParseColor(doc.ReadString(kSection, Key::BackColor, black), -1);
    s.AutoLine = doc.ReadBool(kSection, Key::AutoLine, true);
    s.Antialias = doc.ReadBool(kSection, Key::Antialias, false);
    s.FontTransparent = doc.ReadBool(kSection, Key::FontTransparent, false);
    s.FontPixels = ParseNumber(doc.ReadString(kSection, Key::FontPixels, QString()), 12);
    s.FontFace = doc.ReadString(kSection, Key::FontFace, DefaultFontFace());
    s.FontColor = ParseColor(doc.ReadString(kSection, Key::FontColor, black), -1);
    return s;
}

QStringList TADTextImage::BodyFromBytes(const QByteArray &bytes)
{
    QStringList lines = DecodeTextLines(bytes);
    const TBodyRange body = FindBody(lines);
    lines.resize(body.End);
    lines.remove(0, body.First);
    return lines;
}

TSCXInf TADTextImage::ReadSettings(const QString &fileName)
{
    return SettingsFromBytes(ReadDocument(fileName).value_or(QByteArray()));
}

QStringList TADTextImage::ReadBody(const QString &fileName)
{
    return BodyFromBytes(ReadDocument(fileName).value_or(QByteArray()));
}

bool TADTextImage::LoadFromFile(const QString &fileName, QString *error)
{
    const std::optional<QByteArray> bytes =
        TFileSystem::FileExists(fileName) ? ReadDocument(fileName) : std::optional<QByteArray>();
    if (!bytes) {
        if (error)
            *error = ReadProblem(fileName, TTextImage::MaxTextFileBytes);
        return false;
    }
    LoadFromBytes(*bytes, fileName);
    return true;
}

void TADTextImage::LoadFromBytes(const QByteArray &bytes, const QString &fileName)
{
    // The file's lines are held once, as the body: a document of millions of short lines costs a
    // small multiple of its size.
    QStringList lines = DecodeTextLines(bytes);
    const TBodyRange body = FindBody(lines);
    lines.resize(body.End);
    lines.remove(0, body.First);
    const TIniDocument doc = TIniDocument::FromBytes(bytes);
    SourceFile = fileName;
    Settings = SettingsFromDocument(doc);
    HasHeader = doc.SectionExists(kSection);
    Lines = std::move(lines);
    FRawBody = CollectRawLines(bytes, body.First, Lines);
    Render(Lines, Settings);
}

void TADTextImage::Render(const QStringList &lines, const TSCXInf &settings)
{
    Lines = lines;
    Settings = settings;
    RenderError.clear();
    Bitmap = DrawText(Lines, Settings, &RenderError);
    if (!Bitmap)
        Bitmap = std::make_unique<TBitmap>();
}

bool TADTextImage::SaveToFile(const QString &fileName, QString *error) const
{
    const std::optional<QByteArray> out = SavedBytes(fileName, error);
    return out && TFileSystem::WriteFileAtomic(fileName, *out, error);
}

std::optional<QByteArray> TADTextImage::SavedBytes(const QString &fileName, QString *error) const
{
    const QString baseFile = TFileSystem::FileExists(SourceFile) ? SourceFile : fileName;
    QByteArray base;
    // A folder of that name has nothing to start from; writing then says what stands in the way.
    if (TFileSystem::FileExists(baseFile)) {
        std::optional<QByteArray> bytes = TFileSystem::ReadFile(baseFile);
        if (!bytes) {
            if (error)
                *error =
                    QStringLiteral("元のファイル %1 を読み取れません。%2")
                        .arg(QDir::toNativeSeparators(baseFile), ReadProblem(baseFile, TFileSystem::DefaultReadLimit));
            return std::nullopt;
        }
        base = std::move(*bytes);
    }
    return ToBytes(base, error);
}

std::optional<QByteArray> TADTextImage::ToBytes(const QByteArray &base, QString *error) const
{
    const TTextLines baseLines = SplitLines(base);
    const QStringList texts = DecodeTextLines(base);
    const QByteArray eol = MostUsedEol(baseLines);
    const qsizetype begin = FindMarker(texts, kBeginMarker, 0);
    const TBodyRange body = FindBody(texts);

    // The base's own body backs the raw lines too: a document saved from another object than the
    // one that loaded the file still writes unchanged undecodable lines as they were.
    TRawLines raw = FRawBody;
    const TRawLines baseRaw = CollectRawLines(base, body.First, texts.mid(body.First, body.End - body.First));
    for (auto it = baseRaw.constBegin(); it != baseRaw.constEnd(); ++it) {
        if (!raw.contains(it.key()))
            raw.insert(it.key(), it.value());
    }

    // Keys go into the header part only, so that a section of the same name further down (in the
    // body or after the end marker) can never take them.
    const TTextLines headerLines = begin < 0 ? TTextLines() : baseLines.first(begin);
    TIniDocument header = TIniDocument::FromLines(headerLines);
    if (!WriteSettings(header, Settings, error)) {
        if (error)
            *error = QStringLiteral("フォント名の") + *error;
        return std::nullopt;
    }
    TTextLines out = header.ToLines();
    EndChangedLines(out, headerLines, eol);
    AppendLine(out, begin < 0 ? TTextLine{kBeginMarker.toLatin1(), eol} : baseLines[begin], eol);

    // Lines the author left alone are written as the base has them, line ending included.
    const QList<qsizetype> kept = MatchLines(texts.mid(body.First, body.End - body.First), Lines);
    QHash<QString, qsizetype> rawUsed;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        if (kept[i] >= 0) {
            AppendLine(out, baseLines[body.First + kept[i]], eol);
            continue;
        }
        if (const auto it = raw.constFind(line); it != raw.constEnd()) {
            qsizetype &used = rawUsed[line];
            AppendLine(out, {it->at(std::min(used, it->size() - 1)), eol}, eol);
            ++used;
            continue;
        }
        QString why;
        std::optional<QByteArray> bytes = TCp932::Encode(line, &why);
        if (!bytes) {
            if (error)
                *error = BodyLineProblem(i, line, why);
            return std::nullopt;
        }
        AppendLine(out, {std::move(*bytes), eol}, eol);
    }

    const qsizetype end = begin < 0 ? -1 : FindMarker(texts, kEndMarker, begin + 1);
    if (end < 0) {
        AppendLine(out, {kEndMarker.toLatin1(), eol}, eol);
    } else {
        for (qsizetype i = end; i < baseLines.size(); ++i)
            AppendLine(out, baseLines[i], eol);
    }
    // The file ends as the base did: with a line break, or, where it had none, without one.
    const bool finalBreak = baseLines.isEmpty() || !baseLines.back().Eol.isEmpty();
    out.back().Eol = finalBreak ? (out.back().Eol.isEmpty() ? eol : out.back().Eol) : QByteArray();
    return JoinLines(out);
}
