#pragma once
// What the checker finds in one file: its problems, each of a kind, and the picture it drew. The
// reports are written as text lines for a terminal and as one JSON object per line for CI.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>

enum class TProblemKind {
    MissingFile,   // a file named by a key is not there
    BadPicture,    // a named picture cannot be decoded
    TooLarge,      // a picture or a drawing passes the renderer's size or work limits
    OutOfRange,    // a value outside what its key takes, or not a value of its type
    SelfReference, // a file names itself, directly or through others
    TooDeep,       // nesting beyond the renderer's depth limit
    NotCp932,      // a name or text the code page cannot hold
    UnknownKey,    // a key the engine does not read (information only)
    RenderFailed,  // the file (or a file it names) cannot be drawn, with the reason
    Message,       // the engine would show the player a message box
    Unreadable,    // the file or folder cannot be read, or is not checked (not a regular file, a link out)
};
inline constexpr std::size_t ProblemKindCount = 11;

// The stable name of a kind in reports ("missing-file"), and its short description for authors.
QString KindName(TProblemKind kind);
QString KindLabel(TProblemKind kind);
// Only unknown keys are information; every other kind is a problem that fails the run.
bool IsError(TProblemKind kind);

struct TProblem {
    TProblemKind Kind = TProblemKind::RenderFailed;
    QString Message; // the whole text, for authors
    // Where it is, when it is in a key of the file (empty otherwise).
    QString Section;
    QString Key;
    QString Value;
    QString Tried; // the path tried, for a named file
    int Line = 0;  // 1-based, for problems of a line

    QJsonObject ToJson() const;
    static TProblem FromJson(const QJsonObject &object);
    bool operator==(const TProblem &) const = default;
};

enum class TFileType { Composition, Text, Capture, Folder };
QString FileTypeName(TFileType type);

struct TFileReport {
    QString Path;   // as shown: relative to the engine folder (or the current folder) when inside it
    QString Native; // the absolute native path
    TFileType Type = TFileType::Composition;
    QList<TProblem> Problems;
    // The picture drawn into the output folder (relative to it), with its size; empty when none.
    QString Picture;
    QString Thumbnail;
    int Width = 0;
    int Height = 0;

    bool HasErrors() const;
    QJsonObject ToJson() const;
    static TFileReport FromJson(const QJsonObject &object);
    // One line per problem: "PATH: kind: message".
    QString ToText() const;
    bool operator==(const TFileReport &) const = default;
};

// Counts over a run.
struct TCheckSummary {
    int Files = 0;
    int FilesWithErrors = 0;
    std::array<int, ProblemKindCount> ByKind{};

    void Add(const TFileReport &report);
    int Errors() const;
    QJsonObject ToJson() const;
    QString ToText() const;
};
