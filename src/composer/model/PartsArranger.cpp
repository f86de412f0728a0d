/*
 * Measures the selected parts once, then moves or resizes them in place. Measure must run on the
 * same list before Align, which moves the parts to the bounds it recorded. The bounds cover the
 * parts' positions only, not their far edges. SameSize needs no measuring.
 */
#include "composer/model/PartsArranger.h"

#include <algorithm>

void TPartsArranger::Measure(const QList<TArrangedPart> &parts)
{
    // With no part selected, the bounds keep these starting values.
    MinX = MinY = 999;
    MaxX = MaxY = 0;
    for (const TArrangedPart &part : parts) {
        if (!part.Selected)
            continue;
        MinX = std::min(MinX, part.Layout.X);
        MinY = std::min(MinY, part.Layout.Y);
        MaxX = std::max(MaxX, part.Layout.X);
        MaxY = std::max(MaxY, part.Layout.Y);
    }
}

void TPartsArranger::Align(QList<TArrangedPart> &parts, int kind) const
{
    for (TArrangedPart &part : parts) {
        if (!part.Selected)
            continue;
        // 0 and 1 move each part's Y to the smallest or largest recorded Y. 2 and 3 do the same
        // for X. Any other kind changes nothing.
        switch (kind) {
        case 0:
            part.Layout.Y = MinY;
            break;
        case 1:
            part.Layout.Y = MaxY;
            break;
        case 2:
            part.Layout.X = MinX;
            break;
        case 3:
            part.Layout.X = MaxX;
            break;
        default:
            break;
        }
    }
}

// Every selected part gets exactly the given size, and its position is left as it was.
void TPartsArranger::SameSize(QList<TArrangedPart> &parts, int width, int height) const
{
    for (TArrangedPart &part : parts) {
        if (part.Selected) {
            part.Layout.Width = width;
            part.Layout.Height = height;
        }
    }
}
