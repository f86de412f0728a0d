#pragma once
// The image frame's snapping during one gesture: the lines the moved or resized part catches on
// (the scene's and those of the other visible parts, gathered once when the gesture starts), the
// distance it catches within at the zoom shown, and the guide lines of what it caught, drawn over
// the view while the catch holds.

#include "composer/model/Composition.h"
#include "composer/model/Snapping.h"

#include <QList>

#include <functional>
#include <optional>

class TBitmap;

class TSnapGuides {
public:
    // How far a line catches, in screen pixels at any zoom.
    static constexpr int ReachOnScreen = 6;

    // Whether a part counts as a line to catch on (a hidden part does not); null: every part.
    std::function<bool(TPartId)> Visible;

    // A gesture of `movers` starts; it snaps when `on`, to the scene of `scene` size and the other parts.
    void Begin(const TComposition &composition, const QList<TPartId> &movers, QSize scene, bool on);
    // Snapping ends for the rest of the gesture (Alt held).
    void Stop();
    bool Active() const { return FActive; }
    // Where the part of `layout` catches at `zoom`; the guides show what it caught.
    TSnapResult Catch(const TCellLayout &layout, int zoom, TSnapAxis x, TSnapAxis y);
    // Nothing caught any more; true when guides were shown.
    bool ClearGuides();
    // The guides over the view, across the composition area of `scene` size.
    void Draw(TBitmap &view, QSize scene) const;

private:
    TSnapLines FLines;
    bool FActive = false;
    std::optional<int> FGuideX; // half pixels
    std::optional<int> FGuideY;
};
