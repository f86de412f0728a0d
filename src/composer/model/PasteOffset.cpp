/*
 * Finds how far one paste must shift its cells. Each part's spot (position plus lower-cased file
 * name) goes into a set, and multiples of the step are tried until no cell would land on one.
 */
#include "composer/model/PasteOffset.h"

#include "textfile/LatinText.h"

#include <QSet>

#include <algorithm>

namespace {

QString SpotOf(qint64 x, qint64 y, const QString &fileName)
{
    // Lower-casing the name makes "A.BMP" and "a.bmp" at the same position count as one spot.
    return QString::number(x) + u',' + QString::number(y) + u',' + LowerLatin(fileName);
}

} // namespace

int PasteOffset(const TComposition &composition, const std::vector<const TImageInfo *> &cells, int step)
{
    if (step <= 0 || cells.empty())
        return 0;
    QSet<QString> taken;
    for (int i = 0; i < composition.Count(); ++i) {
        const TCompositionPart &part = composition.Part(i);
        taken.insert(SpotOf(part.Layout().X, part.Layout().Y, part.Info->FileName));
    }
    const auto lands = [&](qint64 offset) {
        return std::any_of(cells.cbegin(), cells.cend(), [&](const TImageInfo *cell) {
            return taken.contains(SpotOf(cell->Layout.X + offset, cell->Layout.Y + offset, cell->FileName));
        });
    };
    // Each offset that lands needs a part of its own, so the search ends within the part count.
    for (qint64 k = 0; k <= composition.Count(); ++k) {
        // With step 8, cells copied from parts still in place land at k = 0 and are free at k = 1,
        // so the result is 8; after one earlier paste it is 16.
        if (!lands(k * step))
            return static_cast<int>(std::min<qint64>(k * step, 1 << 28));
    }
    return 0;
}
