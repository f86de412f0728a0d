#include "composer/model/Snapping.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct TCatch {
    int Offset = 0; // half pixels
    int Line = 0;
};

// The part's lines on one axis, from its near edge `from` and its length, half pixels.
std::array<int, 3> PartLines(int from, int length)
{
    return {2 * from, 2 * from + length, 2 * (from + length)};
}

std::optional<TCatch> CatchOn(const std::vector<int> &targets, int from, int length, double reach, TSnapAxis axis)
{
    if (axis.Edges == TSnapEdges::None)
        return std::nullopt;
    const std::array<int, 3> all = PartLines(from, length);
    const std::size_t first = axis.Edges == TSnapEdges::Far ? 2 : 0;
    const double limit = 2 * reach;
    const int sign = axis.Step > 0 ? 1 : -1;
    const long long passed = 2LL * std::abs(axis.Step); // the way the step came, half pixels
    std::optional<TCatch> best;
    long long bestRank = std::numeric_limits<long long>::max();
    for (std::size_t i = first; i < all.size(); ++i) {
        for (const int target : targets) {
            const long long offset = static_cast<long long>(target) - all[i];
            long long rank = 0;
            if (axis.Step == 0) {
                if (std::llabs(offset) > limit)
                    continue;
                rank = std::llabs(offset);
            } else {
                // Along the step: from just past where the line started to `reach` ahead.
                const long long along = offset * sign;
                if (along <= -passed || along > limit)
                    continue;
                rank = along + passed;
            }
            if (rank < bestRank) {
                bestRank = rank;
                best = TCatch{static_cast<int>(offset), target};
            }
        }
    }
    return best;
}

// Whole pixels of a half-pixel offset; a centre caught half a pixel away stays on the nearer side.
int Pixels(int halfPixels)
{
    return static_cast<int>(std::floor(halfPixels / 2.0));
}

} // namespace

void TSnapLines::AddScene(QSize size)
{
    AddPart(QRect(QPoint(0, 0), size));
}

void TSnapLines::AddPart(const QRect &bounds)
{
    if (bounds.isEmpty())
        return;
    for (const int x : PartLines(bounds.x(), bounds.width()))
        Vertical.push_back(x);
    for (const int y : PartLines(bounds.y(), bounds.height()))
        Horizontal.push_back(y);
}

TSnapResult Snap(const QRect &rect, const TSnapLines &lines, double reach, TSnapAxis x, TSnapAxis y)
{
    TSnapResult result;
    if (const std::optional<TCatch> caught = CatchOn(lines.Vertical, rect.x(), rect.width(), reach, x)) {
        result.Dx = Pixels(caught->Offset);
        result.GuideX = caught->Line;
    }
    if (const std::optional<TCatch> caught = CatchOn(lines.Horizontal, rect.y(), rect.height(), reach, y)) {
        result.Dy = Pixels(caught->Offset);
        result.GuideY = caught->Line;
    }
    return result;
}
