/*
 * Tests TSummaryReader against summaries built by SummaryWriter and against hand-made bytes.
 * ReadFlagNames takes a file path and ParseFlagNames takes the bytes. Each returns the flag names,
 * or nullopt with a message in error. In the hand-made bytes, every count and length is a
 * little-endian 32-bit word, and each string is its length followed by that many bytes.
 */
#include "engine/SummaryReader.h"

#include "SummaryWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

// Five empty strings, two values and an empty first table: what comes before the flag table.
QByteArray EmptyHead()
{
    // Five string lengths of 0, the values 1 and 2, then a count of 0 for the first table.
    return Hex("00000000 00000000 00000000 00000000 00000000 01000000 02000000 00000000");
}

// The names include CP932 text and an empty name, and both must survive the round trip.
const QStringList kFlags = {QString::fromUtf8("扉が開いた"), QStringLiteral("flag2"), QString()};

TEST(SummaryReader, ReadsTheFlagNamesOfAWrittenSummary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Summary.wsm"));
    ASSERT_TRUE(WriteSummary(path, PlausibleSummary(kFlags)));

    QString error;
    const std::optional<QStringList> names = TSummaryReader::ReadFlagNames(path, &error);
    ASSERT_TRUE(names) << error.toStdString();
    EXPECT_EQ(*names, kFlags);
}

TEST(SummaryReader, OnlyAnExistingSummaryIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = SummaryBytes(PlausibleSummary(kFlags));
    // Every one of these files holds a whole valid summary, so only its name tells it apart.
    for (const char *name : {"SUMMARY.WSM", "summary.wsm.bak", "other.wsm"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_EQ(TSummaryReader::ReadFlagNames(dir.filePath(QStringLiteral("SUMMARY.WSM"))), kFlags);
    // Any other name, or a path that does not exist, yields nullopt and leaves error empty, unlike
    // damaged content.
    for (const char *name : {"summary.wsm.bak", "other.wsm", "missing/Summary.wsm"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(TSummaryReader::ReadFlagNames(dir.filePath(QString::fromLatin1(name)), &error));
        EXPECT_TRUE(error.isEmpty());
    }
    // A folder of that name is not a summary either.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).mkdir(QStringLiteral("Summary.wsm")));
    EXPECT_FALSE(TSummaryReader::ReadFlagNames(dir.filePath(QStringLiteral("sub/Summary.wsm"))));
}

TEST(SummaryReader, FlagNamesAreReadWithinTheirLength)
{
    const struct {
        const char *name;
        QByteArray flagTable;
        QStringList names;
    } cases[] = {
        {"no flags", Hex("00000000"), {}},
        {"empty string", Hex("01000000 00000000 01 00000000 00000000"), {QString()}},
        {"no 0 byte", Hex("01000000 03000000 616263 00 00000000 00000000"), {QStringLiteral("abc")}},
        {"up to the first 0 byte", Hex("01000000 05000000 6100626300 00 00000000 00000000"), {QStringLiteral("a")}},
        {"CP932 and a second flag",
         Hex("02000000 03000000 8af800 01 00000000 00000000 02000000 7a00 00 00000000 00000000 ffff"),
         {QString::fromUtf8("旗"), QStringLiteral("z")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(TSummaryReader::ParseFlagNames(EmptyHead() + c.flagTable, &error), c.names) << error.toStdString();
    }
}

TEST(SummaryReader, AFileThatEndsEarlyIsAnError)
{
    const QByteArray bytes = SummaryBytes(PlausibleSummary(kFlags));
    // Every proper prefix of a valid summary, from 0 bytes up, must fail with a message.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(TSummaryReader::ParseFlagNames(bytes.first(size), &error));
        EXPECT_FALSE(error.isEmpty());
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Summary.wsm")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file one byte short on disk fails the same way as the bytes in memory.
    file.write(bytes.first(bytes.size() - 1));
    file.close();
    QString error;
    EXPECT_FALSE(TSummaryReader::ReadFlagNames(file.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SummaryReader, CountsAndLengthsBeyondTheFileFail)
{
    // Each case promises more than its bytes hold: a string length of ffffffff, a first-table
    // count of ffffffff, two flags in 25 bytes, and a flag name of 0x80000000 bytes.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"header string", Hex("ffffffff 00")},
        {"first table",
         Hex("00000000 00000000 00000000 00000000 00000000 01000000 02000000 ffffffff") + QByteArray(1000, '\0')},
        // 13 bytes of flag entry are promised per flag; 25 bytes cannot hold two.
        {"flag table", EmptyHead() + Hex("02000000") + QByteArray(25, '\0')},
        {"flag name", EmptyHead() + Hex("01000000 00000080 00 00000000 00000000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(TSummaryReader::ParseFlagNames(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
