#pragma once
// An INI file held in memory: the one reader and writer of every INI file of the system (settings
// files, capture documents, templates, the editor's configuration, the text tool's header).
//
// The file is CP932; each line is decoded on its own and parsed as text (see TIniLine), never as
// bytes, since a CP932 trail byte can be "[", "\" or "]". Section and key names match folding Latin
// A-Z only. When a section or a key occurs more than once, the first one is read and written.
//
// Writes edit the document the way writing each key straight into the file would: a key is updated
// in place, else appended after the last non-blank line of its section (so trailing blank lines keep
// separating it from the next section), else a new section is added at the end of the file. Every
// line not touched keeps its exact bytes, invalid sequences included; new lines end with CR LF.
// Each line keeps the kind of its parse, so an edit costs the size of one section, never a re-parse.

#include "textfile/IniLine.h"
#include "textfile/TextLines.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One line of a TIniDocument, in 16 bytes whatever the line holds: a file of millions of short or
// empty lines costs a small multiple of its size. A line as loaded is a range of the document's
// bytes, and the same range of its decoded text (a CP932 line never decodes to more UTF-16 units
// than it has bytes); a line written since the load keeps its bytes, terminator included, and its
// text in the document's store of written lines. Only the kind of the parse is kept: the names and
// values are found again when a line is read (a scan of one line, cheaper than the memory).
struct TIniDocumentLine {
    quint64 Start : 59;    // offset into the loaded bytes and text, or index into the written lines
    quint64 Kind : 2;      // TIniLine::TKind
    quint64 EolLength : 2; // the terminator, which follows the bytes
    quint64 Written : 1;
    quint32 ByteLength; // without the terminator
    quint32 TextLength;
};
static_assert(sizeof(TIniDocumentLine) == 16);

class TIniDocument {
public:
    static TIniDocument FromBytes(const QByteArray &bytes);
    static TIniDocument FromLines(const TTextLines &lines);

    // Replaces the content with the file's. A missing file gives an empty document and succeeds (a
    // writer creates it); a file that exists but cannot be read fails and leaves the document empty.
    bool Load(const QString &logicalPath, QString *error = nullptr);
    // Writes the document over the file atomically.
    bool Save(const QString &logicalPath, QString *error = nullptr) const;

    QByteArray ToBytes() const;
    TTextLines ToLines() const;
    bool IsEmpty() const { return FPreamble.Count == 0 && FSections.empty(); }

    // Section names in file order, each once, spelled as at its first occurrence.
    QStringList Sections() const;
    // Key names of a section in file order, each once, spelled as at its first occurrence.
    QStringList Keys(const QString &section) const;
    bool SectionExists(QStringView section) const;
    bool ValueExists(QStringView section, QStringView key) const;

    class TSectionView;
    // The section looked up once, for many reads (see TSectionView).
    TSectionView Section(QStringView section) const;

    // A present key with an empty value reads as "", a missing one as `defaultValue`.
    QString ReadString(QStringView section, QStringView key, const QString &defaultValue) const;
    // `defaultValue` when the key is missing or its value is not an integer (see ParseIniInteger).
    int ReadInteger(QStringView section, QStringView key, int defaultValue) const;
    bool ReadBool(QStringView section, QStringView key, bool defaultValue) const;

    // False, with `error` set and the document unchanged, when a name or the value cannot be
    // encoded in CP932 or would not read back as written (a line break anywhere; a key that is
    // empty, holds "=", starts with "[" or ";" or has blanks at either end; a section name with
    // blanks at either end).
    bool WriteString(const QString &section, const QString &key, const QString &value, QString *error = nullptr);
    bool WriteInteger(const QString &section, const QString &key, int value, QString *error = nullptr);
    bool WriteBool(const QString &section, const QString &key, bool value, QString *error = nullptr);

    // Removes the first line of the key; false when there was none.
    bool DeleteKey(const QString &section, const QString &key);
    // Removes the section's header and lines (its first occurrence); false when there was none.
    bool EraseSection(const QString &section);

    // Keeps only the named sections, in the order of `names`, as ::ReorderSections does to lines.
    void ReorderSections(const QStringList &names);

