// A picture file named by many cells of one rendering is read once or twice and then handed out
// from memory (a small picture from its first reading on, a large one from its second); every cell
// must still start from the file's own pixels, whatever the cells before it did to their copies and
// whatever size the work picture had from the cell before.

#include "RenderFixture.h"

#include "engine/ImageDirector.h"

#include <QSize>

#include <gtest/gtest.h>

namespace {

TEST(SharedPictureTest, EveryCellStartsFromTheFilesPixels)
{
    // Cells a and c take the negative (255 minus each byte); the others draw the picture as it is.
    // Every cell is drawn 2 x 2, except b at 4 x 2, so that c finds a work picture of another size.
    // Scaled by nearest pixel, the top-left pixel of each drawn cell is the picture's top-left pixel
    // and the bottom-right one comes from the body of the picture.
    const QString text =
        QStringLiteral("[init]\r\nbackwidth=12\r\nbackheight=2\r\n"
                       "[a]\r\nfilename=p.bmp\r\ntransparent=0\r\nwidth=2\r\nheight=2\r\nfilter=9\r\n"
                       "[b]\r\nfilename=p.bmp\r\ntransparent=0\r\nposition=2,0\r\nwidth=4\r\nheight=2\r\n"
                       "[c]\r\nfilename=p.bmp\r\ntransparent=0\r\nposition=6,0\r\nwidth=2\r\nheight=2\r\n"
                       "filter=9\r\n"
                       "[d]\r\nfilename=p.bmp\r\ntransparent=0\r\nposition=8,0\r\nwidth=2\r\nheight=2\r\n"
                       "[e]\r\nfilename=p.bmp\r\ntransparent=0\r\nposition=10,0\r\nwidth=2\r\nheight=2\r\n");
    const struct {
        int Left, Right;
        std::uint32_t TopLeft, Body;
    } expected[] = {{0, 1, 0xEFDFCF, 0xFFFF00},
                    {2, 5, 0x102030, 0x0000FF},
                    {6, 7, 0xEFDFCF, 0xFFFF00},
                    {8, 9, 0x102030, 0x0000FF},
                    {10, 11, 0x102030, 0x0000FF}};
    // A picture kept at its first reading, and one above that size, kept at its second.
    for (const QSize size : {QSize(2, 2), QSize(300, 220)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        TRenderFolder folder;
        folder.WriteBmp(QStringLiteral("p.bmp"), size.width(), size.height(), 0x0000FF, 0x102030);
        const QString settings = folder.WriteText(QStringLiteral("t.lyr1"), text);
        TImageDirector director;
        director.SetBaseDir(folder.Root());
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            TBitmap out;
            ASSERT_TRUE(director.LoadFile(settings, out, 0));
            ASSERT_EQ(out.Width(), 12);
            for (const auto &cell : expected) {
                EXPECT_EQ(Rgb(out, cell.Left, 0), cell.TopLeft) << "cell at " << cell.Left;
                EXPECT_EQ(Rgb(out, cell.Right, 1), cell.Body) << "cell at " << cell.Left;
            }
        }
    }
}

} // namespace
