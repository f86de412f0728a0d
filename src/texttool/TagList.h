#pragma once
// The tag list of the text window: "scrbTag.ini" in the program's folder, a CP932 text file with
// one entry per line. A line is split into fields (caption, head text, tail text; more are
// ignored) by comma-list rules: blanks or commas end a plain field, a double-quoted field may hold
// both, with a doubled quote standing for one.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What an entry puts before and after the selection.
struct TWrapText {
    QString headText;
    QString tailText;

    bool operator==(const TWrapText &) const = default;
};

struct TTagEntry {
    QString Caption;
    TWrapText Wrap;
};

class TTagList {
public:
    // The fields of one line; none for an empty or blank line.
    static QStringList SplitFields(QStringView line);

    // Reads a tag file. A missing or unreadable file gives an empty list. Reading stops at the
    // first line without fields; the entries before it stay.
    static TTagList ReadFile(const QString &fileName);

    QList<TTagEntry> Entries;
    // The 1-based number of the line without fields that stopped the reading; 0 when none did.
    int BlankLine = 0;
};
