/*
 * Keeps a cached scene of a composition current by turning the composition's signals into damaged
 * rectangles, clipped to the scene and gathered in one region. Picture and Recompose flush that
 * region, so several changes between two reads are composed once. The static Compose draws a whole
 * composition into any bitmap with its own canvas and shares nothing with the cache.
 */
#include "composer/model/Compositor.h"

#include "effects/ABitmap.h"
#include "pixels/Raster.h"

TCompositor::TCompositor(TComposition &composition, QObject *parent)
    : QObject(parent), FComposition(composition), FScene(SceneWidth, SceneHeight)
{
    // The scene bitmap starts with no composed content, so the first Picture must compose all of
    // it.
    DamageAll();
    // An id no longer in the list adds no damage.
    const auto part = [this](TPartId id) {
        if (const TCompositionPart *p = FComposition.Find(id))
            AddDamage(p->Bounds());
    };
    // By index where the signal gives one: finding a part by id walks the list, and an open of many
    // thousand parts would walk it once per part.
    const auto at = [this](int index) { AddDamage(FComposition.Part(index).Bounds()); };
    connect(&composition, &TComposition::partInserted, this, [at](TPartId, int index) { at(index); });
    connect(&composition, &TComposition::partMoved, this, [at](TPartId, int, int to) { at(to); });
    // The part is gone, so only the bounds carried by the signal say where it was.
    connect(&composition, &TComposition::partRemoved, this, [this](TPartId, int, QRect bounds) { AddDamage(bounds); });
    connect(&composition, &TComposition::partChanged, this, [this, part](TPartId id, TPartChange what, QRect old) {
        // A rename changes no pixel.
        if (what == TPartChange::Name)
            return;
        // Old and new bounds both: a moved or resized part must be cleared where it was and drawn
        // where it is.
        AddDamage(old);
        part(id);
    });
    connect(&composition.Layers(), &TLayerFlags::hiddenChanged, this, [part](TPartId id) { part(id); });
    connect(&composition, &TComposition::backgroundChanged, this, [this] { DamageAll(); });
    connect(&composition, &TComposition::compositionReset, this, [this] { DamageAll(); });
}

void TCompositor::AddDamage(const QRect &rect)
{
    // Example: (600, 400, 100 x 50) clips to (600, 400, 32 x 20) in the 632 x 420 scene; damage
    // wholly outside is dropped.
    const QRect visible = rect.intersected(QRect(0, 0, SceneWidth, SceneHeight));
    if (!visible.isEmpty())
        FDamage += visible;
}

const TBitmap &TCompositor::Picture()
{
    Flush();
    return FScene;
}

void TCompositor::Recompose()
{
    DamageAll();
    Flush();
}

void TCompositor::Flush()
{
    if (FDamage.isEmpty())
        return;
    // A region whose bounding box is the whole scene is composed straight into the scene, even if
    // it has gaps.
    if (FDamage.boundingRect() == QRect(0, 0, SceneWidth, SceneHeight)) {
        ComposeWindow(FComposition, FCanvas, FScene, QPoint(0, 0));
    } else {
        for (const QRect &rect : FDamage) {
            // Uninitialized is enough: ComposeWindow fills every pixel with the background colour
            // first.
            FWindow.SetSizeUninitialized(rect.width(), rect.height());
            ComposeWindow(FComposition, FCanvas, FWindow, rect.topLeft());
            CopyRect(FScene, rect.x(), rect.y(), rect.width(), rect.height(), FWindow, 0, 0);
        }
    }
    FDamage = QRegion();
}

void TCompositor::Compose(const TComposition &composition, TBitmap &target)
{
    TADCanvas canvas;
    target.SetSizeUninitialized(SceneWidth, SceneHeight);
    ComposeWindow(composition, canvas, target, QPoint(0, 0));
}

void TCompositor::ComposeWindow(const TComposition &composition, TADCanvas &canvas, TBitmap &target, QPoint origin)
{
    const TCompositionBackground &background = composition.Background();
    FillColor(target, background.Color);
    // The picture is stretched to the background's width and height from the scene's corner;
    // shifting by -origin hands each window its slice.
    if (background.HasPicture && !background.Picture.Empty())
        StretchCopy(target, -origin.x(), -origin.y(), background.Width, background.Height, background.Picture, 0, 0,
                    background.Picture.Width(), background.Picture.Height());
    const QRect window(origin, QSize(target.Width(), target.Height()));
    canvas.SetTarget(&target);
    for (int i = 0; i < composition.Count(); ++i) {
        const TCompositionPart &part = composition.Part(i);
        // List order is paint order, so later parts cover earlier ones; hidden or off-window parts
        // are skipped.
        if (!part.Bounds().intersects(window) || composition.IsHidden(part.Id))
            continue;
        const TCellLayout &layout = part.Layout();
        TPaintInf paint;
        paint.Alpha = layout.Alpha;
        paint.X = layout.X - origin.x();
        paint.Y = layout.Y - origin.y();
        paint.Width = layout.Width;
        paint.Height = layout.Height;
        paint.PaintMode = layout.PaintMode;
        canvas.Paint(part.Picture, paint);
    }
    // The canvas must not keep pointing at a target the caller owns or that is resized next time.
    canvas.SetTarget(nullptr);
}
