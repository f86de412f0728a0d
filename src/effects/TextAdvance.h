#pragma once
// Measuring and cutting long runs of text. Qt measures and places glyphs in 26.6 fixed point, which
// overflows past 2^25 pixels: a line of a million characters would measure as nothing (or as a
// negative width) and be drawn at wrapped positions. Long text is therefore measured a piece at a
// time and summed in 64 bits, and only the pieces that can reach the picture are drawn. Text of up
// to kTextPiece characters is measured whole, exactly as before.

#include <QFontMetrics>
#include <QStringView>

#include <cstdint>

// Characters measured at once: with glyphs capped at 4096 pixels (8192 for the doubled font of
// smooth text), a piece stays far below the fixed-point limit.
constexpr qsizetype kTextPiece = 1024;

// The advance width of `text` drawn as one line, 0 or more.
std::int64_t TextAdvance(const QFontMetrics &metrics, QStringView text);

// The part of `text` that can be seen between pen offsets `from` and `to` (the text starting at
// 0): whole pieces, the first of them starting `Offset` pixels into the text. A text of at most
// one piece is taken whole.
struct TVisibleText {
    QStringView Text;
    std::int64_t Offset = 0;
};
TVisibleText VisibleText(const QFontMetrics &metrics, QStringView text, std::int64_t from, std::int64_t to);
