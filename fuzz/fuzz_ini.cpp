// Arbitrary bytes as an INI file: read everything, edit, reorder, and check that the edited
// document always reads the same as a fresh parse of its own bytes.
#include "textfile/Cp932.h"
#include "textfile/IniDocument.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

// Bounded so that a file with one huge section stays linear.
constexpr qsizetype kMaxChecked = 64;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadAll(const TIniDocument &doc)
{
    for (const QString &section : doc.Sections().mid(0, kMaxChecked)) {
        for (const QString &key : doc.Keys(section).mid(0, kMaxChecked)) {
            Check(doc.ValueExists(section, key));
            (void)doc.ReadInteger(section, key, 0);
            (void)doc.ReadBool(section, key, true);
        }
    }
}

// The incremental parse kept beside the lines must equal a parse from scratch.
void CheckMatchesFreshParse(const TIniDocument &doc)
{
    const TIniDocument fresh = TIniDocument::FromBytes(doc.ToBytes());
    const QStringList sections = doc.Sections();
    Check(sections == fresh.Sections());
    for (const QString &section : sections.mid(0, kMaxChecked)) {
        const QStringList keys = doc.Keys(section);
        Check(keys == fresh.Keys(section));
        for (const QString &key : keys.mid(0, kMaxChecked))
            Check(doc.ReadString(section, key, QString()) == fresh.ReadString(section, key, QString()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TIniDocument doc = TIniDocument::FromBytes(bytes);
    Check(doc.ToBytes() == bytes);
    ReadAll(doc);

    const QStringList sections = doc.Sections();
    const QString first = sections.value(0, QStringLiteral("init"));
    const QString last = sections.value(sections.size() - 1, QStringLiteral("part"));
    const QStringList keys = doc.Keys(first);
    const QString key = keys.value(0, QStringLiteral("fileName"));
    // Names taken from the input itself, often unencodable or malformed: those must be refused.
    const QString wild = TCp932::Decode(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 6)));

    doc.WriteString(first, key, doc.ReadString(last, key, QStringLiteral("\u30bd")));
    doc.WriteInteger(last, QStringLiteral("colorExchange"), doc.ReadInteger(first, key, -16));
    doc.WriteBool(QStringLiteral("new"), QStringLiteral("flip"), true);
    doc.WriteString(wild, wild, wild);
    doc.WriteString(first, wild, key);
    doc.DeleteKey(last, keys.value(1, key));
    doc.EraseSection(sections.value(1, wild));
    CheckMatchesFreshParse(doc);

    QStringList names({QStringLiteral("init"), last, wild, QStringLiteral("new")});
    names += sections.mid(0, 8);
    const TTextLines expected = ReorderSections(doc.ToLines(), names);
    doc.ReorderSections(names);
    Check(doc.ToBytes() == JoinLines(expected));
    CheckMatchesFreshParse(doc);
    doc.WriteString(last, QStringLiteral("position"), QStringLiteral("1,2"));
    CheckMatchesFreshParse(doc);
    return 0;
}
