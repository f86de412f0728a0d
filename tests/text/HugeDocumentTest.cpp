// Documents at the size limit: a line of a million and a half characters, and millions of lines.
#include "pixels/Bitmap.h"
#include "system/MessageSink.h"
#include "text/ADTextImage.h"
#include "text/TextDocument.h"
#include "text/TextImage.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

#if defined(__GLIBC__) && !defined(QM_SANITIZED)
#include <malloc.h>
#include <sys/resource.h>
#define QM_COUNTS_HEAP 1
#endif

namespace {

QString WriteDocument(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

class TCaptureSink final : public IMessageSink {
public:
    void ShowMessage(const QString &text, const QString &) override { Texts.append(text); }
    void Beep() override {}
    QStringList Texts;
};

#ifdef QM_COUNTS_HEAP
std::int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks) + std::int64_t(info.hblkhd);
}

// The most memory this process has held at once (the tests before stay far below).
std::int64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_maxrss) * 1024;
}
#endif

} // namespace

TEST(HugeDocument, AVeryLongLineIsMeasuredInFull)
{
    // 1.5 million full-width squares at 40 pixels measure some 60 million pixels: more than Qt's
    // 26.6 fixed point holds, so the line once measured as nothing and the picture came out empty.
    QTemporaryDir dir;
    const QByteArray squares = QByteArray("\x81\xa1").repeated(1500000);
    for (const char *smooth : {"0", "1"}) {
        const QString path =
            WriteDocument(dir, "long.scrb",
                          QByteArray("[scrb:init]\r\nfontpixels=40\r\nfontcolor=$FFFFFF\r\nantialias=") + smooth +
                              "\r\n[scrb:begin]\r\n" + squares + "\r\n");
        TBitmap picture;
        ASSERT_TRUE(TTextImage::RenderFile(path, picture)) << smooth;
        EXPECT_EQ(picture.Width(), 632) << smooth;
        EXPECT_GT(picture.Height(), 30) << smooth;
        // The first square is drawn (white on black).
        bool inked = false;
        for (int y = 0; y < picture.Height(); ++y)
            inked = inked || (picture.ScanLine(y)[10] & 0xFFFFFF) != 0;
        EXPECT_TRUE(inked) << smooth;
    }
}

TEST(HugeDocument, FailuresSayWhy)
{
    // Over the size limit, and a fixed size above the largest side: the message box and the caller
    // get the reason (it was an empty text).
    QTemporaryDir dir;
    TCaptureSink sink;
    SetMessageSink(&sink);
    const QString big = WriteDocument(dir, "big.txt", QByteArray(TTextImage::MaxTextFileBytes + 1, 'a'));
    const QString wide = WriteDocument(dir, "wide.scrb", "[scrb:init]\r\nbackwidth=99999\r\n[scrb:begin]\r\nx\r\n");
    TBitmap picture;
    QString error;
    EXPECT_FALSE(TTextImage::RenderFile(big, picture, &error));
    // The limit as authors read numbers, with thousands separators.
    EXPECT_TRUE(error.contains(QLocale(QLocale::Japanese, QLocale::Japan).toString(TTextImage::MaxTextFileBytes)))
        << error.toStdString();
    EXPECT_FALSE(TTextImage::RenderFile(wide, picture, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("99999")) && error.contains(QStringLiteral("16384")))
        << error.toStdString();

    TADTextImage document;
    ASSERT_TRUE(document.LoadFromFile(wide));
    EXPECT_TRUE(document.RenderError.contains(QStringLiteral("幅 (99999 ピクセル)")))
        << document.RenderError.toStdString();
    SetMessageSink(nullptr);
    ASSERT_EQ(sink.Texts.size(), 3);
    for (const QString &text : sink.Texts)
        EXPECT_FALSE(text.isEmpty());
}

TEST(HugeDocument, MillionsOfLinesCostASmallMultipleOfTheFile)
{
    // 4 MB of line breaks: held once as the body (a list entry a line), not as several copies with
    // an allocation each (1.7 GB once).
    const QByteArray file = QByteArray("\n").repeated(4 << 20);
    {
#ifdef QM_COUNTS_HEAP
        const std::int64_t before = HeapInUse();
#endif
        const TComposerTextDocument composer = ReadComposerTextDocument(DecodeTextLines(file));
        ASSERT_EQ(composer.Body.size(), 4 << 20);
        const QStringList body = TADTextImage::BodyFromBytes(file);
        ASSERT_EQ(body.size(), 4 << 20);
#ifdef QM_COUNTS_HEAP
        EXPECT_LT(HeapInUse() - before, 2 * 32 * file.size());
#endif
    }
    QTemporaryDir dir;
    const QString path =
        WriteDocument(dir, "lines.scrb", "[scrb:init]\r\n[scrb:begin]\r\n" + file.chopped(30) + "a\r\n");
    TADTextImage document;
    ASSERT_TRUE(document.LoadFromFile(path));
    EXPECT_EQ(document.Lines.size(), (4 << 20) - 30 + 1);
    EXPECT_TRUE(document.RenderError.isEmpty());
#ifdef QM_COUNTS_HEAP
    // Loading it as the text tool does peaked at 1.7 GB.
    EXPECT_LT(PeakResidentBytes(), std::int64_t(600) << 20);
#endif
}
