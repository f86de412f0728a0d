// Loading a TIniDocument: the file's lines found, decoded and parsed with a few allocations for
// the whole file rather than several for each line.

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

} // namespace

TIniDocument TIniDocument::FromBytes(const QByteArray &bytes)
{
    TIniDocument doc;
    doc.FBytes = bytes;
    doc.ParseSpans(SplitSpans(bytes));
    return doc;
}

TIniDocument TIniDocument::FromLines(const TTextLines &lines)
{
    TIniDocument doc;
    std::vector<TSpan> spans;
    spans.reserve(size_t(lines.size()));
    qsizetype size = 0;
    for (const TTextLine &line : lines)
        size += line.Bytes.size() + line.Eol.size();
    doc.FBytes.reserve(size);
    for (const TTextLine &line : lines) {
        spans.push_back({doc.FBytes.size(), line.Bytes.size(), line.Eol.size(), IsAsciiBytes(line.Bytes)});
        doc.FBytes += line.Bytes;
        doc.FBytes += line.Eol;
    }
    doc.ParseSpans(spans);
    return doc;
}

std::vector<TIniDocument::TSpan> TIniDocument::SplitSpans(const QByteArray &bytes)
{
    std::vector<TSpan> spans;
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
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
        spans.push_back({start, i - start, eolLength, (seen & kHighBits) == 0});
        i += eolLength;
        start = i;
        seen = 0;
    }
    if (start < n)
        spans.push_back({start, n - start, 0, (seen & kHighBits) == 0});
    return spans;
}

std::vector<TIniDocument::TTextRange> TIniDocument::DecodeLines(const std::vector<TSpan> &spans)
{
    // Latin-1 for the whole file in one step, which is right for every ASCII line; the others are
    // decoded over their bytes' place (a CP932 character never gives more UTF-16 units than it has
    // bytes), or past the end should one not fit.
    FText = QString::fromLatin1(FBytes);
    std::vector<TTextRange> ranges(spans.size());
    for (size_t i = 0; i < spans.size(); ++i)
        ranges[i] = {spans[i].Start, spans[i].Length};
    const auto bytesOf = [this](const TSpan &span) { return QByteArrayView(FBytes).sliced(span.Start, span.Length); };

    // Opening the converter costs more than decoding a line, so the lines that need it are decoded
    // together, joined by LF: CP932 never uses it inside a character, and the converter keeps no
    // state from one character to the next, so each piece between the LFs is the line's own
    // decoding. Where a line's bytes are invalid (an unfinished character would take the LF) or
    // hold an LF themselves, the pieces cannot be trusted and each line is decoded alone.
    QByteArray joined;
    qsizetype joinedLines = 0;
    for (const TSpan &span : spans) {
        if (span.Ascii)
            continue;
        if (joinedLines++ > 0)
            joined += '\n';
        joined += bytesOf(span);
    }
    if (joinedLines == 0)
        return ranges;
    const QString decoded = TCp932::Decode(joined);
    const bool together =
        !decoded.contains(QChar::ReplacementCharacter) && decoded.count(QLatin1Char('\n')) == joinedLines - 1;

    qsizetype piece = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].Ascii)
            continue;
        QString alone;
        QStringView text;
        if (together) {
            qsizetype end = decoded.indexOf(QLatin1Char('\n'), piece);
            if (end < 0)
                end = decoded.size();
            text = QStringView(decoded).sliced(piece, end - piece);
            piece = end + 1;
        } else {
            alone = TCp932::Decode(bytesOf(spans[i]));
            text = alone;
        }
        if (text.size() <= spans[i].Length) {
            std::copy(text.begin(), text.end(), FText.begin() + spans[i].Start);
            ranges[i].Length = text.size();
        } else {
            ranges[i] = {FText.size(), text.size()};
            FText.append(text);
        }
    }
    return ranges;
}

void TIniDocument::ParseSpans(const std::vector<TSpan> &spans)
{
    const std::vector<TTextRange> text = DecodeLines(spans);
    std::vector<TLine> lines(spans.size());
    std::vector<qsizetype> headers;
    for (size_t i = 0; i < spans.size(); ++i) {
        TLine &line = lines[i];
        line.ByteStart = spans[i].Start;
        line.ByteLength = spans[i].Length;
        line.EolLength = spans[i].EolLength;
        line.TextStart = text[i].Start;
        line.Syntax = TIniLine::Parse(QStringView(FText).sliced(text[i].Start, text[i].Length));
        if (line.Syntax.IsHeader())
            headers.push_back(qsizetype(i));
    }
    // Moved into their sections with each list sized once.
    headers.push_back(qsizetype(lines.size()));
    const auto move = [&lines](QList<TLine> &to, qsizetype from, qsizetype end) {
        to.reserve(end - from);
        for (qsizetype i = from; i < end; ++i)
            to.append(std::move(lines[size_t(i)]));
    };
    move(FPreamble, 0, headers.front());
    FSections.resize(headers.size() - 1);
    for (size_t s = 0; s + 1 < headers.size(); ++s) {
        TSection &section = FSections[s];
        move(section.Lines, headers[s], headers[s + 1]);
        section.FoldedName = LowerLatin(NameOf(section.Lines.front()));
    }
    RebuildIndex();
}
