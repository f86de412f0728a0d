/*
 * Works out new positions for the selected parts. AlignedLayouts only computes: it separates the
 * current part from the other selected ones, then chooses spacing, centring on the scene, or
 * matching the current part by the kind asked for. AlignParts gathers the parts and the clamped
 * scene size from the composition. It passes any result to SetLayouts as one named step.
 */
#include "composer/model/PartsAlignment.h"

#include "composer/model/CompositionCommands.h"

#include <algorithm>
#include <cmath>

namespace {

// One axis of a layout, so that every rule is written once for both.
struct TAxis {
    // Pointers to members let one function read X and Width, or Y and Height, depending on the
    // axis given.
    int TCellLayout::*Pos;
    int TCellLayout::*Length;
};
constexpr TAxis kAcross{&TCellLayout::X, &TCellLayout::Width};
constexpr TAxis kDown{&TCellLayout::Y, &TCellLayout::Height};

int FloorHalf(long long value)
{
    // Rounds down rather than toward zero, so FloorHalf(-3) is -2 and odd negative differences
    // lean the same way as positive ones.
    return static_cast<int>(std::floor(static_cast<double>(value) / 2));
}

using TLayouts = QList<std::pair<TPartId, TCellLayout>>;

// Equal gaps between neighbours in the order of their near edges; the first and the last stay, and
// a gap that does not divide evenly gives its spare pixels to the first gaps.
TLayouts Distribute(TLayouts parts, TAxis axis)
{
    // With fewer than three parts there is no inner part to move, so the result is empty.
    if (parts.size() < 3)
        return {};
    // Stable sort: parts with equal near edges keep their given order.
    std::stable_sort(parts.begin(), parts.end(),
                     [axis](const auto &a, const auto &b) { return a.second.*axis.Pos < b.second.*axis.Pos; });
    const TCellLayout &first = parts.front().second;
    const TCellLayout &last = parts.back().second;
    long long lengths = 0;
    for (const auto &[id, layout] : std::as_const(parts))
        lengths += layout.*axis.Length;
    // Example: parts at 0 (width 10), 30 (width 10) and 100 (width 20). Span 120, lengths 40, free
    // 80, two gaps of 40. Positions become 0, 50 and 100.
    const long long span = static_cast<long long>(last.*axis.Pos) + last.*axis.Length - first.*axis.Pos;
    const long long gaps = parts.size() - 1;
    const long long free = span - lengths;
    // Floor division, so that overlapping parts (a negative free space) spread the same way.
    const long long gap = free >= 0 ? free / gaps : -((-free + gaps - 1) / gaps);
    long long spare = free - gap * gaps;
    long long pos = first.*axis.Pos;
    // The last part is never moved. The gaps and spare pixels add up to `free`, so the walk ends
    // exactly at its position.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        TCellLayout &layout = parts[i].second;
        layout.*axis.Pos = static_cast<int>(pos);
        pos += layout.*axis.Length + gap + (spare > 0 ? 1 : 0);
        spare = std::max(0LL, spare - 1);
    }
    return parts;
}

// The selection as a group, its bounding box centred on the scene's length.
TLayouts CentreOnScene(TLayouts parts, TAxis axis, int sceneLength)
{
    if (parts.isEmpty())
        return {};
    // The bounding box starts from the first part and widens over all of them, using 64-bit values
    // so far edges cannot overflow.
    long long from = parts.front().second.*axis.Pos;
    long long to = from;
    for (const auto &[id, layout] : std::as_const(parts)) {
        from = std::min<long long>(from, layout.*axis.Pos);
        to = std::max<long long>(to, static_cast<long long>(layout.*axis.Pos) + layout.*axis.Length);
    }
    // Example: scene 640 and box 100..300. FloorHalf(440) is 220, the shift is 120, and the box
    // ends at 220..420.
    const int shift = FloorHalf(sceneLength - (to - from)) - static_cast<int>(from);
    for (auto &[id, layout] : parts)
        layout.*axis.Pos += shift;
    return parts;
}

