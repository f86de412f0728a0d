/*
 * Walks text longer than kTextPiece piece by piece, measuring each through Qt and summing in 64
 * bits; VisibleText uses the same walk to keep only pieces near the pen range.
 */
#include "effects/TextAdvance.h"

#include <algorithm>

namespace {

// The end of the piece starting at `start`, never between the two halves of a surrogate pair.
qsizetype PieceEnd(QStringView text, qsizetype start)
{
    qsizetype end = std::min(text.size(), start + kTextPiece);
    // A piece ending on a high surrogate takes its low half too, so a piece may hold kTextPiece +
    // 1 characters.
    if (end < text.size() && text[end - 1].isHighSurrogate())
        ++end;
    return end;
}

std::int64_t Advance(const QFontMetrics &metrics, QStringView text)
{
    return text.isEmpty() ? 0 : std::max(0, metrics.horizontalAdvance(text.toString()));
}

} // namespace

std::int64_t TextAdvance(const QFontMetrics &metrics, QStringView text)
{
    if (text.size() <= kTextPiece)
        return Advance(metrics, text);
    std::int64_t total = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = PieceEnd(text, start);
        total += Advance(metrics, text.sliced(start, end - start));
        start = end;
    }
    return total;
}

TVisibleText VisibleText(const QFontMetrics &metrics, QStringView text, std::int64_t from, std::int64_t to)
{
    if (text.size() <= kTextPiece)
        return {text, 0};
    qsizetype first = 0;
    qsizetype last = 0;
    std::int64_t firstOffset = 0;
    std::int64_t pen = 0;
    // A piece is kept when it starts at or before `to`.
    for (qsizetype start = 0; start < text.size() && pen <= to;) {
        const qsizetype end = PieceEnd(text, start);
        const std::int64_t width = Advance(metrics, text.sliced(start, end - start));
        // Pieces ending before `from` are dropped and the offset moves past them; for widths 500,
        // 500, 500 and from 1200, the result starts at the third piece with offset 1000.
        if (pen + width < from) {
            first = end;
            firstOffset = pen + width;
        }
        pen += width;
        last = end;
        start = end;
    }
    return {text.sliced(first, std::max(first, last) - first), firstOffset};
}
