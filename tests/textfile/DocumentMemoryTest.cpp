// What a parsed document costs: a small multiple of its size, however many lines it has (a file of
// line breaks once took some 300 bytes a line).
#include "textfile/IniDocument.h"
#include "textfile/TextLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#if defined(__GLIBC__) && !defined(QM_SANITIZED)
#include <malloc.h>
#define QM_COUNTS_HEAP 1
#endif

namespace {

#ifdef QM_COUNTS_HEAP
// Bytes held on the heap now (the sanitizers' allocators keep their own books).
std::int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks) + std::int64_t(info.hblkhd);
}
#endif

} // namespace

TEST(DocumentMemory, AnIniDocumentCostsASmallMultipleOfItsSize)
{
#ifndef QM_COUNTS_HEAP
    GTEST_SKIP() << "heap use is counted with glibc's own allocator only";
#else
    // The shortest lines of each kind: blank, section header, key, ignored.
    const struct {
        const char *Name;
        QByteArray Line;
    } cases[] = {{"line breaks", "\n"}, {"headers", "[\n"}, {"keys", "a=\n"}, {"comments", ";\n"}};
    for (const auto &c : cases) {
        const QByteArray file = c.Line.repeated((4 << 20) / c.Line.size());
        const std::int64_t before = HeapInUse();
        {
            const TIniDocument doc = TIniDocument::FromBytes(file);
            // The bytes are shared with the caller; the text (2 bytes a byte) and 16 bytes a line
            // (a section 8 more) are the document's own.
            EXPECT_LT(HeapInUse() - before, 20 * file.size()) << c.Name;
            EXPECT_EQ(doc.ToBytes(), file) << c.Name;
        }
        EXPECT_LT(HeapInUse() - before, 1 << 20) << c.Name;
    }
#endif
}

TEST(DocumentMemory, EditsKeepTheDocumentCompact)
{
    // Writes to many sections in turn move each one to the end of the line store; what they leave
    // behind is reclaimed, and the bytes come out as if each key had been written into the file.
    QByteArray file;
    for (int i = 0; i < 2000; ++i)
        file += "[s" + QByteArray::number(i) + "]\r\nk=0\r\n\r\n";
    TIniDocument doc = TIniDocument::FromBytes(file);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2000; i += 7) {
            const QString section = QStringLiteral("s%1").arg(i);
            ASSERT_TRUE(doc.WriteInteger(section, QStringLiteral("n%1").arg(round), i));
            ASSERT_TRUE(doc.WriteInteger(section, QStringLiteral("k"), round));
        }
        ASSERT_TRUE(doc.DeleteKey(QStringLiteral("s7"), QStringLiteral("n%1").arg(round)));
    }
    EXPECT_TRUE(doc.EraseSection(QStringLiteral("s14")));
    EXPECT_EQ(doc.ReadInteger(QStringLiteral("s21"), QStringLiteral("n2"), -1), 21);
    EXPECT_EQ(doc.ReadInteger(QStringLiteral("s21"), QStringLiteral("k"), -1), 2);
    EXPECT_FALSE(doc.ValueExists(QStringLiteral("s7"), QStringLiteral("n1")));
    EXPECT_FALSE(doc.SectionExists(QStringLiteral("s14")));
    const QByteArray bytes = doc.ToBytes();
    EXPECT_TRUE(bytes.contains("[s21]\r\nk=2\r\nn0=21\r\nn1=21\r\nn2=21\r\n\r\n[s22]\r\nk=0\r\n"));
    EXPECT_EQ(TIniDocument::FromBytes(bytes).ToBytes(), bytes);
    EXPECT_EQ(TIniDocument::FromBytes(bytes).Sections().size(), 1999);
}

TEST(DocumentMemory, SplitLinesSharesItsTerminators)
{
#ifndef QM_COUNTS_HEAP
    GTEST_SKIP() << "heap use is counted with glibc's own allocator only";
#else
    const QByteArray file = QByteArray("\r\n").repeated(1 << 20);
    const std::int64_t before = HeapInUse();
    const TTextLines lines = SplitLines(file);
    ASSERT_EQ(lines.size(), 1 << 20);
    EXPECT_LT(HeapInUse() - before, 30 * file.size());
    EXPECT_EQ(JoinLines(lines), file);
#endif
}
