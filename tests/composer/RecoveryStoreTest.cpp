// The recovery store: entries read back as written, the live entry of a running program is never
// taken, damaged or foreign files are reported and left, and the oldest entries go beyond the limit.

#include "desktop/RecoveryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TRecoveryRecord Record(const QByteArray &payload, const QDateTime &saved)
{
    TRecoveryRecord record;
    record.OriginalPath = u"/home/作者/シナリオ/100%\nscene.lyr1"_s;
    record.Fields.insert(u"as"_s, u"/a b/新しい合成.lyr1"_s);
    record.Fields.insert(u"scenario"_s, QString());
    record.Payload = payload;
    record.Saved = saved;
    return record;
}

QStringList EntryFiles(const QString &folder)
{
    return QDir(folder).entryList({u"*.recovery"_s}, QDir::Files, QDir::Name);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RecoveryStoreTest : public ::testing::Test {
protected:
    QString Folder() const { return FDir.path() + u"/recovery"_s; }
    QTemporaryDir FDir;
    const QDateTime FTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), QTimeZone::utc());
};

TEST_F(RecoveryStoreTest, AnEntryLeftBehindReadsBackAsWritten)
{
    // CP932 bytes, a NUL and a blank line: the payload is bytes, not text.
    static const char bytes[] = "[init]\r\nname=\x83\x65\x83\x58\x83\x67\0\n\nend";
    const QByteArray payload(bytes, sizeof bytes - 1);
    {
        TRecoveryStore running(Folder(), u"Layerwright"_s);
        ASSERT_TRUE(running.Write(Record("old", FTime)));
        ASSERT_TRUE(running.Write(Record(payload, FTime)));
        // While it runs, another program does not take its entry.
        TRecoveryStore other(Folder(), u"Layerwright"_s);
        EXPECT_TRUE(other.TakeLeftBehind().Entries.isEmpty());
    }
    TRecoveryStore next(Folder(), u"Layerwright"_s);
    const TRecoveryStore::TScan scan = next.TakeLeftBehind();
    ASSERT_EQ(scan.Entries.size(), 1);
    EXPECT_TRUE(scan.Damaged.isEmpty());
    const TRecoveryRecord &read = scan.Entries[0].Record;
    const TRecoveryRecord expected = Record(payload, FTime);
    EXPECT_EQ(read.Payload, payload);
    EXPECT_EQ(read.OriginalPath, expected.OriginalPath);
    EXPECT_EQ(read.Fields, expected.Fields);
    EXPECT_EQ(read.Saved, FTime);

    // Taken by one starting program, it is not offered by another starting at the same time.
    TRecoveryStore third(Folder(), u"Layerwright"_s);
    EXPECT_TRUE(third.TakeLeftBehind().Entries.isEmpty());
    next.Discard(scan.Entries[0]);
    EXPECT_TRUE(EntryFiles(Folder()).isEmpty());
}

TEST_F(RecoveryStoreTest, RemovingTheLiveEntryLeavesNothing)
{
    TRecoveryStore store(Folder(), u"Layerwright"_s);
    ASSERT_TRUE(store.Write(Record("x", FTime)));
    ASSERT_TRUE(QFile::exists(store.LiveFile()));
    store.Remove();
    EXPECT_TRUE(EntryFiles(Folder()).isEmpty());
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RecoveryStoreTest, DamagedAndForeignFilesAreReportedAndLeft)
{
    const QByteArray good = TRecoveryStore::Encode(u"Layerwright"_s, Record("[init]\nfile=a.bmp\n", FTime));
    QByteArray flipped = good;
    flipped[flipped.size() - 3] = 'X';
    const struct {
        const char *Name;
        QByteArray Bytes;
        QString Reason;
    } cases[] = {
        {"truncated", good.chopped(4), u"途中で切れています"_s},
        {"headless", good.left(20), u"途中で切れています"_s},
        {"flipped", flipped, u"壊れています"_s},
        {"other-program", TRecoveryStore::Encode(u"Letterwright"_s, Record("x", FTime)), u"ではありません"_s},
        {"foreign", QByteArray("[init]\nfile=a.bmp\n"), u"ではありません"_s},
        {"empty", QByteArray(), u"ではありません"_s},
    };
    QDir().mkpath(Folder());
    for (const auto &c : cases)
        WriteFile(Folder() + u'/' + QLatin1String(c.Name) + u".recovery"_s, c.Bytes);
    // Not a recovery file at all: not ours to read or report.
    WriteFile(Folder() + u"/notes.txt"_s, "mine");

    TRecoveryStore store(Folder(), u"Layerwright"_s);
    const TRecoveryStore::TScan scan = store.TakeLeftBehind();
    EXPECT_TRUE(scan.Entries.isEmpty());
    ASSERT_EQ(scan.Damaged.size(), std::size(cases));
    for (const auto &c : cases) {
        const auto found = std::find_if(scan.Damaged.cbegin(), scan.Damaged.cend(), [&](const TDamagedRecovery &d) {
            return d.FilePath.endsWith(QLatin1String(c.Name) + u".recovery"_s);
        });
        ASSERT_NE(found, scan.Damaged.cend()) << c.Name;
        EXPECT_TRUE(found->Reason.contains(c.Reason)) << c.Name << ": " << found->Reason.toStdString();
    }
    // A new live entry rotates old ones out, never these.
    ASSERT_TRUE(store.Write(Record("x", FTime)));
    EXPECT_EQ(EntryFiles(Folder()).size(), std::size(cases) + 1);
    EXPECT_TRUE(QFile::exists(Folder() + u"/notes.txt"_s));
}

TEST_F(RecoveryStoreTest, TheOldestEntriesGoBeyondTheLimit)
{
    const int leftBehind = TRecoveryStore::MaxEntries + 2;
    for (int i = 0; i < leftBehind; ++i) {
        TRecoveryStore ended(Folder(), u"Layerwright"_s);
        ASSERT_TRUE(ended.Write(Record(QByteArray::number(i), FTime.addSecs(i))));
    }
    // Each new entry already keeps the folder to the limit.
    ASSERT_EQ(EntryFiles(Folder()).size(), TRecoveryStore::MaxEntries);
    // A running program's entry counts and stays, however old.
    TRecoveryStore running(Folder(), u"Layerwright"_s);
    ASSERT_TRUE(running.Write(Record("running", FTime.addYears(-1))));

    TRecoveryStore store(Folder(), u"Layerwright"_s);
    ASSERT_TRUE(store.Write(Record("new", FTime.addYears(1))));
    EXPECT_EQ(EntryFiles(Folder()).size(), TRecoveryStore::MaxEntries + 1);
    store.Remove();
    running.Remove();
    TRecoveryStore next(Folder(), u"Layerwright"_s);
    QList<QByteArray> kept;
    for (const TRecoveryEntry &entry : next.TakeLeftBehind().Entries)
        kept.append(entry.Record.Payload);
    QList<QByteArray> newest;
    for (int i = leftBehind - 1; i >= leftBehind - (TRecoveryStore::MaxEntries - 1); --i)
        newest.append(QByteArray::number(i));
    EXPECT_EQ(kept, newest);
}

} // namespace
