#include "composer/model/LayerFlags.h"

#include <utility>

namespace {

// Puts the id in or out of the set; false when it already was as asked.
bool Mark(QSet<TPartId> &set, TPartId id, bool on)
{
    if (id == 0 || set.contains(id) == on)
        return false;
    if (on)
        set.insert(id);
    else
        set.remove(id);
    return true;
}

} // namespace

void TLayerFlags::SetHidden(TPartId id, bool on)
{
    if (Mark(FHidden, id, on))
        emit hiddenChanged(id, on);
}

void TLayerFlags::SetLocked(TPartId id, bool on)
{
    if (Mark(FLocked, id, on))
        emit lockedChanged(id, on);
}

void TLayerFlags::Clear()
{
    const QSet<TPartId> hidden = std::exchange(FHidden, {});
    const QSet<TPartId> locked = std::exchange(FLocked, {});
    for (const TPartId id : hidden)
        emit hiddenChanged(id, false);
    for (const TPartId id : locked)
        emit lockedChanged(id, false);
}
