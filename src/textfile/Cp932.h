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
    // the first such character and its code point. The characters Linux input methods type where
    // the code page has a look-alike (wave dash, minus sign, ...) are written as that look-alike.
    static std::optional<QByteArray> Encode(const QString &text, QString *error = nullptr);

    // How many times the decoding converter has been run in this process: decoding costs one run
    // per text (after the first invalid text, some 16,000 more, once), however many bad bytes it
    // holds. For tests of that cost.
    static qint64 DecoderRuns();

    // True when `c` is a CP932 lead byte of a double-byte character.
    static constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

private:
    // Decodes character by character: each character valid alone is the converter's decoding of it,
    // any other one U+FFFD (a lead byte whose second byte cannot follow it gives U+FFFD, and that
    // byte is decoded alone). For valid text, the same as decoding it whole.
    static QString DecodeByCharacter(QByteArrayView bytes);
};
