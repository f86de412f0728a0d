/*
 * Walks a Summary.wsm in order: five header strings and two 4-byte values, a first table skipped
 * entry by entry, then the flag table whose names are kept. Every string is a 4-byte length
 * followed by that many bytes, read through the byte reader, so a short file fails at the step
 * that runs out. The first failing step sets the error text.
 */
#include "engine/SummaryReader.h"

#include "system/ByteStream.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/Cp932.h"

namespace {

constexpr int kHeaderStrings = 5;
constexpr int kHeaderValues = 2;
constexpr int kFirstTableStrings = 10;
constexpr int kFlagStrings = 2;
// The smallest entries the two tables can hold, every string empty (its length only): an entry of
// the first table is a string, a value and ten strings; a flag is a string, a byte and two strings.
constexpr qint64 kMinFirstTableEntry = 4 + 4 + kFirstTableStrings * 4;
constexpr qint64 kMinFlagEntry = 4 + 1 + kFlagStrings * 4;

bool ReadString(TByteReader &in, QByteArrayView &bytes)
{
    std::uint32_t length = 0;
    return in.ReadUInt32(length) && in.ReadBytes(length, bytes);
}

bool SkipStrings(TByteReader &in, int count)
{
    QByteArrayView ignored;
    for (int i = 0; i < count; ++i) {
        if (!ReadString(in, ignored))
            return false;
    }
    return true;
}

// A count is accepted only if the bytes left can hold that many smallest entries. A huge claimed
// count therefore fails here instead of driving the loop.
bool ReadCount(TByteReader &in, qint64 minEntrySize, std::uint32_t &count)
{
    return in.ReadUInt32(count) && in.CanHold(count, minEntrySize);
}

// Leaves a null error pointer alone and always yields nullopt, so callers can return its result
// directly.
std::optional<QStringList> Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

} // namespace

std::optional<QStringList> TSummaryReader::ReadFlagNames(const QString &path, QString *error)
{
    if (!TFileSystem::FileExists(path))
        return std::nullopt;
    if (TLogicalPath::ExtractFileName(path).toLower() != QStringLiteral("summary.wsm"))
        return std::nullopt;
    QString readError;
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(path, &readError);
    if (!bytes)
        return Fail(error, readError);
    return ParseFlagNames(*bytes, error);
}

std::optional<QStringList> TSummaryReader::ParseFlagNames(QByteArrayView bytes, QString *error)
{
    TByteReader in(bytes);
    if (!SkipStrings(in, kHeaderStrings) || !in.Skip(kHeaderValues * 4))
        return Fail(error, QStringLiteral("シナリオの Summary.wsm が見出しの途中で終わっています。"));

    std::uint32_t firstCount = 0;
    if (!ReadCount(in, kMinFirstTableEntry, firstCount))
        return Fail(error, QStringLiteral("シナリオの Summary.wsm の最初の表がファイルに収まっていません。"));
    for (std::uint32_t i = 0; i < firstCount; ++i) {
        // Each entry is one string, one 4-byte value and ten strings, all discarded.
        if (!SkipStrings(in, 1) || !in.Skip(4) || !SkipStrings(in, kFirstTableStrings))
            return Fail(
                error,
                QStringLiteral("シナリオの Summary.wsm が最初の表の %1 番目の項目の途中で終わっています。").arg(i + 1));
    }

    std::uint32_t flagCount = 0;
    if (!ReadCount(in, kMinFlagEntry, flagCount))
        return Fail(error, QStringLiteral("シナリオの Summary.wsm のフラグの表がファイルに収まっていません。"));
    QStringList names;
    for (std::uint32_t i = 0; i < flagCount; ++i) {
        QByteArrayView name;
        // Each flag is its name string, one byte and two strings; only the name is kept.
        if (!ReadString(in, name) || !in.Skip(1) || !SkipStrings(in, kFlagStrings))
            return Fail(error,
                        QStringLiteral("シナリオの Summary.wsm が %1 番目のフラグの途中で終わっています。").arg(i + 1));
        // The name is cut at its first zero byte, so bytes after a terminator are dropped. Without
        // a zero the whole string is decoded.
        const qsizetype zero = name.indexOf('\0');
        names.append(TCp932::Decode(zero < 0 ? name : name.first(zero)));
    }
    return names;
}
