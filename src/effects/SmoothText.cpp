#include "effects/TextFont.h"

#include "effects/ResolvedFont.h"
#include "effects/TextAdvance.h"
#include "effects/ThreadCache.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <limits>

// The text is rendered black on white with a font of twice the size; each 2 x 2 block of that
// rendering gives a coverage g from 1 (fully inked) to 256 (untouched), and every colour byte
// becomes (target * g + text * (256 - g)) shr 8.
//
// Only the part of the double-size rendering that lands inside the target is ever rendered: the
// text is drawn shifted into a scratch image that holds just those columns and rows, in bands of
// bounded size, so a text far off the picture or in a huge font costs no more memory than a
// picture-sized one.

namespace {

// Upper bound of the scratch image (pixels); a band never needs more.
constexpr std::int64_t kScratchPixels = std::int64_t{1} << 20;

struct TScratch {
    // One image for all calls of a thread: Qt keeps its paint engine with it, so a call costs no
    // set-up.
    QImage Image;
    bool CleanupRegistered = false;
};

// The calling thread's (see ThreadCache.h).
TScratch &Scratch()
{
    return ThreadCache<TScratch>();
}

void ReleaseScratch()
{
    TScratch &scratch = Scratch();
    scratch.Image = QImage();
    scratch.CleanupRegistered = false;
}

// Grows the scratch image to hold width x height; an image that would pass the bound is made
// exactly that size instead.
bool Reserve(TScratch &scratch, int width, int height)
{
    if (!scratch.CleanupRegistered && OnApplicationThread()) {
        qAddPostRoutine(ReleaseScratch);
        scratch.CleanupRegistered = true;
    }
    QImage &image = scratch.Image;
    if (image.width() >= width && image.height() >= height)
        return true;
    int newWidth = std::max(image.width(), width);
    int newHeight = std::max(image.height(), height);
    if (std::int64_t{newWidth} * newHeight > kScratchPixels) {
        newWidth = width;
        newHeight = height;
    }
    image = QImage(newWidth, newHeight, QImage::Format_RGB32);
    return !image.isNull();
}

// Blends one band: target rows 0 .. rows-1 take their coverage from scratch rows 2j and 2j + 1.
void BlendBand(const QImage &scratch, TBitmap &bitmap, int targetLeft, int targetTop, int columns, int rows,
               TColorRef color)
{
    const std::uint32_t pixel = ColorRefToPixel(color);
    const std::uint32_t textRedBlue = pixel & 0x00FF00FFu;
    const std::uint32_t textGreen = pixel & 0x0000FF00u;
    for (int j = 0; j < rows; ++j) {
        const auto *upper = reinterpret_cast<const std::uint32_t *>(scratch.constScanLine(2 * j));
        const auto *lower = reinterpret_cast<const std::uint32_t *>(scratch.constScanLine(2 * j + 1));
        std::uint32_t *target = bitmap.ScanLine(targetTop + j) + targetLeft;
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t sum = (upper[2 * i] & 0xFFu) + (upper[2 * i + 1] & 0xFFu) + (lower[2 * i] & 0xFFu) +
                                      (lower[2 * i + 1] & 0xFFu);
            const std::uint32_t g = (sum >> 2) + 1;
            if (g == 256) // untouched: (t * 256) shr 8 = t
                continue;
            // Red and blue share one multiply: each lane's sum stays below 65536, so no carry
            // crosses into the other.
            const std::uint32_t t = target[i];
            const std::uint32_t inverse = 256 - g;
            const std::uint32_t redBlue = (((t & 0x00FF00FFu) * g + textRedBlue * inverse) >> 8) & 0x00FF00FFu;
            const std::uint32_t green = (((t & 0x0000FF00u) * g + textGreen * inverse) >> 8) & 0x0000FF00u;
            target[i] = (t & 0xFF000000u) | redBlue | green;
        }
    }
}

int Saturate(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QPoint DrawSmoothText(TBitmap &bitmap, int x, int y, const TTextFont &font, QStringView text)
{
    TTextFont doubled = font;
    // A height of 0 draws as 12 everywhere; doubling 0 itself would draw at half that size.
    doubled.Height = DoubledFontHeight(font.Height == 0 ? 12 : font.Height);
    const TResolvedFont big = ResolveFont(doubled);
    const std::int64_t textWidth = TextAdvance(big, text);

    std::int64_t halfWidth = textWidth / 2;
    std::int64_t halfHeight = big.CellHeight / 2;
    if (x + halfWidth > bitmap.Width())
        halfWidth = bitmap.Width() - std::int64_t{x};
    if (y + halfHeight > bitmap.Height())
        halfHeight = bitmap.Height() - std::int64_t{y};
    const QPoint end(Saturate(x + halfWidth), y);

    // Target columns and rows left of and above the picture are skipped.
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -std::int64_t{x});
    const std::int64_t firstRow = std::max<std::int64_t>(0, -std::int64_t{y});
    if (halfWidth <= firstColumn || halfHeight <= firstRow)
        return end;
    const int columns = static_cast<int>(halfWidth - firstColumn);
    const int scratchWidth = 2 * columns;
    const int bandRows = static_cast<int>(
        std::clamp<std::int64_t>(kScratchPixels / (2 * std::int64_t{scratchWidth}), 1, halfHeight - firstRow));

    // Of a long text, only the pieces that reach the columns drawn (glyphs overhang their advance by
    // less than a cell).
    const std::int64_t overhang = std::max(big.CellHeight, 0);
    const TVisibleText visible =
        VisibleText(big, text, 2 * firstColumn - overhang, 2 * (firstColumn + columns) + overhang);
    const QString string = visible.Text.toString();

    TScratch &scratch = Scratch();
    if (!Reserve(scratch, scratchWidth, 2 * bandRows))
        return end;
    QPainter painter(&scratch.Image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(DrawingFont(big));
    painter.setPen(Qt::black);
    for (std::int64_t row = firstRow; row < halfHeight; row += bandRows) {
        const int rows = static_cast<int>(std::min<std::int64_t>(bandRows, halfHeight - row));
        const QRect band(0, 0, scratchWidth, 2 * rows);
        painter.setClipRect(band);
        painter.fillRect(band, Qt::white);
        // The full-size rendering has the text's cell at (0, 0), and target row j reads its rows
        // 1 + 2j and 2 + 2j; shift it so that this band's first pair lands on scratch rows 0 and 1.
        const int left = static_cast<int>(2 * firstColumn - visible.Offset);
        const int top = static_cast<int>(1 + 2 * row);
        painter.drawText(QPoint(-left, big.Ascent - top), string);
        BlendBand(scratch.Image, bitmap, static_cast<int>(x + firstColumn), static_cast<int>(y + row), columns, rows,
                  font.Color);
    }
    return end;
}