    // A document holds at most this many bytes as loaded (lines and sections are counted in 32
    // bits); FromBytes and FromLines give an empty document for more. Files are read with far
    // smaller limits.
    static constexpr qsizetype MaxLoadedBytes = qsizetype(0xFFFFFFFFu);

private:
    using TLine = TIniDocumentLine;
    // Lines FLines[First, First + Count): a section's lines lie together and in order, the header
    // first.
    struct TRange {
        quint32 First = 0;
        quint32 Count = 0;
    };
    struct TWrittenLine {
        QByteArray Bytes; // with the terminator
        QString Text;
    };

    // Loading: each line added as a range of FBytes (`ascii` when every byte is below 0x80), then
    // decoded and parsed into the preamble and the sections.
    void AddLoadedLine(qsizetype start, qsizetype length, qsizetype eolLength);
    void SplitLoadedBytes();
    void DecodeLoadedLines(const std::vector<bool> &ascii);
    void ParseLoadedLines();

    const TRange *FindSection(QStringView section) const;
    TRange *FindSection(QStringView section);
    qsizetype FindKey(const TRange &section, QStringView key) const;
    const TLine *FindValue(QStringView section, QStringView key) const;
    TLine *LastLine();
    void RebuildIndex();
    QString FoldedName(const TRange &section) const;

    QStringView TextOf(const TLine &line) const;
    TIniLine SyntaxOf(const TLine &line) const { return TIniLine::Parse(TextOf(line)); }
    QStringView NameOf(const TLine &line) const;
    QStringView ValueOf(const TLine &line) const;
    // The line's bytes followed by its terminator.
    QByteArrayView RawOf(const TLine &line) const;
    TLine MakeLine(const QString &text, const QByteArray &bytes, QByteArrayView eol);
    void Release(const TLine &line);
    void ReleaseRange(const TRange &range);
    void EnsureEol(TLine &line);
    // Moves the range's lines to the end of FLines (unless they are there), so that lines can be
    // inserted into it or removed from it without moving any other range's lines.
    void MakeLast(TRange &range);
    void InsertLine(TRange &range, qsizetype at, TLine line);
    void RemoveLine(TRange &range, qsizetype at);
    // Rebuilds FLines in document order once more of it is left behind than is in use.
    void Compact();

    QByteArray FBytes; // the bytes the document was loaded from
    QString FText;     // their decoded text, each line's at the offset of its bytes
    std::vector<TLine> FLines;
    TRange FPreamble; // lines before the first section: kept, never read
    std::vector<TRange> FSections;
    qsizetype FUnused = 0; // lines of FLines in no range any more
    std::vector<TWrittenLine> FWritten;
    std::vector<quint32> FFreeWritten;       // indexes of FWritten no line uses
    QHash<QString, qsizetype> FFirstSection; // folded name -> index of its first occurrence
};

// Reads of one section, looked up once: the renderer reads some twenty keys of each cell, and
// finding the section again for each would fold and hash its name every time. Valid while the
// document lives unchanged; a missing section reads every key as missing.
class TIniDocument::TSectionView {
public:
    bool Exists() const { return FSection != nullptr; }
    bool ValueExists(QStringView key) const { return Find(key) != nullptr; }
    QString ReadString(QStringView key, const QString &defaultValue) const;
    int ReadInteger(QStringView key, int defaultValue) const;
    bool ReadBool(QStringView key, bool defaultValue) const;

private:
    friend class TIniDocument;
    TSectionView(const TIniDocument &doc, const TRange *section) : FDoc(&doc), FSection(section) {}
    const TLine *Find(QStringView key) const;

    const TIniDocument *FDoc;
    const TRange *FSection;
};

// Rebuilds a file's lines from the sections named, in the order of `names`: each section is copied
// from its header line up to, not including, the next line that begins with "[" (after trimming).
// A header is found by its section name as the reader sees it, so an indented header or one with
// blanks inside the brackets is kept rather than silently dropped. Names already emitted are
// skipped; unnamed sections and lines before the first section are dropped. A copied last line
// without terminator gets CR LF when more lines follow it.
TTextLines ReorderSections(const TTextLines &lines, const QStringList &names);
