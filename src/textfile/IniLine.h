#pragma once
// How one line of an INI file reads: its kind, and where its name and value lie in the decoded
// text. The parse holds ranges rather than strings, so a document keeps every line's text in one
// buffer and loading a file costs no allocation per line.
//
// Syntax: the decoded line is trimmed of blanks (codes up to 32). A line beginning with "[" is a
// section header; its name is the text between "[" and a trailing "]", trimmed. A header without
// the trailing "]" still opens a section, named by the rest of the line after "[": dropping it
// would merge its keys into the section above. A line beginning with ";" is a comment; a line with
// "=" is a key (trimmed text before the first "=") and its value (trimmed text after it); anything
// else, including an empty key, is ignored.

#include <QString>
#include <QStringView>

#include <optional>

struct TIniLine {
    enum class TKind : quint8 { Blank, Ignored, Section, Key };

    TKind Kind = TKind::Blank;
    // Offsets into the decoded line: the section or key name as spelled, and a key's value.
    qsizetype NameStart = 0;
    qsizetype NameLength = 0;
    qsizetype ValueStart = 0;
    qsizetype ValueLength = 0;

    // Parses the decoded text of one line (without its terminator).
    static TIniLine Parse(QStringView text);

    bool IsHeader() const { return Kind == TKind::Section; }
    // `text` is the line the parse was made from.
    QStringView Name(QStringView text) const { return text.sliced(NameStart, NameLength); }
    QStringView Value(QStringView text) const { return text.sliced(ValueStart, ValueLength); }
};

// An INI integer: decimal with an optional sign, fitting 32 bits; or hexadecimal after "$", "0x" or
// "0X" (a sign may precede the prefix), up to eight significant digits taken as a 32-bit pattern, so
// "$FFFFFFFF" is -1. nullopt for anything else, including trailing characters and empty text.
std::optional<int> ParseIniInteger(QStringView text);
