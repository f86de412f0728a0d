#include "textfile/Cp932.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

// Qt's converters are backed by ICU here; its "windows-31j" table is the Windows code page 932
// table (NEC and IBM extension rows included, 0x8160 as U+FF5E), except that it swaps three
// control codes (0x1A, 0x1C, 0x7F) the way IBM's tables do. Code page 932 maps every byte below
// 0x80 to itself, so we undo that swap on both sides. A Windows build without ICU would put
// MultiByteToWideChar behind this same interface.

namespace {

constexpr const char *kCodecName = "windows-31j";

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// What the converter makes of 0x1A, 0x1C and 0x7F, and back.
char16_t FromConverter(char16_t c)
{
    switch (c) {
    case 0x1C:
        return 0x1A;
    case 0x7F:
        return 0x1C;
    case 0x1A:
        return 0x7F;
    default:
        return c;
    }
}

char16_t ToConverter(char16_t c)
{
    switch (c) {
    case 0x1A:
        return 0x1C;
    case 0x1C:
        return 0x7F;
    case 0x7F:
        return 0x1A;
    default:
        return c;
    }
}

bool HasSwappedControl(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() == 0x1A || c.unicode() == 0x1C || c.unicode() == 0x7F)
            return true;
    return false;
}

QString DecodeStrict(QByteArrayView bytes, bool *ok)
{
    if (IsAscii(bytes)) {
        *ok = true;
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    // Pure ASCII, most lines of most files, never reaches the (costly to open) ICU converter.
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *ok = !decoder.hasError();
    if (HasSwappedControl(text))
        for (QChar &c : text)
            c = QChar(FromConverter(c.unicode()));
    return text;
}

QByteArray EncodeRaw(const QString &text, bool *ok)
{
    if (IsAscii(QStringView(text))) {
        *ok = true;
        return text.toLatin1();
    }
    QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
    QByteArray bytes;
    if (HasSwappedControl(text)) {
        QString swapped = text;
        for (QChar &c : swapped)
            c = QChar(ToConverter(c.unicode()));
        bytes = encoder.encode(swapped);
    } else {
        bytes = encoder.encode(text);
    }
    *ok = !encoder.hasError();
    return bytes;
}

QString DescribeChar(char32_t ucs)
{
    const QString glyph = QString::fromUcs4(&ucs, 1);
    const QString hex = QString::number(static_cast<uint>(ucs), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("\u201c%1\u201d (U+%2)").arg(glyph, hex);
}

} // namespace

QString TCp932::Decode(QByteArrayView bytes)
{
    bool ok = false;
    QString text = DecodeStrict(bytes, &ok);
    if (ok)
        return text;
    // Character boundaries as the lead bytes give them; a bad byte then costs one replacement
    // character and decoding resynchronises at the next boundary instead of corrupting what
    // follows.
    QList<qsizetype> starts;
    starts.reserve(bytes.size() + 1);
    for (qsizetype i = 0; i < bytes.size();) {
        starts.append(i);
        i += (IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
    }
    starts.append(bytes.size());
    QString out;
    out.reserve(bytes.size());
    DecodeRange(bytes, starts, 0, starts.size() - 1, out);
    return out;
}

// Decodes the characters first..last-1 (indexes into `starts`) by halving around bad bytes, so a
// mostly valid text needs only a few conversions.
void TCp932::DecodeRange(QByteArrayView bytes, const QList<qsizetype> &starts, qsizetype first, qsizetype last,
                         QString &out)
{
    if (first >= last)
        return;
    const QByteArrayView piece = bytes.sliced(starts[first], starts[last] - starts[first]);
    bool ok = false;
    const QString text = DecodeStrict(piece, &ok);
    if (ok) {
        out += text;
        return;
    }
    if (last - first == 1) {
        out += QChar(QChar::ReplacementCharacter);
        // A lead byte followed by a byte that cannot be its trail: the second byte starts over.
        if (piece.size() == 2) {
            bool trailOk = false;
            const QString trail = DecodeStrict(piece.sliced(1), &trailOk);
            out += trailOk ? trail : QString(QChar(QChar::ReplacementCharacter));
        }
        return;
    }
    const qsizetype middle = first + (last - first) / 2;
    DecodeRange(bytes, starts, first, middle, out);
    DecodeRange(bytes, starts, middle, last, out);
}

bool TCp932::IsValid(QByteArrayView bytes)
{
    bool ok = false;
    DecodeStrict(bytes, &ok);
    return ok;
}

std::optional<QByteArray> TCp932::Encode(const QString &text, QString *error)
{
    bool encoded = false;
    QByteArray bytes = EncodeRaw(text, &encoded);
    bool ok = false;
    if (encoded && DecodeStrict(bytes, &ok) == text && ok)
        return bytes;
    // Find the character to name: encode one code point at a time. A character that encodes
    // without error but does not decode back (a best-fit mapping) is refused as well.
    const QList<uint> points = text.toUcs4();
    for (uint point : points) {
        const char32_t ucs = point;
        const QString one = QString::fromUcs4(&ucs, 1);
        bool encodedOne = false;
        const QByteArray encoded = EncodeRaw(one, &encodedOne);
        bool ok = false;
        if (encodedOne && DecodeStrict(encoded, &ok) == one && ok)
            continue;
        if (error)
            *error = QStringLiteral("The character %1 cannot be written in Shift-JIS (CP932).").arg(DescribeChar(ucs));
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("The text cannot be written in Shift-JIS (CP932).");
    return std::nullopt;
}
