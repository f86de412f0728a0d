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
// Each line keeps its parse, so an edit costs the size of one section, never a re-parse.

#include "textfile/IniLine.h"
#include "textfile/TextLines.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One line of a TIniDocument. It keeps its bytes and terminator (for the exact rewrite) and its
// decoded text (for the parse) as ranges of the buffers the file was loaded into; a line written
// since the load owns its bytes and text instead. Loading therefore allocates per section, not per
// line.
struct TIniDocumentLine {
    TIniLine Syntax;
    bool OwnsBytes = false;
    bool OwnsText = false;
    qsizetype ByteStart = 0;  // into the document's bytes, or Bytes when owned
    qsizetype ByteLength = 0; // without the terminator, which follows the bytes
    qsizetype EolLength = 0;
    qsizetype TextStart = 0; // into the document's text, unless owned
    QByteArray Bytes;
    QString Text;
};
// Lines move in memory as bytes: reading a file moves each into its section.
Q_DECLARE_TYPEINFO(TIniDocumentLine, Q_RELOCATABLE_TYPE);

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
    bool IsEmpty() const { return FPreamble.isEmpty() && FSections.empty(); }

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

private:
    using TLine = TIniDocumentLine;
    struct TSection {
        QList<TLine> Lines; // Lines[0] is the header
        QString FoldedName;
    };
    // Where a line's bytes and terminator lie in FBytes.
    struct TSpan {
        qsizetype Start;
        qsizetype Length;
        qsizetype EolLength;
        bool Ascii; // every byte below 0x80, which CP932 decodes as Latin-1 does
    };
    struct TTextRange {
        qsizetype Start;
        qsizetype Length;
    };

    // CR LF, LF and a lone CR end a line, as SplitLines has it.
    static std::vector<TSpan> SplitSpans(const QByteArray &bytes);
    // Decodes the lines of FBytes into FText; where each line's text lies.
    std::vector<TTextRange> DecodeLines(const std::vector<TSpan> &spans);
    // Parses the lines of FBytes into the preamble and the sections.
    void ParseSpans(const std::vector<TSpan> &spans);

    const TSection *FindSection(QStringView section) const;
    TSection *FindSection(QStringView section);
    qsizetype FindKey(const TSection &section, QStringView key) const;
    const TLine *FindValue(QStringView section, QStringView key) const;
    TLine *LastLine();
    void RebuildIndex();

    const QChar *TextData(const TLine &line) const;
    QStringView NameOf(const TLine &line) const;
    QStringView ValueOf(const TLine &line) const;
    // The line's bytes followed by its terminator.
    QByteArrayView RawOf(const TLine &line) const;
    static TLine MakeLine(const QString &text, const QByteArray &bytes, QByteArrayView eol);
    void EnsureEol(TLine &line) const;

    QByteArray FBytes;      // the bytes the document was loaded from
    QString FText;          // their decoded text, each line's mostly at the offset of its bytes
    QList<TLine> FPreamble; // lines before the first section: kept, never read
    std::vector<TSection> FSections;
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
    TSectionView(const TIniDocument &doc, const TSection *section) : FDoc(&doc), FSection(section) {}
    const TLine *Find(QStringView key) const;

    const TIniDocument *FDoc;
    const TSection *FSection;
};

// Rebuilds a file's lines from the sections named, in the order of `names`: each section is copied
// from its header line up to, not including, the next line that begins with "[" (after trimming).
// A header is found by its section name as the reader sees it, so an indented header or one with
// blanks inside the brackets is kept rather than silently dropped. Names already emitted are
// skipped; unnamed sections and lines before the first section are dropped. A copied last line
// without terminator gets CR LF when more lines follow it.
TTextLines ReorderSections(const TTextLines &lines, const QStringList &names);
