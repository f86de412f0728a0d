#pragma once
// Template files (".tlyr"): settings files in which some sections name no file yet ("fileName" is
// "?"). The loader lists those blanks; the writer turns the template into a new settings file with
// the blanks filled and copies the files the template keeps beside itself next to the new file.
// No widget code: the template window drives these, and tests drive them directly.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct TBlankInf {
    QString FileName = QStringLiteral("?");
    QString SectionName;
    std::int32_t DirType = 0;
};

// Why the blank's section name or file name cannot be written into a settings file (not in
// CP932, a line break, ...); empty when both can.
QString BlankProblem(const TBlankInf &blank);

class TBlankLoader {
public:
    // "comment" of [init], or the default text when the template has none.
    QString Comment;
    // After a load refused for them: the blanks whose section names cannot be written, with why.
    QStringList Unwritable;

    // The blanks in file order; nullopt with `error` set when the file is missing or unreadable, or
    // when a blank's section name cannot be written (a filled template could then never be saved).
    std::optional<QList<TBlankInf>> Load(const QString &fileName, QString *error = nullptr);
};

// One referenced file the writer did not copy, with the reason in the author's words.
struct TSkippedCopy {
    QString FileName;
    QString Reason;
};

struct TBlankWriteResult {
    bool Saved = false;            // the new settings file was written
    QString Error;                 // why it was not
    QList<TSkippedCopy> NotCopied; // files the template refers to that were left behind
};

class TBlankWriter {
public:
    QString SourceFile; // the template
    QString DestFile;   // the new settings file
    std::int32_t DirDepth = 0;

    // Writes DestFile atomically: the template's bytes with "dirdepth" and the blanks written over
    // them (a blank never set stays "?" with dirType 0), every other line untouched. Then copies each
    // file a dirType 1 section names from the template's folder to the new file's folder. A name
    // that would lead out of either folder, a missing source and an existing target are not copied
    // but listed; nothing is ever overwritten.
    TBlankWriteResult Write(const QList<TBlankInf> &blanks) const;
};
