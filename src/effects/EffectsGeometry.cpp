// Quarter turns, mirror and flip. They move whole pixels.
//
// Turns work on 4 x 4 blocks (a transpose in registers) visited tile by tile, so that the rows a
// tile touches in both pictures stay in cache; a plain pixel loop reads one column per output row
// and falls to a cache miss per pixel on large pictures. A square picture is turned in its own
// buffer by rotating the four blocks of each orbit together: no new picture, whose first touch
// would cost more than the turn.

#include "effects/Effects.h"
#include "effects/EffectsSupport.h"

#include <algorithm>
#include <utility>

namespace {

// Tiles of 128 x 128 pixels: the four regions of a square turn's tile orbit (256 KB) stay in the
// second-level cache; smaller tiles measured slower on large pictures.
constexpr int kTile = 128;

// Source position of the turned picture's pixel (u, v) (column, row), for a source of
// width x height.
struct TTurn {
    bool Clockwise;
    int Width, Height;
    int SourceX(int v) const { return Clockwise ? v : Width - 1 - v; }
    int SourceY(int u) const { return Clockwise ? Height - 1 - u : u; }
};

#ifdef QM_EFFECTS_SSE2
struct TBlock {
    __m128i Row[4];
};

TBlock LoadBlock(const TBitmap &bitmap, int x, int y)
{
    TBlock b;
    for (int k = 0; k < 4; ++k)
        b.Row[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bitmap.ScanLine(y + k) + x));
    return b;
}

void StoreBlock(TBitmap &bitmap, int x, int y, const TBlock &b)
{
    for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bitmap.ScanLine(y + k) + x), b.Row[k]);
}

// The block of the turned picture made from the source block whose top-left corner is the
// source position of the turned block's corner region. Clockwise: the source rows bottom-up
// become the columns; counter-clockwise: the columns right-to-left become the rows.
TBlock TurnBlock(const TBlock &s, bool clockwise)
{
    const __m128i r0 = clockwise ? s.Row[3] : s.Row[0];
    const __m128i r1 = clockwise ? s.Row[2] : s.Row[1];
    const __m128i r2 = clockwise ? s.Row[1] : s.Row[2];
    const __m128i r3 = clockwise ? s.Row[0] : s.Row[3];
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
    const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
    TBlock d;
    d.Row[0] = _mm_unpacklo_epi64(t0, t1);
    d.Row[1] = _mm_unpackhi_epi64(t0, t1);
    d.Row[2] = _mm_unpacklo_epi64(t2, t3);
    d.Row[3] = _mm_unpackhi_epi64(t2, t3);
    if (!clockwise) {
        std::swap(d.Row[0], d.Row[3]);
        std::swap(d.Row[1], d.Row[2]);
    }
    return d;
}
#endif

// Top-left corner, in the source, of the 4 x 4 block that fills the turned block at (u, v).
inline int BlockSourceX(const TTurn &turn, int v)
{
    return turn.Clockwise ? v : turn.Width - 4 - v;
}
inline int BlockSourceY(const TTurn &turn, int u)
{
    return turn.Clockwise ? turn.Height - 4 - u : u;
}

#ifdef QM_EFFECTS_SSE2
// Visits the 4 x 4 blocks of [0, columns) x [0, rows) (both multiples of 4) tile by tile, so that
// the reads and writes of a tile stay in cache whichever way the turn runs through memory.
template <typename TVisit> void ForEachBlock(int rows, int columns, TVisit visit)
{
    for (int v0 = 0; v0 < rows; v0 += kTile) {
        for (int u0 = 0; u0 < columns; u0 += kTile) {
            const int vEnd = std::min(v0 + kTile, rows);
            const int uEnd = std::min(u0 + kTile, columns);
            for (int v = v0; v < vEnd; v += 4)
                for (int u = u0; u < uEnd; u += 4)
                    visit(u, v);
        }
    }
}
#endif

// Fills the turned picture (height x width) from the source.
void TurnInto(const TBitmap &source, TBitmap &target, bool clockwise)
{
    const TTurn turn{clockwise, source.Width(), source.Height()};
    const int columns = target.Width();
    const int rows = target.Height();
    int blockColumns = 0, blockRows = 0;
#ifdef QM_EFFECTS_SSE2
    if (UseSse2(SimdLevel())) {
        blockColumns = columns / 4 * 4;
        blockRows = rows / 4 * 4;
    }
    ForEachBlock(blockRows, blockColumns, [&](int u, int v) {
        const TBlock s = LoadBlock(source, BlockSourceX(turn, v), BlockSourceY(turn, u));
        StoreBlock(target, u, v, TurnBlock(s, clockwise));
    });
#endif
    for (int v = 0; v < rows; ++v) {
        std::uint32_t *out = target.ScanLine(v);
        for (int u = v < blockRows ? blockColumns : 0; u < columns; ++u)
            out[u] = source.ScanLine(turn.SourceY(u))[turn.SourceX(v)];
    }
}

