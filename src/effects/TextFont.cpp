#include "effects/TextFont.h"

#include "effects/ResolvedFont.h"
#include "effects/TextAdvance.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

constexpr std::int32_t kDefaultHeight = 12;
// Fonts differing in colour only share one entry; a document uses a handful of fonts, so a full
// cache is simply emptied.
constexpr std::size_t kMaxCachedFonts = 64;
// Qt keeps glyph positions in 26.6 fixed point; text placed farther out than this is never drawn.
constexpr std::int64_t kFarOut = std::int64_t{1} << 24;

struct TFontKey {
    QString Name;
    std::int32_t Height;
    bool Bold, Italic, Underline, StrikeOut;

    bool operator==(const TFontKey &) const = default;
};

struct TFontKeyHash {
    std::size_t operator()(const TFontKey &key) const
    {
        const unsigned styles =
            (key.Bold ? 1u : 0u) | (key.Italic ? 2u : 0u) | (key.Underline ? 4u : 0u) | (key.StrikeOut ? 8u : 0u);
        return qHashMulti(0, key.Name, key.Height, styles);
    }
};

struct TFontCache {
    std::mutex Lock;
    std::unordered_map<TFontKey, TResolvedFont, TFontKeyHash> Fonts;
    bool CleanupRegistered = false;
};

// Never destroyed: font objects must go while the application object still exists, which the
// post routine takes care of; at static destruction time it may be long gone.
TFontCache &FontCache()
{
    static auto *cache = new TFontCache;
    return *cache;
}

void ClearFontCache()
{
    TFontCache &cache = FontCache();
    const std::lock_guard guard(cache.Lock);
    cache.Fonts.clear();
    cache.CleanupRegistered = false;
}

// Metrics are taken against an image, the device the text is drawn on.
const QPaintDevice *MetricsDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return &device;
}

QString ResolveFamily(const QString &name)
{
    const QStringList substitutes = QFont::substitutes(name);
    for (const QString &substitute : substitutes)
        if (QFontDatabase::hasFamily(substitute))
            return substitute;
    if (!name.isEmpty() && QFontDatabase::hasFamily(name))
        return name;
    // Deterministic instead of whatever the system's font matching would pick.
    return QFont::substitute(DefaultFontFace());
}

int CellHeightAt(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font, MetricsDevice());
    return metrics.ascent() + metrics.descent();
}

// The largest pixel size whose cell height does not exceed `cell` (at least 1): starts from the
// size the cell/pixel ratio predicts and walks to the answer, a step or two for any real font.
int PixelSizeForCell(const QFont &font, std::int64_t cell)
{
    int pixels = static_cast<int>(std::clamp<std::int64_t>(cell, 1, kMaxGlyphPixels));
    const int atStart = CellHeightAt(font, pixels);
    if (atStart > 0 && atStart != cell) {
        const double estimate = static_cast<double>(pixels) * static_cast<double>(cell) / atStart;
        pixels = static_cast<int>(std::clamp<double>(estimate + 0.5, 1, kMaxGlyphPixels));
    }
    int steps = 64;
    while (pixels > 1 && CellHeightAt(font, pixels) > cell && --steps > 0)
        --pixels;
    while (pixels < kMaxGlyphPixels && CellHeightAt(font, pixels + 1) <= cell && --steps > 0)
        ++pixels;
    return pixels;
}

TResolvedFont Resolve(const TTextFont &font)
{
    QFont qfont(ResolveFamily(font.Name));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.StrikeOut);
    qfont.setStyleStrategy(QFont::NoAntialias);
    // Plain text output of the original platform does not kern; advances must add up the same.
    qfont.setKerning(false);
    const std::int64_t height = font.Height == 0 ? kDefaultHeight : font.Height;
    const int pixels = height > 0 ? PixelSizeForCell(qfont, height)
                                  : static_cast<int>(std::min<std::int64_t>(-height, kMaxGlyphPixels));
    qfont.setPixelSize(pixels);
    const QFontMetrics metrics(qfont, MetricsDevice());
    return TResolvedFont{qfont, metrics, metrics.ascent(), metrics.ascent() + metrics.descent()};
}

