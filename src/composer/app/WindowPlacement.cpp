#include "composer/app/WindowPlacement.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace {

constexpr int kGap = 4;

// Moved as little as needed to lie inside `area` (its top-left corner wins when it is larger).
QRect Inside(QRect r, const QRect &area)
{
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
    return r;
}

qint64 Overlap(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

TToolWindowPlaces PlaceToolWindows(const QRect &available, const QRect &main, QSize parts, QSize view)
{
    const int below = main.bottom() + 1 + kGap;
    // The parts window beside the main window, below it, or in a corner of the screen.
    const QList<QPoint> partsAt{{main.right() + 1 + kGap, main.top()},
                                {main.left(), below},
                                {available.right() + 1 - parts.width(), available.top()},
                                {available.right() + 1 - parts.width(), below}};
    TToolWindowPlaces best;
    qint64 least = std::numeric_limits<qint64>::max();
    for (const QPoint &p : partsAt) {
        const QRect partsRect = Inside(QRect(p, parts), available);
        // The view window below the main window, below the parts window, beside it, or low on the screen.
        const QList<QPoint> viewAt{{main.left(), below},
                                   {main.left(), partsRect.bottom() + 1 + kGap},
                                   {partsRect.right() + 1 + kGap, below},
                                   {main.left(), available.bottom() + 1 - view.height()},
                                   {available.right() + 1 - view.width(), available.bottom() + 1 - view.height()}};
        for (const QPoint &v : viewAt) {
            const QRect viewRect = Inside(QRect(v, view), available);
            // The main window's menu must stay within reach: covering it counts more.
            const qint64 covered =
                4 * (Overlap(partsRect, main) + Overlap(viewRect, main)) + Overlap(viewRect, partsRect);
            if (covered < least) {
                least = covered;
                best = {partsRect.topLeft(), viewRect.topLeft()};
            }
            if (covered == 0)
                return best;
        }
    }
    return best;
}
