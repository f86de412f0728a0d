#pragma once
// The 632 x 420 editing surface of the view window. It shows the composition (composed by a
// TCompositor on our pixel surface, displayed through a QImage over the same buffer), draws the
// selection outlines, and turns the mouse and the arrow keys into layout commands: pick, move with
// the other selected parts, resize by the right and bottom edges or the corner. It keeps no layout
// of its own: every position it tests or draws is read from the composition, and every change it
// makes goes to the composition, whose signals tell the other views. Parts the author hid are
// neither drawn nor picked; locked ones are never picked, moved or resized by the mouse or keys.
// The current part has priority over parts above it, except with Alt held, which picks the
// topmost part under the mouse.
//
// Coordinates are scene pixels at every zoom (1x to 4x); the picture is enlarged pixel for pixel.
// Its scroll area pans and zooms as image editors do (TScenePanner).

#include "composer/model/CompositionCommands.h"
#include "composer/model/Compositor.h"
#include "composer/widgets/SnapGuides.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

// What the view shows under the outlines: the engine's picture of the composition, the editor's
// own composite, or the engine's picture with the pixels where the two differ tinted.
enum class TViewDrawing : std::uint8_t { Engine, Editor, Difference };
class TScenePanner;
class TViewImage;
class TViewImageHost;

class TImageFrame : public QWidget {
    Q_OBJECT
public:
    // What the mouse is doing; 5 is the decoration tab's display-only mode.
    enum TMode : std::uint8_t { Idle = 0, Moving = 1, Sizing = 2, SizingHeight = 3, SizingWidth = 4, DisplayOnly = 5 };
    // Where a point lies against the current part's outline.
    enum class TEdge { Corner, Right, Bottom, Inside, Outside };

    explicit TImageFrame(TComposition &composition, QWidget *parent = nullptr);
    ~TImageFrame() override;

    TComposition &Composition() { return FComposition; }

    // The view image as shown: the composed picture cut to the background size, outlines or the
    // decorated picture over it, cards on top.
    const TBitmap &ShownPicture();
    const TBitmap &ComposedPicture() { return FCompositor.Picture(); }
    // The shown picture itself, for a host that draws on the view.
    TBitmap &ViewPicture();
    // The view image as the host of the view window's replay.
    TViewImageHost &Host() { return *FHost; }

    // Back to the plain composed picture (leaves the decorated one).
    void Redraw();
    // The composition through decoration settings; consumes `settings` (may be null: none).
    void ShowDecorated(TImageInfo *settings);
    void SetCardsShown(bool on);
    // The shown picture cut to the background size, to a bitmap file (a PNG file for a name ending in
    // ".png"), or (mode 2) to the clipboard.
    bool SaveImage(const QString &fileName, int mode, QString *error = nullptr);
    // Kind 0 top, 1 bottom, 2 left, 3 right, 4 the current part's size, over the selected parts.
    void ArrangeParts(int kind);
    const TBitmap *CurrentPicture() const;

    // Outside for a current part that is hidden or locked: it has no handles.
    TEdge EdgeAt(int x, int y) const;
    // Index of the top part strictly containing the point that can be picked (neither hidden nor
    // locked), or -1.
    int PartAt(int x, int y) const;
    // The mouse and the arrow keys may change the part.
    bool Pickable(TPartId id) const;

    int Zoom() const { return FZoom; }
    void SetZoom(int zoom);
    // The largest whole zoom at which the composition's area shows whole, from its top left.
    void FitToWindow();
    TScenePanner &Panner() { return *FPanner; }

    TMode Mode() const { return FMode; }
    // The picture alone, as the decoration tab shows it: no outlines, and the mouse edits nothing.
    void SetDisplayOnly(bool on);

