#include "textfile/Cp932.h"

#include <QList>

#include <QStringDecoder>
#include <QStringEncoder>
#include <atomic>

// Qt's converters are backed by ICU here; its "windows-31j" table is the Windows code page 932
// table (NEC and IBM extension rows included, 0x8160 as U+FF5E), except that it swaps three
// control codes (0x1A, 0x1C, 0x7F) the way IBM's tables do. Code page 932 maps every byte below
// 0x80 to itself, so we undo that swap on both sides. A Windows build without ICU would put
// MultiByteToWideChar behind this same interface.

namespace {

constexpr const char *kCodecName = "windows-31j";

std::atomic<qint64> gDecoderRuns{0};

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
    gDecoderRuns.fetch_add(1, std::memory_order_relaxed);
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

// What one character decodes to: kInvalid for a character the converter refuses, kOther for one
// that gives other than a single UTF-16 unit (none in the code page, but should the converter give
// one, it is decoded by the converter). No character from 0x80 up decodes to U+0000 or U+FFFF.
constexpr char16_t kInvalid = 0;
constexpr char16_t kOther = 0xFFFF;

struct TDecodeTable {
    static constexpr int kLeads = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
    static constexpr int LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

    char16_t Single[128];         // bytes 0x80..0xFF alone
    char16_t Double[kLeads][256]; // a lead byte and any second byte
};

// The table made once by decoding each character alone, exactly as a text of that one character
// is decoded (some 16,000 conversions, a few milliseconds).
const TDecodeTable &DecodeTable()
{
    static const TDecodeTable table = [] {
        TDecodeTable t;
        const auto decodeOne = [](QByteArrayView bytes) {
            bool ok = false;
            const QString text = DecodeStrict(bytes, &ok);
            if (!ok)
                return kInvalid;
            return text.size() == 1 && text[0].unicode() != kInvalid ? text[0].unicode() : kOther;
        };
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char one = static_cast<char>(b);
            t.Single[b - 0x80] = decodeOne(QByteArrayView(&one, 1));
        }
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            if (!TCp932::IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                t.Double[TDecodeTable::LeadIndex(static_cast<unsigned char>(lead))][trail] =
                    decodeOne(QByteArrayView(two, 2));
            }
        }
        return t;
    }();
    return table;
}

QString DescribeChar(char32_t ucs)
{
    const QString glyph = QString::fromUcs4(&ucs, 1);
    const QString hex = QString::number(static_cast<uint>(ucs), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("「%1」（U+%2）").arg(glyph, hex);
}

// Linux input methods follow the JIS table, where these characters differ from the Windows code
// page's: the author means the look-alike the code page holds, so it is written with that one's
// bytes (reading gives the Windows form back).
char16_t WindowsLookAlike(char16_t c)
{
    switch (c) {
    case 0x301C: // wave dash
        return 0xFF5E;
    case 0x2016: // double vertical line
        return 0x2225;
    case 0x2212: // minus sign
        return 0xFF0D;
    case 0x00A2: // cent sign
        return 0xFFE0;
    case 0x00A3: // pound sign
        return 0xFFE1;
    case 0x00AC: // not sign
        return 0xFFE2;
    case 0x2014: // em dash
        return 0x2015;
    default:
        return c;
    }
}

QString WithWindowsLookAlikes(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = QChar(WindowsLookAlike(c.unicode()));
    return out;
}

} // namespace

QString TCp932::Decode(QByteArrayView bytes)
{
    bool ok = false;
    QString text = DecodeStrict(bytes, &ok);
    if (ok)
        return text;
    return DecodeByCharacter(bytes);
}

// Character boundaries as the lead bytes give them; a bad character then costs one replacement
// character and decoding resynchronises at the next boundary instead of corrupting what follows.
// Each character is looked up in a table made once from the converter itself, so invalid text
// decodes in one pass at the speed of valid text, to what the converter gives character by
// character.
QString TCp932::DecodeByCharacter(QByteArrayView bytes)
{
    const TDecodeTable &table = DecodeTable();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n); // never more units than bytes, unless a character were kOther
    // One character alone: ASCII is itself.
    const auto single = [&](unsigned char b) {
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            return;
        }
        const char16_t c = table.Single[b - 0x80];
        if (c == kOther) {
            const char one = static_cast<char>(b);
            out.append(Decode(QByteArrayView(&one, 1)));
            return;
        }
        out.append(QChar(c == kInvalid ? char16_t(QChar::ReplacementCharacter) : c));
    };
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            // A run of ASCII at once.
            qsizetype end = i + 1;
            while (end < n && data[end] < 0x80)
                ++end;
            out.append(QLatin1String(bytes.data() + i, end - i));
            i = end;
            continue;
        }
        if (!IsLeadByte(b) || i + 1 == n) {
            single(b);
            ++i;
            continue;
        }
        const char16_t c = table.Double[TDecodeTable::LeadIndex(b)][data[i + 1]];
        if (c == kOther) {
            out.append(Decode(bytes.sliced(i, 2)));
        } else if (c != kInvalid) {
            out.append(QChar(c));
        } else {
            // A lead byte followed by a byte that cannot be its trail: the second byte starts over,
            // alone (a lead byte alone is invalid).
            out.append(QChar(QChar::ReplacementCharacter));
            single(data[i + 1]);
        }
        i += 2;
    }
    return out;
}

qint64 TCp932::DecoderRuns()
{
    return gDecoderRuns.load(std::memory_order_relaxed);
}

bool TCp932::IsValid(QByteArrayView bytes)
{
    bool ok = false;
    DecodeStrict(bytes, &ok);
    return ok;
}

std::optional<QByteArray> TCp932::Encode(const QString &original, QString *error)
{
    const QString text = IsAscii(QStringView(original)) ? original : WithWindowsLookAlikes(original);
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
            *error = QStringLiteral("文字%1は Shift-JIS（CP932）では保存できません。").arg(DescribeChar(ucs));
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("この文字列は Shift-JIS（CP932）では保存できません。");
    return std::nullopt;
}