// `where`: 0 the near edge, 1 the centre, 2 the far edge of the current part.
TLayouts ToCurrent(TLayouts parts, const TCellLayout &current, TAxis axis, int where)
{
    for (auto &[id, layout] : parts) {
        const long long length = layout.*axis.Length;
        const long long currentLength = current.*axis.Length;
        const long long pos = current.*axis.Pos;
        if (where == 0)
            layout.*axis.Pos = static_cast<int>(pos);
        else if (where == 2)
            layout.*axis.Pos = static_cast<int>(pos + currentLength - length);
        else
            layout.*axis.Pos = static_cast<int>(pos + FloorHalf(currentLength - length));
    }
    return parts;
}

} // namespace

TLayouts AlignedLayouts(const QList<TArrangedPart> &parts, TPartId current, QSize scene, TAlignKind kind)
{
    TLayouts selected;
    const TCellLayout *currentLayout = nullptr;
    for (const TArrangedPart &part : parts) {
        // A `current` of 0 never matches, so with no current part every selected part goes to
        // `selected`. The current part is kept out of `selected` so that alignment to it leaves it
        // in place.
        if (part.Id == current && current != 0)
            currentLayout = &part.Layout;
        else if (part.Selected)
            selected.append({part.Id, part.Layout});
    }
    switch (kind) {
    case TAlignKind::DistributeHorizontally:
    case TAlignKind::DistributeVertically:
    case TAlignKind::CentreHorizontally:
    case TAlignKind::CentreVertically: {
        // The current part is one of the parts these move.
        if (currentLayout)
            selected.append({current, *currentLayout});
        if (kind == TAlignKind::DistributeHorizontally)
            return Distribute(selected, kAcross);
        if (kind == TAlignKind::DistributeVertically)
            return Distribute(selected, kDown);
        if (kind == TAlignKind::CentreHorizontally)
            return CentreOnScene(selected, kAcross, scene.width());
        return CentreOnScene(selected, kDown, scene.height());
    }
    default:
        break;
    }
    // Aligning to the current part needs that part and at least one other selected part.
    if (!currentLayout || selected.isEmpty())
        return {};
    const struct {
        TAlignKind Kind;
        TAxis Axis;
        int Where;
    } toCurrent[] = {
        {TAlignKind::Left, kAcross, 0}, {TAlignKind::CentreX, kAcross, 1}, {TAlignKind::Right, kAcross, 2},
        {TAlignKind::Top, kDown, 0},    {TAlignKind::CentreY, kDown, 1},   {TAlignKind::Bottom, kDown, 2},
    };
    // Maps the kind to an axis and an edge. A kind not in the table gives an empty result.
    for (const auto &to : toCurrent) {
        if (to.Kind == kind)
            return ToCurrent(selected, *currentLayout, to.Axis, to.Where);
    }
    return {};
}

namespace CompositionEdit {

bool AlignParts(TComposition &composition, TAlignKind kind)
{
    QList<TArrangedPart> parts;
    for (int i = 0; i < composition.Count(); ++i) {
        const TCompositionPart &part = composition.Part(i);
        parts.append({part.Id, part.Layout(), composition.IsSelected(part.Id)});
    }
    const TCompositionBackground &background = composition.Background();
    // Each side is clamped between 1 and the largest scene size, so a background with a zero or
    // oversized size still gives a usable area.
    const QSize scene(std::clamp(background.Width, 1, SceneWidth), std::clamp(background.Height, 1, SceneHeight));
    const TLayouts layouts = AlignedLayouts(parts, composition.Current(), scene, kind);
    if (layouts.isEmpty())
        return false;
    const bool distribute = kind == TAlignKind::DistributeHorizontally || kind == TAlignKind::DistributeVertically;
    const bool centre = kind == TAlignKind::CentreHorizontally || kind == TAlignKind::CentreVertically;
    // One SetLayouts call for all moved parts makes the whole alignment one undo step, named by
    // its family.
    SetLayouts(composition, layouts,
               distribute ? QStringLiteral("均等配置")
               : centre   ? QStringLiteral("中央に配置")
                          : QStringLiteral("揃え"));
    return true;
}

} // namespace CompositionEdit
