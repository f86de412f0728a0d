#pragma once
// How one line of an INI file reads. The line keeps its raw bytes and terminator (so an untouched
// line is written back exactly) beside the parse of its decoded text.
//
// Syntax: the decoded line is trimmed of blanks (codes up to 32). A line beginning with "[" is a
// section header; its name is the text between "[" and a trailing "]", trimmed. A header without
// the trailing "]" still opens a section, named by the rest of the line after "[": dropping it
// would merge its keys into the section above. A line beginning with ";" is a comment; a line with
// "=" is a key (trimmed text before the first "=") and its value (trimmed text after it); anything
// else, including an empty key, is ignored.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

struct TIniLine {
    enum class TKind : quint8 { Blank, Ignored, Section, Key };

    QByteArray Bytes;
    QByteArray Eol;
    TKind Kind = TKind::Blank;
    QString Name;       // section or key name as spelled in the file
    QString FoldedName; // Name with Latin A-Z folded, for matching
    QString Value;      // keys only

    // Decodes `bytes` as CP932 and parses the text.
    static TIniLine FromBytes(QByteArray bytes, QByteArray eol);
    // Parses text known to be the decoding of `bytes`.
    static TIniLine FromText(QStringView text, QByteArray bytes, QByteArray eol);

    bool IsHeader() const { return Kind == TKind::Section; }
    bool IsKey() const { return Kind == TKind::Key; }
};

// An INI integer: decimal with an optional sign, fitting 32 bits; or hexadecimal after "$", "0x" or
// "0X" (a sign may precede the prefix), up to eight significant digits taken as a 32-bit pattern, so
// "$FFFFFFFF" is -1. nullopt for anything else, including trailing characters and empty text.
std::optional<int> ParseIniInteger(QStringView text);
