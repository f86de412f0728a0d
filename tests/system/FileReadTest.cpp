// Whole-file reads: the content comes back byte for byte whether the file is larger than any read
// chunk, empty, or longer than the size the system reported for it.

#include "system/FileSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FileReadTest, ContentComesBackExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray big(300001, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    for (const QByteArray &content : {big, QByteArray()}) {
        const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(content.size()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        file.close();
        const std::optional<QByteArray> read = TFileSystem::ReadFile(path, nullptr, content.size());
        ASSERT_TRUE(read.has_value()) << content.size();
        EXPECT_TRUE(*read == content) << content.size();
    }
}

#ifdef Q_OS_LINUX
TEST(FileReadTest, AFileLongerThanItsReportedSizeIsReadToItsEnd)
{
    // The system reports size 0 for this file; its content is the program's arguments.
    const QString path = QStringLiteral("/proc/self/cmdline");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = file.readAll();
    ASSERT_FALSE(expected.isEmpty());
    const std::optional<QByteArray> read = TFileSystem::ReadFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, expected);
    EXPECT_FALSE(TFileSystem::ReadFile(path, nullptr, expected.size() - 1).has_value()) << "over the limit";
}
#endif

} // namespace
