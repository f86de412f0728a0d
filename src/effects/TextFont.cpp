#include "effects/TextFont.h"

#include "effects/ResolvedFont.h"
#include "effects/TextAdvance.h"
#include "effects/ThreadCache.h"
#include "pixels/QtColor.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

constexpr std::int32_t kDefaultHeight = 12;
// A document's fonts differ in face, styles and height; colour is not part of a font. The cache is
// large enough for every pixel size of a few faces; a full cache is simply emptied.
constexpr std::size_t kMaxCachedFonts = 16384;
constexpr std::size_t kMaxCachedFaces = 256;
// The size the raw copy of a face is first loaded at; any other size is derived from it.
constexpr int kReferencePixels = 64;
// Qt keeps glyph positions in 26.6 fixed point; text placed farther out than this is never drawn.
constexpr std::int64_t kFarOut = std::int64_t{1} << 24;

unsigned StyleBits(const TTextFont &font)
{
    return (font.Bold ? 1u : 0u) | (font.Italic ? 2u : 0u) | (font.Underline ? 4u : 0u) | (font.StrikeOut ? 8u : 0u);
}

struct TFontKey {
    QString Name;
    std::int32_t Height;
    unsigned Styles;

    bool operator==(const TFontKey &) const = default;
};

struct TFontKeyHash {
    std::size_t operator()(const TFontKey &key) const { return qHashMulti(0, key.Name, key.Height, key.Styles); }
};

// A face with its styles, before a size is chosen.
struct TFace {
    QFont Font;
    QRawFont Raw;
    bool Ligatures = false;
};

struct TFontCache {
    std::unordered_map<TFontKey, TResolvedFont, TFontKeyHash> Fonts;
    std::unordered_map<TFontKey, TFace, TFontKeyHash> Faces; // Height unused (0)
    bool CleanupRegistered = false;
};

// The calling thread's (see ThreadCache.h).
TFontCache &FontCache()
{
    return ThreadCache<TFontCache>();
}

void ClearFontCache()
{
    TFontCache &cache = FontCache();
    cache.Fonts.clear();
    cache.Faces.clear();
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

// The advance of the raw font's glyphs one after another, summed in the 26.6 fixed point Qt's
// layout uses and rounded as it rounds; the sum is kept in 64 bits, so a line of millions of
// characters measures its full width.
std::int64_t RawAdvance(const QRawFont &raw, const QString &text)
{
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text));
    std::int64_t sum = 0;
    for (const QPointF &advance : advances)
        sum += std::llround(advance.x() * 64);
    return std::max<std::int64_t>(0, (sum + 32) >> 6);
}

TFace MakeFace(const TTextFont &font)
{
    QFont qfont(ResolveFamily(font.Name));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.StrikeOut);
    qfont.setStyleStrategy(QFont::NoAntialias);
    // Plain output does not kern: a run is as wide as its characters' advances added up.
    qfont.setKerning(false);
    qfont.setPixelSize(kReferencePixels);
    QRawFont raw = QRawFont::fromFont(qfont);
    // Whether Qt's layout joins letters of this face (ligatures, contextual forms): then a run is
    // measured glyph by glyph only where no two such characters meet.
    const QString probe = QStringLiteral("ffi ffl ff fi fl ft st ct Th Qu fj -- --> <= != ... www ==");
    const bool ligatures =
        raw.isValid() && RawAdvance(raw, probe) != QFontMetrics(qfont, MetricsDevice()).horizontalAdvance(probe);
    // Loading the raw copy gave `qfont` a glyph engine; the kept copy is detached from it.
    QFont plain = qfont;
    plain.setPixelSize(kReferencePixels);
    return TFace{plain, raw, ligatures};
}

// Ascent and descent as the font metrics round them.
int RoundedMetric(qreal value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

struct TSizedFace {
    QRawFont Raw;
    int Ascent = 0;
    int CellHeight = 0;
};

TSizedFace SizeFace(const TFace &face, int pixels)
{
    if (face.Raw.isValid()) {
        QRawFont raw = face.Raw;
        raw.setPixelSize(pixels);
        const int ascent = RoundedMetric(raw.ascent());
        return TSizedFace{raw, ascent, ascent + RoundedMetric(raw.descent())};
    }
    // No scalable face at all: ask Qt the slow way.
    QFont font = face.Font;
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font, MetricsDevice());
    return TSizedFace{QRawFont(), metrics.ascent(), metrics.ascent() + metrics.descent()};
}

// The largest pixel size whose cell height does not exceed `cell` (at least 1): starts from the
// size the cell/pixel ratio predicts and walks to the answer, a step or two for any real font.
int PixelSizeForCell(const TFace &face, std::int64_t cell)
{
    auto cellAt = [&](int pixels) { return SizeFace(face, pixels).CellHeight; };
    int pixels = static_cast<int>(std::clamp<std::int64_t>(cell, 1, kMaxGlyphPixels));
    const int atStart = cellAt(pixels);
    if (atStart > 0 && atStart != cell) {
        const double estimate = static_cast<double>(pixels) * static_cast<double>(cell) / atStart;
        pixels = static_cast<int>(std::clamp<double>(estimate + 0.5, 1, kMaxGlyphPixels));
    }
    int steps = 64;
    while (pixels > 1 && cellAt(pixels) > cell && --steps > 0)
        --pixels;
    while (pixels < kMaxGlyphPixels && cellAt(pixels + 1) <= cell && --steps > 0)
        ++pixels;
    return pixels;
}