// Turns a square picture in its buffer: each pixel of the quadrant [0, ceil(n/2)) x [0, n/2)
// starts an orbit of four positions, and the orbits cover the picture (the centre of an odd size
// stays). A target position takes the pixel at its source position.
void TurnSquareInPlace(TBitmap &bitmap, bool clockwise)
{
    const int n = bitmap.Width();
    const TTurn turn{clockwise, n, n};
    const int quadrantColumns = (n + 1) / 2;
    const int quadrantRows = n / 2;
    int blockColumns = 0, blockRows = 0;
#ifdef QM_EFFECTS_SSE2
    if (UseSse2(SimdLevel())) {
        blockColumns = quadrantColumns / 4 * 4;
        blockRows = quadrantRows / 4 * 4;
    }
    ForEachBlock(blockRows, blockColumns, [&](int u, int v) {
        int bu[4], bv[4];
        TBlock old[4];
        bu[0] = u;
        bv[0] = v;
        for (int k = 1; k < 4; ++k) {
            bu[k] = BlockSourceX(turn, bv[k - 1]);
            bv[k] = BlockSourceY(turn, bu[k - 1]);
        }
        for (int k = 0; k < 4; ++k)
            old[k] = LoadBlock(bitmap, bu[k], bv[k]);
        for (int k = 0; k < 4; ++k)
            StoreBlock(bitmap, bu[k], bv[k], TurnBlock(old[(k + 1) % 4], clockwise));
    });
#endif
    for (int v = 0; v < quadrantRows; ++v) {
        for (int u = v < blockRows ? blockColumns : 0; u < quadrantColumns; ++u) {
            int pu[4], pv[4];
            std::uint32_t old[4];
            pu[0] = u;
            pv[0] = v;
            for (int k = 1; k < 4; ++k) {
                pu[k] = turn.SourceX(pv[k - 1]);
                pv[k] = turn.SourceY(pu[k - 1]);
            }
            for (int k = 0; k < 4; ++k)
                old[k] = bitmap.ScanLine(pv[k])[pu[k]];
            for (int k = 0; k < 4; ++k)
                bitmap.ScanLine(pv[k])[pu[k]] = old[(k + 1) % 4];
        }
    }
}

void Turn(TBitmap &bitmap, bool clockwise)
{
    if (bitmap.Width() == bitmap.Height()) {
        TurnSquareInPlace(bitmap, clockwise);
        return;
    }
    TBitmap turned;
    turned.SetSizeUninitialized(bitmap.Height(), bitmap.Width());
    TurnInto(bitmap, turned, clockwise);
    bitmap.ReplaceImage(std::move(turned));
}

void MirrorRow(std::uint32_t *row, int width, [[maybe_unused]] bool vector)
{
    int left = 0, right = width;
#ifdef QM_EFFECTS_SSE2
    for (; vector && right - left >= 8; left += 4, right -= 4) {
        auto *l = reinterpret_cast<__m128i *>(row + left);
        auto *r = reinterpret_cast<__m128i *>(row + right - 4);
        const __m128i a = _mm_loadu_si128(l);
        const __m128i b = _mm_loadu_si128(r);
        _mm_storeu_si128(l, _mm_shuffle_epi32(b, _MM_SHUFFLE(0, 1, 2, 3)));
        _mm_storeu_si128(r, _mm_shuffle_epi32(a, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; right - left >= 2; ++left, --right)
        std::swap(row[left], row[right - 1]);
}

void SwapRows(std::uint32_t *a, std::uint32_t *b, int width, [[maybe_unused]] bool vector)
{
    int x = 0;
#ifdef QM_EFFECTS_SSE2
    for (; vector && x + 4 <= width; x += 4) {
        auto *pa = reinterpret_cast<__m128i *>(a + x);
        auto *pb = reinterpret_cast<__m128i *>(b + x);
        const __m128i va = _mm_loadu_si128(pa);
        _mm_storeu_si128(pa, _mm_loadu_si128(pb));
        _mm_storeu_si128(pb, va);
    }
#endif
    for (; x < width; ++x)
        std::swap(a[x], b[x]);
}

} // namespace

void EffectTurn90(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(u"左ターンエラー", u"EffectTurn90", [&] { Turn(bitmap, true); });
}

void EffectTurn270(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(u"右ターンエラー", u"", [&] { Turn(bitmap, false); });
}

void EffectMirror(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(kEffectError, u"mirror", [&] {
        const bool vector = UseSse2(SimdLevel());
        for (int y = 0; y < bitmap.Height(); ++y)
            MirrorRow(bitmap.ScanLine(y), bitmap.Width(), vector);
    });
}

void EffectFlip(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(kEffectError, u"flip", [&] {
        const bool vector = UseSse2(SimdLevel());
        for (int top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
            SwapRows(bitmap.ScanLine(top), bitmap.ScanLine(bottom), bitmap.Width(), vector);
    });
}