    // Mouse handling of the view image, in scene pixels.
    void ViewImageMouseDown(int x, int y, Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton);
    // Alt held at the press or at any move of a drag: that drag does not snap.
    void ViewImageMouseMove(int x, int y, Qt::KeyboardModifiers modifiers = {});
    void ViewImageMouseUp();
    // A move or resize by the mouse is under way.
    bool Dragging() const;
    // Escape: the parts back where the drag began, without a step in the history.
    void CancelDrag();
    void FrameDblClick();

    // The engine's picture of the composition. It is shown (in the drawings that use it) until the
    // composition changes; after a change the previous one stays up until the next arrives, except
    // during and after a drag or a held arrow key, where the fast composite follows the mouse.
    void SetEnginePicture(const TBitmap &picture);
    // The composition changed since the engine's picture was drawn.
    void EngineOutdated();
    // No engine picture is to come: the editor's picture is shown.
    void EngineFailed();
    void SetDrawing(TViewDrawing drawing);
    TViewDrawing Drawing() const { return FDrawing; }
    // The engine's picture is under the outlines now.
    bool ShowsEnginePicture() const;
    // A drag, a resize or a held arrow key is in progress.
    bool InGesture() const { return Dragging() || FKeyHeld; }

    // Moves and resizes by the mouse and the arrow keys snap the part's edges and centre to the
    // scene's and the other parts', with a guide line for each catch. Off until switched on.
    void SetSnapping(bool on);
    bool Snapping() const { return FSnapping; }
    // Which parts are lines to snap to; at first those not hidden in the view.
    void SetSnapVisible(std::function<bool(TPartId)> visible) { FSnap.Visible = std::move(visible); }

signals:
    // A drag, a resize or a held arrow key ended.
    void gestureEnded();
    // The author double-clicked the current part: the view shows it in the parts window.
    void partOpened(TPartId id);
    void zoomChanged(int zoom);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Controls; each has its member's name as its object name.
    QLabel *positionLabel;

    // The top part under the point (it is to be moved), or 0 for none.
    TPartId HitTest(int x, int y);
    // Moves or sizes by the mouse step and pushes it as part of the current drag.
    void DragStep(int dx, int dy);
    void Nudge(int dx, int dy, bool held);
    void PushLayouts(const QList<std::pair<TPartId, TCellLayout>> &layouts, const QString &text, TMergeKind kind,
                     int serial);
    void Invalidate();
    void RebuildView();
    void DrawOutline(const QRect &bounds, bool invert);
    // The picture under the outlines: `editor` (w x h of it) or the engine's, as the drawing asks.
    void DrawScene(const TBitmap &editor, int w, int h);
    // The composition area, which the scene's snap lines and the guides span.
    QSize SceneArea() const;

    TComposition &FComposition;
    TCompositor FCompositor;
    TMode FMode = Idle;
    TBitmap FView;       // the view image, 632 x 420
    TBitmap FDecoBitmap; // the decorated picture while it is shown
    bool FShowDecorated = false;
    bool FCards = false;
    bool FViewDirty = true;
    TColorRef FViewBrush;
    int FDragX = 0;
    int FDragY = 0;
    int FDragSerial = 0;
    int FNudgeSerial = 0;
    int FZoom = 1;
    enum class TEngineState : std::uint8_t { None, Current, Stale, Fast };
    TViewDrawing FDrawing = TViewDrawing::Engine;
    TEngineState FEngineState = TEngineState::None;
    TBitmap FEnginePicture;
    bool FKeyHeld = false;
    bool FSnapping = false;
    TSnapGuides FSnap;
    // Where the drag would put the current part without snapping; the catch is taken from it at
    // every step, so the part leaves a line again once the mouse has gone past its reach.
    TCellLayout FRawLayout;
    bool FOwnEdit = false; // guides stay up only for the frame's own edits
    QScrollArea *FScroll;
    TViewImage *ViewImage;
    std::unique_ptr<TViewImageHost> FHost;
    std::unique_ptr<TScenePanner> FPanner; // first to go: it watches the picture and the scroll area
};
