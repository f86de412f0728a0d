#pragma once
// Aligning and distributing the selected parts, beside the "整列" commands: equal gaps between the
// parts across or down, the selection centred on the scene as a group, and the parts lined up with
// the current part's edges or centre. Each is one undo step.

#include "composer/model/Composition.h"
#include "composer/model/PartsArranger.h"

#include <QList>
#include <QSize>

#include <cstdint>
#include <utility>

enum class TAlignKind : std::uint8_t {
    DistributeHorizontally,
    DistributeVertically,
    CentreHorizontally, // on the scene
    CentreVertically,
    Left, // to the current part
    Right,
    Top,
    Bottom,
    CentreX,
    CentreY,
};

// The new layouts of the selected parts (`Selected`), in the order given; empty when the kind
// does not apply: distributing needs three parts, aligning to the current part needs one that is
// current (`current`, 0 for none) and another selected.
QList<std::pair<TPartId, TCellLayout>> AlignedLayouts(const QList<TArrangedPart> &parts, TPartId current, QSize scene,
                                                      TAlignKind kind);

namespace CompositionEdit {

// Over the selected parts and the current one, the scene being the composition area; false (and
// nothing pushed) when the kind does not apply to them.
bool AlignParts(TComposition &composition, TAlignKind kind);

} // namespace CompositionEdit