const TFace &FaceOf(TFontCache &cache, const TTextFont &font)
{
    const TFontKey key{font.Name, 0, StyleBits(font)};
    if (const auto found = cache.Faces.find(key); found != cache.Faces.end())
        return found->second;
    if (cache.Faces.size() >= kMaxCachedFaces)
        cache.Faces.clear();
    return cache.Faces.emplace(key, MakeFace(font)).first->second;
}

TResolvedFont Resolve(const TFace &face, const TTextFont &font)
{
    const std::int64_t height = font.Height == 0 ? kDefaultHeight : font.Height;
    const int pixels = height > 0 ? PixelSizeForCell(face, height)
                                  : static_cast<int>(std::min<std::int64_t>(-height, kMaxGlyphPixels));
    QFont qfont = face.Font;
    qfont.setPixelSize(pixels);
    TSizedFace sized = SizeFace(face, pixels);
    return TResolvedFont{qfont, std::move(sized.Raw), sized.Ascent, sized.CellHeight, face.Ligatures};
}

// Characters the raw font lays out exactly as Qt's text layout would: its own glyphs, one after
// another. Marks, controls, format characters and surrogates need shaping or fallback faces.
bool RawFontLaysOut(const TResolvedFont &font, QStringView text)
{
    const QRawFont &raw = font.Raw;
    if (!raw.isValid())
        return false;
    // Joining happens between Latin letters and signs; kana and kanji stand alone.
    constexpr char16_t kFirstIdeographic = 0x3000;
    bool joinable = false;
    for (const QChar c : text) {
        const bool next = c.unicode() < kFirstIdeographic && !c.isSpace();
        if (font.Ligatures && joinable && next)
            return false;
        joinable = next;
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
            return false;
        default:
            if (!raw.supportsCharacter(c))
                return false;
        }
    }
    return true;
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
    const TFontKey key{font.Name, font.Height, StyleBits(font)};
    if (const auto found = cache.Fonts.find(key); found != cache.Fonts.end())
        return found->second;
    if (cache.Fonts.size() >= kMaxCachedFonts)
        cache.Fonts.clear();
    if (!cache.CleanupRegistered && OnApplicationThread()) {
        qAddPostRoutine(ClearFontCache);
        cache.CleanupRegistered = true;
    }
    const TResolvedFont resolved = Resolve(FaceOf(cache, font), font);
    return cache.Fonts.emplace(key, resolved).first->second;
}

std::int64_t TextAdvance(const TResolvedFont &font, QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (!RawFontLaysOut(font, text))
        return TextAdvance(QFontMetrics(DrawingFont(font), MetricsDevice()), text);
    return RawAdvance(font.Raw, text.toString());
}

TVisibleText VisibleText(const TResolvedFont &font, QStringView text, std::int64_t from, std::int64_t to)
{
    if (text.size() <= kTextPiece)
        return {text, 0};
    return VisibleText(QFontMetrics(DrawingFont(font), MetricsDevice()), text, from, to);
}

QFont DrawingFont(const TResolvedFont &font)
{
    QFont copy = font.Font;
    copy.setPixelSize(font.Font.pixelSize()); // detaches: the copy gets its own engine reference
    return copy;
}

QFont MakeQFont(const TTextFont &font)
{
    return ResolveFont(font).Font;
}

QSize TextExtent(const TTextFont &font, QStringView text)
{
    const TResolvedFont resolved = ResolveFont(font);
    return QSize(Saturate(TextAdvance(resolved, text)), resolved.CellHeight);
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
    const std::int64_t advance = TextAdvance(resolved, text);
    // Overhangs (italics, accents) reach at most about a cell beyond the advance box.
    const std::int64_t margin = resolved.CellHeight;
    const bool reaches = x >= -kFarOut && y >= -kFarOut && x + advance + margin > 0 && y + margin * 2 > 0 &&
                         x - margin < bitmap.Width() && y - margin < bitmap.Height();
    QImage image = bitmap.AsImage();
    if (reaches && !image.isNull()) {
        // Of a long text, only the pieces that reach the picture.
        const TVisibleText visible =
            VisibleText(resolved, text, -std::int64_t{x} - margin, bitmap.Width() - std::int64_t{x} + margin);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(DrawingFont(resolved));
        painter.setPen(ToQColor(font.Color));
        painter.drawText(QPoint(Saturate(x + visible.Offset), y + resolved.Ascent), visible.Text.toString());
    }
    return QPoint(Saturate(x + advance), y);
}
