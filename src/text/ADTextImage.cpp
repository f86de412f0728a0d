#include "text/ADTextImage.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/IniDocument.h"
#include "platform/TextLines.h"
#include "text/TagText.h"
#include "text/TextDocument.h"
#include "text/TextImage.h"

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
    const auto rgb = static_cast<std::uint32_t>(TTagText::RgbToColorRef(color)) & 0xFFFFFFu;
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
void AppendLine(TTextLines &out, TTextLine line)
{
    if (!out.isEmpty() && out.back().Eol.isEmpty())
        out.back().Eol = WindowsEol();
    out.append(std::move(line));
}

TTextLine NewLine(QByteArray bytes)
{
    return {std::move(bytes), WindowsEol()};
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
    const TIniDocument doc = TIniDocument::FromBytes(bytes);
    const QString black = QStringLiteral("0");
    TSCXInf s;
    s.BackWidth = doc.ReadInteger(kSection, Key::BackWidth, -1);
    s.BackHeight = doc.ReadInteger(kSection, Key::BackHeight, -1);
    s.LineHeight = doc.ReadInteger(kSection, Key::LineHeight, 100);
    s.BackColor = TTagText::ParseColor(doc.ReadString(kSection, Key::BackColor, black), -1);
    s.AutoLine = doc.ReadBool(kSection, Key::AutoLine, true);
    s.Antialias = doc.ReadBool(kSection, Key::Antialias, false);
    s.FontTransparent = doc.ReadBool(kSection, Key::FontTransparent, false);
    s.FontPixels = TTagText::ParseNumber(doc.ReadString(kSection, Key::FontPixels, QString()), 12);
    s.FontFace = doc.ReadString(kSection, Key::FontFace, DefaultFontFace());
    s.FontColor = TTagText::ParseColor(doc.ReadString(kSection, Key::FontColor, black), -1);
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

bool TADTextImage::LoadFromFile(const QString &fileName)
{
    if (!TFileSystem::FileExists(fileName))
        return false;
    const std::optional<QByteArray> bytes = ReadDocument(fileName);
    if (!bytes)
        return false;
    // The file's lines are held once, as the body: a document of millions of short lines costs a
    // small multiple of its size.
    QStringList lines = DecodeTextLines(*bytes);
    const TBodyRange body = FindBody(lines);
    lines.resize(body.End);
    lines.remove(0, body.First);
    SourceFile = fileName;
    Settings = SettingsFromBytes(*bytes);
    Lines = std::move(lines);
    FRawBody = CollectRawLines(*bytes, body.First, Lines);
    Render(Lines, Settings);
    return true;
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
    const QString baseFile = TFileSystem::FileExists(SourceFile) ? SourceFile : fileName;
    QByteArray base;
    if (TFileSystem::Exists(baseFile)) {
        std::optional<QByteArray> bytes = TFileSystem::ReadFile(baseFile, error);
        if (!bytes)
            return false;
        base = std::move(*bytes);
    }
    const std::optional<QByteArray> out = ToBytes(base, error);
    return out && TFileSystem::WriteFileAtomic(fileName, *out, error);
}

std::optional<QByteArray> TADTextImage::ToBytes(const QByteArray &base, QString *error) const
{
    const TTextLines baseLines = SplitLines(base);
    const QStringList texts = DecodeTextLines(base);
    const qsizetype begin = FindMarker(texts, kBeginMarker, 0);

    // The base's own body backs the raw lines too: a document saved from another object than the
    // one that loaded the file still writes unchanged undecodable lines as they were.
    TRawLines raw = FRawBody;
    const TBodyRange baseBody = FindBody(texts);
    const TRawLines baseRaw =
        CollectRawLines(base, baseBody.First, texts.mid(baseBody.First, baseBody.End - baseBody.First));
    for (auto it = baseRaw.constBegin(); it != baseRaw.constEnd(); ++it) {
        if (!raw.contains(it.key()))
            raw.insert(it.key(), it.value());
    }

    // Keys go into the header part only, so that a section of the same name further down (in the
    // body or after the end marker) can never take them.
    TIniDocument header = TIniDocument::FromLines(begin < 0 ? TTextLines() : baseLines.first(begin));
    if (!WriteSettings(header, Settings, error))
        return std::nullopt;
    TTextLines out = header.ToLines();
    AppendLine(out, begin < 0 ? NewLine(kBeginMarker.toLatin1()) : baseLines[begin]);

    QHash<QString, qsizetype> rawUsed;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        if (const auto it = raw.constFind(line); it != raw.constEnd()) {
            qsizetype &used = rawUsed[line];
            AppendLine(out, NewLine(it->at(std::min(used, it->size() - 1))));
            ++used;
            continue;
        }
        QString why;
        std::optional<QByteArray> bytes = TCp932::Encode(line, &why);
        if (!bytes) {
            if (error)
                *error = QStringLiteral("Line %1 of the text: %2").arg(i + 1).arg(why);
            return std::nullopt;
        }
        AppendLine(out, NewLine(std::move(*bytes)));
    }

    const qsizetype end = begin < 0 ? -1 : FindMarker(texts, kEndMarker, begin + 1);
    if (end < 0) {
        AppendLine(out, NewLine(kEndMarker.toLatin1()));
    } else {
        for (qsizetype i = end; i < baseLines.size(); ++i)
            AppendLine(out, baseLines[i]);
    }
    if (out.back().Eol.isEmpty())
        out.back().Eol = WindowsEol();
    return JoinLines(out);
}
