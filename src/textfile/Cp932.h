#pragma once
// CP932 (Windows Shift-JIS) at the boundary between files and text. Every text file the programs
// read or write is CP932; inside, text is QString. Encoding never substitutes: a character the code
// page cannot hold makes the whole encode fail with a message that names it.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

class TCp932 {
public:
    // Decodes bytes; a byte sequence that is not CP932 becomes U+FFFD for display, so callers that
    // rewrite files must keep the original bytes of lines they do not change.
    static QString Decode(QByteArrayView bytes);

    // True when every byte sequence of `bytes` is valid CP932.
    static bool IsValid(QByteArrayView bytes);

    // Encodes text; nullopt when a character cannot be represented, with `error` (if given) naming
    // the first such character and its code point.
    static std::optional<QByteArray> Encode(const QString &text, QString *error = nullptr);

    // True when `c` is a CP932 lead byte of a double-byte character.
    static constexpr bool IsLeadByte(unsigned char c)
    {
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    }

private:
    static void DecodeRange(QByteArrayView bytes, const QList<qsizetype> &starts, qsizetype first, qsizetype last,
                            QString &out);
};