int Saturate(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Windows' MulDiv for non-negative operands: rounded, halves up.
std::int64_t MulDiv(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    return (2 * value * numerator + denominator) / (2 * denominator);
}

} // namespace

void InstallFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const struct {
            const char16_t *Japanese;
            const char16_t *Latin;
            const char16_t *Substitute;
        } faces[] = {
            {u"ＭＳ Ｐゴシック", u"MS PGothic", u"IPAPGothic"},
            {u"ＭＳ ゴシック", u"MS Gothic", u"IPAGothic"},
            {u"ＭＳ 明朝", u"MS Mincho", u"IPAMincho"},
            {u"ＭＳ Ｐ明朝", u"MS PMincho", u"IPAPMincho"},
        };
        for (const auto &face : faces) {
            const QStringList substitute{QString::fromUtf16(face.Substitute)};
            QFont::insertSubstitutions(QString::fromUtf16(face.Japanese), substitute);
            QFont::insertSubstitutions(QString::fromUtf16(face.Latin), substitute);
        }
    });
}

TResolvedFont ResolveFont(const TTextFont &font)
{
    InstallFontSubstitutes();
    TFontCache &cache = FontCache();
    const TFontKey key{font.Name, font.Height, font.Bold, font.Italic, font.Underline, font.StrikeOut};
    const std::lock_guard guard(cache.Lock);
    if (const auto found = cache.Fonts.find(key); found != cache.Fonts.end())
        return found->second;
    if (cache.Fonts.size() >= kMaxCachedFonts)
        cache.Fonts.clear();
    if (!cache.CleanupRegistered) {
        qAddPostRoutine(ClearFontCache);
        cache.CleanupRegistered = true;
    }
    return cache.Fonts.emplace(key, Resolve(font)).first->second;
}

QFont MakeQFont(const TTextFont &font)
{
    return ResolveFont(font).Font;
}

QSize TextExtent(const TTextFont &font, QStringView text)
{
    const TResolvedFont resolved = ResolveFont(font);
    return QSize(Saturate(TextAdvance(resolved.Metrics, text)), resolved.CellHeight);
}

std::int32_t DoubledFontHeight(std::int32_t height)
{
    const std::int64_t magnitude = height < 0 ? -std::int64_t{height} : std::int64_t{height};
    const std::int64_t points = MulDiv(magnitude, 72, 96);
    const std::int64_t doubled = MulDiv(2 * points, 96, 72);
    return Saturate(height < 0 ? -doubled : doubled);
}

QPoint DrawPlainText(TBitmap &bitmap, int x, int y, const TTextFont &font, QStringView text)
{
    if (text.isEmpty())
        return QPoint(x, y);
    const TResolvedFont resolved = ResolveFont(font);
    const std::int64_t advance = TextAdvance(resolved.Metrics, text);
    // Overhangs (italics, accents) reach at most about a cell beyond the advance box.
    const std::int64_t margin = resolved.CellHeight;
    const bool reaches = x >= -kFarOut && y >= -kFarOut && x + advance + margin > 0 && y + margin * 2 > 0 &&
                         x - margin < bitmap.Width() && y - margin < bitmap.Height();
    QImage image = bitmap.AsImage();
    if (reaches && !image.isNull()) {
        // Of a long text, only the pieces that reach the picture.
        const TVisibleText visible =
            VisibleText(resolved.Metrics, text, -std::int64_t{x} - margin, bitmap.Width() - std::int64_t{x} + margin);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(resolved.Font);
        const auto color = static_cast<std::uint32_t>(font.Color);
        painter.setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        painter.drawText(QPoint(Saturate(x + visible.Offset), y + resolved.Ascent), visible.Text.toString());
    }
    return QPoint(Saturate(x + advance), y);
}
