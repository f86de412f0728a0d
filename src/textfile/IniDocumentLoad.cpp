// Loading a TIniDocument: the file's lines found, decoded and parsed with a few allocations for
// the whole file rather than several for each line, into 16 bytes a line.

#include "textfile/IniDocument.h"

#include "textfile/Cp932.h"
#include "textfile/LatinText.h"

#include <QtEndian>

#include <algorithm>
#include <bit>

namespace {

constexpr quint64 kLowBits = 0x0101010101010101u;
constexpr quint64 kHighBits = 0x8080808080808080u;

// The high bit of the lowest zero byte of `word` is set, and none below it (bits above it may be set
// too); 0 when no byte is zero.
constexpr quint64 ZeroBytes(quint64 word)
{
    return (word - kLowBits) & ~word & kHighBits;
}

bool IsAsciiBytes(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The number of lines SplitLines finds.
qsizetype CountLines(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype lines = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == n || data[i + 1] != '\n')))
            ++lines;
    }
    return lines + (n > 0 && data[n - 1] != '\n' && data[n - 1] != '\r' ? 1 : 0);
}

} // namespace

TIniDocument TIniDocument::FromBytes(const QByteArray &bytes)
{
    TIniDocument doc;
    if (bytes.size() > MaxLoadedBytes)
        return doc;
    doc.FBytes = bytes;
    doc.SplitLoadedBytes();
    return doc;
}

TIniDocument TIniDocument::FromLines(const TTextLines &lines)
{
    TIniDocument doc;
    qsizetype size = 0;
    for (const TTextLine &line : lines)
        size += line.Bytes.size() + line.Eol.size();
    if (size > MaxLoadedBytes)
        return doc;
    doc.FBytes.reserve(size);
    doc.FLines.reserve(size_t(lines.size()));
    std::vector<bool> ascii;
    ascii.reserve(size_t(lines.size()));
    for (const TTextLine &line : lines) {
        doc.AddLoadedLine(doc.FBytes.size(), line.Bytes.size(), line.Eol.size());
        ascii.push_back(IsAsciiBytes(line.Bytes));
        doc.FBytes += line.Bytes;
        doc.FBytes += line.Eol;
    }
    doc.DecodeLoadedLines(ascii);
    doc.ParseLoadedLines();
    return doc;
}

void TIniDocument::AddLoadedLine(qsizetype start, qsizetype length, qsizetype eolLength)
{
    TLine line{};
    line.Start = quint64(start);
    line.ByteLength = quint32(length);
    line.TextLength = quint32(length);
    line.EolLength = quint64(eolLength);
    FLines.push_back(line);
}

// CR LF, LF and a lone CR end a line, as SplitLines has it.
void TIniDocument::SplitLoadedBytes()
{
    const char *data = FBytes.constData();
    const qsizetype n = FBytes.size();
    const qsizetype count = CountLines(FBytes);
    FLines.reserve(size_t(count));
    std::vector<bool> ascii;
    ascii.reserve(size_t(count));
    qsizetype start = 0;
    quint64 seen = 0; // the bytes of the line so far, OR-ed, for the ASCII test
    for (qsizetype i = 0; i < n;) {
        // Eight bytes a step up to the next CR or LF.
        if (i + 8 <= n) {
            const quint64 word = qFromLittleEndian<quint64>(data + i);
            const quint64 breaks = ZeroBytes(word ^ (kLowBits * '\r')) | ZeroBytes(word ^ (kLowBits * '\n'));
            if (breaks == 0) {
                seen |= word;
                i += 8;
                continue;
            }
            const int before = std::countr_zero(breaks) / 8;
            seen |= word & ((quint64(1) << (8 * before)) - 1);
            i += before;
        } else if (data[i] != '\r' && data[i] != '\n') {
            seen |= static_cast<unsigned char>(data[i]);
            ++i;
            continue;
        }
        const qsizetype eolLength = (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
        AddLoadedLine(start, i - start, eolLength);
        ascii.push_back((seen & kHighBits) == 0);
        i += eolLength;
        start = i;
        seen = 0;
    }
    if (start < n) {
        AddLoadedLine(start, n - start, 0);
        ascii.push_back((seen & kHighBits) == 0);
    }
    DecodeLoadedLines(ascii);
    ParseLoadedLines();
}

void TIniDocument::DecodeLoadedLines(const std::vector<bool> &ascii)
{
    // Latin-1 for the whole file in one step, which is right for every ASCII line; the others are
    // decoded over their bytes' place (a CP932 character never gives more UTF-16 units than it has
    // bytes). A line whose text should not fit is kept as a written line.
    FText = QString::fromLatin1(FBytes);
    const auto bytesOf = [this](const TLine &line) {
        return QByteArrayView(FBytes).sliced(qsizetype(line.Start), line.ByteLength);
    };

    // Opening the converter costs more than decoding a line, so the lines that need it are decoded
    // together, joined by LF: no line holds an LF, CP932 never uses it inside a character, and
    // decoding goes character by character, so each piece between the LFs is the line's own
    // decoding (an unfinished character at the end of a line is one U+FFFD either way). Should the
    // pieces not come out one per line, each line is decoded alone.
    QByteArray joined;
    qsizetype joinedLines = 0;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (ascii[i])
            continue;
        if (joinedLines++ > 0)
            joined += '\n';
        joined += bytesOf(FLines[i]);
    }
    if (joinedLines == 0)
        return;
    const QString decoded = TCp932::Decode(joined);
    joined = QByteArray();
    const bool together = decoded.count(QLatin1Char('\n')) == joinedLines - 1;

    qsizetype piece = 0;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (ascii[i])
            continue;
        TLine &line = FLines[i];
        QString alone;
        QStringView text;
        if (together) {
            qsizetype end = decoded.indexOf(QLatin1Char('\n'), piece);
            if (end < 0)
                end = decoded.size();
            text = QStringView(decoded).sliced(piece, end - piece);
            piece = end + 1;
        } else {
            alone = TCp932::Decode(bytesOf(line));
            text = alone;
        }
        if (text.size() <= qsizetype(line.ByteLength)) {
            std::copy(text.begin(), text.end(), FText.begin() + qsizetype(line.Start));
            line.TextLength = quint32(text.size());
        } else {
            const QByteArrayView raw =
                QByteArrayView(FBytes).sliced(qsizetype(line.Start), line.ByteLength + line.EolLength);
            line = MakeLine(text.toString(), raw.first(line.ByteLength).toByteArray(), raw.sliced(line.ByteLength));
        }
    }
}

void TIniDocument::ParseLoadedLines()
{
    bool inSection = false;
    for (size_t i = 0; i < FLines.size(); ++i) {
        TLine &line = FLines[i];
        const TIniLine::TKind kind = SyntaxOf(line).Kind;
        line.Kind = quint64(kind);
        if (kind == TIniLine::TKind::Section) {
            FSections.push_back({quint32(i), 1});
            inSection = true;
        } else if (inSection) {
            ++FSections.back().Count;
        } else {
            ++FPreamble.Count;
        }
    }
    RebuildIndex();
}
