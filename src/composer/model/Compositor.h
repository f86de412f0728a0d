#pragma once
// Composes a composition on the pixel surface: the background colour, the background picture
// stretched over the composition area, then every part the author has not hidden, in list order
// with its paint mode. It follows the composition's signals and recomposes only what a change can
// have touched (the part's old and new bounds), which gives the same bytes as composing everything
// again: every drawing maps target pixels to picture pixels relative to the drawn rectangle, so
// composing a window of the scene onto a smaller surface moved by its corner changes nothing.

#include "composer/model/Composition.h"
#include "effects/ADCanvas.h"

#include <QObject>
#include <QRegion>

class TCompositor : public QObject {
    Q_OBJECT
public:
    explicit TCompositor(TComposition &composition, QObject *parent = nullptr);

    // The composed scene (632 x 420), with any pending change composed first.
    const TBitmap &Picture();
    // Composes everything again at once.
    void Recompose();
    // A fresh compose of the whole scene into `target`, sized to the scene.
    static void Compose(const TComposition &composition, TBitmap &target);

private:
    // Composes the scene window whose top left corner is `origin` onto `target` (its size).
    static void ComposeWindow(const TComposition &composition, TADCanvas &canvas, TBitmap &target, QPoint origin);
    void AddDamage(const QRect &rect);
    void DamageAll() { FDamage = QRegion(0, 0, SceneWidth, SceneHeight); }
    void Flush();

    TComposition &FComposition;
    TBitmap FScene;
    TBitmap FWindow; // scratch for one damaged rectangle
    TADCanvas FCanvas;
    QRegion FDamage;
};
