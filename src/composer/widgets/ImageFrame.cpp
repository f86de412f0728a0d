/*
 * Shows a composition's scene enlarged in a scrollable view, and turns mouse and key input into
 * part selections, moves and resizes. TViewImage paints the host's shown picture at the zoom and
 * hands each mouse position back to TImageFrame in scene pixels. TImageFrame keeps one view
 * bitmap. Invalidate only marks it dirty, and ShownPicture rebuilds it from the compositor or
 * engine picture, then adds outlines, snap guides and card boxes. A drag begins in
 * ViewImageMouseDown, which chooses the mode from the edge under the mouse. It goes on in DragStep
 * for each mouse move and ends in ViewImageMouseUp or CancelDrag. Every step goes through
 * PushLayouts, tagged with FDragSerial, so one gesture becomes one undo step.
 */
#include "composer/widgets/ImageFrame.h"

#include "composer/model/CompositionCommands.h"
#include "composer/model/PartsArranger.h"
#include "composer/view/ViewImageHost.h"
#include "composer/widgets/ScenePanner.h"
#include "effects/ABitmap.h"
#include "engine/EDDirector.h"
#include "pixels/BmpCodec.h"
#include "pixels/Raster.h"
#include "system/FileSystem.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr TColorRef kGrey = 0x00808080;
constexpr TColorRef kRed = 0x000000FF;
// Smallest width and height, in scene pixels, that a sizing drag leaves a part.
constexpr int kMinSize = 3;
constexpr int kBand = 3; // width of the edge bands, on each side of the outline

// Uses floor rather than truncation, so a position left of or above the image stays negative. For
// example, -1.5 at zoom 2 gives pixel -1, not 0.
int ScenePixel(double position, int zoom)
{
    return static_cast<int>(std::floor(position / zoom));
}

} // namespace

// The view image: the frame's picture enlarged pixel for pixel, its mouse given back in scene pixels.
class TViewImage : public QWidget {
public:
    explicit TViewImage(TImageFrame &frame) : QWidget(nullptr), FFrame(frame)
    {
        setMouseTracking(true);
        // This is the size at zoom 1; SetZoom resizes it to the scene times the zoom.
        setFixedSize(SceneWidth, SceneHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // With no smoothing, each scene pixel becomes a sharp Zoom by Zoom square.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const TBitmap &shown = FFrame.Host().Shown();
        painter.drawImage(QRect(0, 0, shown.Width() * FFrame.Zoom(), shown.Height() * FFrame.Zoom()), shown.AsImage());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        FFrame.ViewImageMouseDown(X(event), Y(event), event->modifiers(), event->button());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A release that went elsewhere (a menu or another window took it) ends the drag here.
        if (FFrame.Dragging() && !(event->buttons() & Qt::LeftButton))
            FFrame.ViewImageMouseUp();
        FFrame.ViewImageMouseMove(X(event), Y(event), event->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only the left button drags, so only its release ends a drag.
        if (event->button() == Qt::LeftButton)
            FFrame.ViewImageMouseUp();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override { FFrame.FrameDblClick(); }

private:
    int X(const QMouseEvent *event) const { return ScenePixel(event->position().x(), FFrame.Zoom()); }
    int Y(const QMouseEvent *event) const { return ScenePixel(event->position().y(), FFrame.Zoom()); }
    TImageFrame &FFrame;
};

TImageFrame::TImageFrame(TComposition &composition, QWidget *parent)
    : QWidget(parent), FComposition(composition), FCompositor(composition), FView(SceneWidth, SceneHeight),
      FViewBrush(kGrey)
{
    setFocusPolicy(Qt::StrongFocus);
    // Its own plain ground, so the position label stays readable inside the view window's panel.
    setAutoFillBackground(true);
    // Its text is replaced with the scene position on every mouse move.
    positionLabel = new QLabel(QStringLiteral("x:0 , y:0"), this);
    positionLabel->setObjectName(QStringLiteral("positionLabel"));
    ViewImage = new TViewImage(*this);
    ViewImage->setObjectName(QStringLiteral("ViewImage"));
    // The host takes the view image by reference, so the view image must exist first; the panner
    // below likewise needs both the scroll area and the view image.
    FHost = std::make_unique<TViewImageHost>(*this, *ViewImage);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("FScroll"));
    FScroll->setWidget(ViewImage);
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setFocusPolicy(Qt::NoFocus); // the arrow keys move parts, not the scroll bars
    FScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FScroll->setMinimumSize(SceneWidth + 2, SceneHeight + 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(positionLabel);
    layout->addWidget(FScroll, 1);
    FPanner = std::make_unique<TScenePanner>(*this, *FScroll, *ViewImage);
    // Parts hidden in the view are not there to snap to.
    FSnap.Visible = [this](TPartId id) { return !FComposition.IsHidden(id); };

    // Every composition change only marks the view dirty, so many signals in one turn cost a
    // single rebuild.
    const auto changed = [this] {
        // A guide tells of the frame's own last catch; any other edit (an undo, a field) ends it.
        if (!FOwnEdit)
            FSnap.ClearGuides();
        Invalidate();
    };
    connect(&composition, &TComposition::partInserted, this, changed);
    connect(&composition, &TComposition::partRemoved, this, changed);
    connect(&composition, &TComposition::partMoved, this, changed);
    connect(&composition, &TComposition::partChanged, this, changed);
    connect(&composition, &TComposition::backgroundChanged, this, changed);
    connect(&composition, &TComposition::selectionChanged, this, changed);
    connect(&composition.Layers(), &TLayerFlags::hiddenChanged, this, changed);
    connect(&composition, &TComposition::compositionReset, this, [this] {
        FViewBrush = kWhite;
        // A reset ends any drag in progress, but keeps display-only mode.
        FMode = FMode == DisplayOnly ? DisplayOnly : Idle;
        Invalidate();
    });
}

TImageFrame::~TImageFrame() = default;

// The bitmap is brought up to date first; callers get the frame's own bitmap, not a copy.
TBitmap &TImageFrame::ViewPicture()
{
    ShownPicture();
    return FView;
}

// The rebuild waits until ShownPicture is next called.
void TImageFrame::Invalidate()
{
    FViewDirty = true;
    ViewImage->update();
}

const TBitmap &TImageFrame::ShownPicture()
{
    if (FViewDirty)
        RebuildView();
    return FView;
}

void TImageFrame::RebuildView()
{
    // The flag is cleared first, so the drawing calls below never start a second rebuild.
    FViewDirty = false;
    const TCompositionBackground &background = FComposition.Background();
    // The background is clamped to the scene, so an oversized or negative background never copies
    // past the view bitmap.
    const int w = std::clamp(background.Width, 0, SceneWidth);
    const int h = std::clamp(background.Height, 0, SceneHeight);
    // The brush covers whatever the scene leaves bare outside the background.
    FillColor(FView, FViewBrush);
    if (FShowDecorated) {
        // The decorated snapshot stays as taken in ShowDecorated: later edits do not reach it
        // until Redraw.
        DrawScene(FDecoBitmap, FDecoBitmap.Width(), FDecoBitmap.Height());
    } else {
        DrawScene(FCompositor.Picture(), w, h);
        // In display-only mode no outlines or snap guides are drawn.
        if (FMode != DisplayOnly) {
            // The current part's outline first: the others invert whatever they cross, its red too.
            const TPartId currentId = FComposition.Current();
            if (const TCompositionPart *current = FComposition.Find(currentId);
                current && !FComposition.IsHidden(currentId))
                DrawOutline(current->Bounds(), false);
            for (const TPartId id : FComposition.SelectedIds()) {
                if (id != currentId && !FComposition.IsHidden(id))
                    DrawOutline(FComposition.Find(id)->Bounds(), true);
            }
            FSnap.Draw(FView, SceneArea());
        }
    }
    if (FCards) {
        // Where the engine shows the party's cards.
        for (int i = 0; i < 6; ++i) {
            // Six boxes of 95 by 130 pixels, 104 apart, in a row at y 285. For example, i 0 spans
            // x 9 to 103, and i 5 spans x 529 to 623. Each is filled red, then its outline is
            // inverted.
            const QRect card(9 + 104 * i, 285, 95, 130);
            FillRect(FView, card.x(), card.y(), card.width(), card.height(), kRed);
            DrawOutline(card, true);
        }
    }
}

// Draws the editor's picture, or the engine's in its place, and in Difference mode marks where the
// two disagree.
void TImageFrame::DrawScene(const TBitmap &editor, int w, int h)
{
    if (!ShowsEnginePicture()) {
        CopyRect(FView, 0, 0, w, h, editor, 0, 0);
        return;
    }
    // The engine picture is clipped to the scene.
    const int ew = std::min(FEnginePicture.Width(), SceneWidth);
    const int eh = std::min(FEnginePicture.Height(), SceneHeight);
    CopyRect(FView, 0, 0, ew, eh, FEnginePicture, 0, 0);
    if (FDrawing != TViewDrawing::Difference)
        return;
    // Magenta over half of each pixel the editor draws otherwise (or not at all).
    for (int y = 0; y < eh; ++y) {
        std::uint32_t *row = FView.ScanLine(y);
        const std::uint32_t *theirs = y < h ? editor.ScanLine(y) : nullptr;
        for (int x = 0; x < ew; ++x) {
            const std::uint32_t pixel = row[x];
            // Only the colour bytes are compared, so alpha never counts as a difference. Engine
            // pixels beyond the editor's w by h are always marked.
            if (theirs && x < w && ((pixel ^ theirs[x]) & 0x00FFFFFFu) == 0)
                continue;
            // The pixel is averaged with magenta, keeping its alpha. For example, 0x00204060 gives
            // blue (96+255)/2 = 175, green 64/2 = 32 and red (32+255)/2 = 143.
            const std::uint32_t blue = ((pixel & 0xFF) + 0xFF) / 2;
            const std::uint32_t green = ((pixel >> 8) & 0xFF) / 2;
            const std::uint32_t red = (((pixel >> 16) & 0xFF) + 0xFF) / 2;
            row[x] = (pixel & 0xFF000000u) | (red << 16) | (green << 8) | blue;
        }
    }
}

bool TImageFrame::ShowsEnginePicture() const
{
    // In the Fast and None states the editor's own picture is shown instead.
    return FDrawing != TViewDrawing::Editor &&
           (FEngineState == TEngineState::Current || FEngineState == TEngineState::Stale);
}

void TImageFrame::SetEnginePicture(const TBitmap &picture)
{
    FEnginePicture = picture;
    FEngineState = TEngineState::Current;
    Invalidate();
}

// Fast hides the engine picture and Stale keeps it. So a second outdate arriving before the new
// picture, or any outdate during a drag, falls back to the editor's drawing.
void TImageFrame::EngineOutdated()
{
    // A gesture's picture follows the mouse; a single edit keeps the previous engine picture up
    // for the moment the next takes, so the view does not flash between the two drawings.
    const bool fast = InGesture() || FEngineState != TEngineState::Current;
    FEngineState = fast ? TEngineState::Fast : TEngineState::Stale;
    Invalidate();
}

void TImageFrame::EngineFailed()
{
    // The previous engine picture is dropped, so the view shows the editor's drawing until
    // SetEnginePicture.
    FEngineState = TEngineState::None;
    FEnginePicture = TBitmap();
    Invalidate();
}

void TImageFrame::SetDrawing(TViewDrawing drawing)
{
    FDrawing = drawing;
    Invalidate();
}

// Drawing each pixel once matters when inverting: a pixel XORed twice would return to its own
// colour.
void TImageFrame::DrawOutline(const QRect &bounds, bool invert)
{
    // The closed line through the corners (X, Y) .. (X + Width - 1, Y + Height - 1), each pixel once.
    const int left = bounds.x();
    const int top = bounds.y();
    // A zero or negative size still outlines one pixel.
    const int right = left + std::max(bounds.width(), 1) - 1;
    const int bottom = top + std::max(bounds.height(), 1) - 1;
    const auto plot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= FView.Width() || y >= FView.Height())
            return;
        std::uint32_t &pixel = FView.ScanLine(y)[x];
        pixel = invert ? pixel ^ 0x00FFFFFFu : ColorRefToPixel(kRed);
    };
    // The loops are bounded to one pixel past the scene on each side, so a huge part costs no more
    // than the view's width or height. The plot function drops whatever falls outside the bitmap.
    for (int x = std::max(left, -1); x <= std::min(right, SceneWidth); ++x) {
        plot(x, top);
        if (bottom != top)
            plot(x, bottom);
    }
    // The side columns skip the top and bottom rows already drawn. For example, bounds (10, 20, 5,
    // 3) give rows x 10 to 14 at y 20 and 22, and columns only at y 21: 12 pixels.
    for (int y = std::max(top + 1, -1); y <= std::min(bottom - 1, SceneHeight); ++y) {
        plot(left, y);
        if (right != left)
            plot(right, y);
    }
}

void TImageFrame::Redraw()
{
    // Leaves the decorated snapshot and goes back to the live scene.
    FShowDecorated = false;
    Invalidate();
}

void TImageFrame::ShowDecorated(TImageInfo *settings)
{
    const TCompositionBackground &background = FComposition.Background();
    // The snapshot takes the background's size, clamped to the scene, and the compositor's current
    // picture.
    FDecoBitmap.SetSizeUninitialized(std::clamp(background.Width, 0, SceneWidth),
                                     std::clamp(background.Height, 0, SceneHeight));
    CopyRect(FDecoBitmap, 0, 0, FDecoBitmap.Width(), FDecoBitmap.Height(), FCompositor.Picture(), 0, 0);
    if (settings) {
        TEDDirector::ApplyPartEffects(settings->AddRef(), FDecoBitmap);
        settings->Release();
    }
    FShowDecorated = true;
    Invalidate();
}

void TImageFrame::SetCardsShown(bool on)
{
    FCards = on;
    Invalidate();
}

bool TImageFrame::SaveImage(const QString &fileName, int mode, QString *error)
{
    // What is saved is what the view shows, including outlines, guides, cards and engine marks,
    // cut to the background's size.
    const TBitmap &shown = ShownPicture();
    const TCompositionBackground &background = FComposition.Background();
    // Clamping to at least 1 keeps a zero-size background from making an empty bitmap.
    TBitmap picture(std::clamp(background.Width, 1, SceneWidth), std::clamp(background.Height, 1, SceneHeight));
    CopyRect(picture, 0, 0, picture.Width(), picture.Height(), shown, 0, 0);
    if (mode == 2) {
        // Mode 2 puts the picture on the clipboard and ignores the file name. copy() gives the
        // clipboard an image of its own.
        QGuiApplication::clipboard()->setImage(picture.AsImage().copy());
        return true;
    }
    QByteArray bytes;
    // The format follows the extension: .png in any case gives PNG, and anything else gives 24-bit
    // BMP.
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.AsImage().save(&buffer, "PNG")) {
            if (error)
                *error = QStringLiteral("PNG 形式に変換できませんでした。");
            return false;
        }
    } else {
        bytes = TBmpCodec::Encode(picture, TBmpFormat::Bits24);
    }
    return TFileSystem::WriteFileAtomic(fileName, bytes, error);
}

const TBitmap *TImageFrame::CurrentPicture() const
{
    const TCompositionPart *current = FComposition.Find(FComposition.Current());
    return current ? &current->Picture : nullptr;
}

QSize TImageFrame::SceneArea() const
{
    const TCompositionBackground &background = FComposition.Background();
    // Clamped to between 1 and the scene size, so snapping always has an area to work in.
    return {std::clamp(background.Width, 1, SceneWidth), std::clamp(background.Height, 1, SceneHeight)};
}

void TImageFrame::SetSnapping(bool on)
{
    FSnapping = on;
    // The view is redrawn only if there were guides to take away.
    if (!on && FSnap.ClearGuides())
        Invalidate();
}

void TImageFrame::SetDisplayOnly(bool on)
{
    // Turning it on hides outlines and guides from the next rebuild and stops mouse-down from
    // picking.
    FMode = on ? DisplayOnly : Idle;
}

void TImageFrame::SetZoom(int zoom)
{
    const int before = FZoom;
    // The zoom is kept from 1 to 4; for example, 7 becomes 4.
    FZoom = std::clamp(zoom, 1, 4);
    ViewImage->setFixedSize(SceneWidth * FZoom, SceneHeight * FZoom);
    ViewImage->update();
    // zoomChanged is emitted only when the clamped value actually differs.
    if (FZoom != before)
        emit zoomChanged(FZoom);
}

void TImageFrame::FitToWindow()
{
    const TCompositionBackground &background = FComposition.Background();
    // The full background size is used, not clamped to the scene.
    FPanner->Fit(QSize(background.Width, background.Height));
}

// ViewImageMouseDown and ViewImageMouseMove index their arrays by this result, so the order of its
// values must match theirs.
TImageFrame::TEdge TImageFrame::EdgeAt(int x, int y) const
{
    const TCompositionPart *current = FComposition.Find(FComposition.Current());
    if (!current || !Pickable(current->Id))
        return TEdge::Outside;
    // The outline rectangle reaches one pixel past the part on the right and at the bottom.
    const QRect b = current->Bounds();
    // For example, bounds (10, 20, 30, 40) give right 41 and bottom 61. A press at (40, 60) is
    // Corner, (41, 30) is Right, and (25, 30) is Inside.
    const int left = b.x(), top = b.y(), right = b.x() + b.width() + 1, bottom = b.y() + b.height() + 1;
    const int dx = std::abs(x - right);
    const int dy = std::abs(y - bottom);
    // Each band reaches along the part only, and as far past its ends as the band is wide: a press
    // over another part above, below or beside it picks that part.
    const bool alongHeight = top - kBand < y && y < bottom + kBand;
    const bool alongWidth = left - kBand < x && x < right + kBand;
    if (dx < kBand && dy < kBand)
        return TEdge::Corner;
    if (dx < kBand && alongHeight)
        return TEdge::Right;
    if (dy < kBand && alongWidth)
        return TEdge::Bottom;
    // The test is strict, so the outline pixels on the left and top count as outside.
    if (left < x && x < right && top < y && y < bottom)
        return TEdge::Inside;
    return TEdge::Outside;
}

bool TImageFrame::Pickable(TPartId id) const
{
    return !FComposition.IsHidden(id) && !FComposition.IsLocked(id);
}

int TImageFrame::PartAt(int x, int y) const
{
    // The search runs from the last part down, so the later of overlapping parts wins. Hidden and
    // locked parts are passed over.
    for (int i = FComposition.Count() - 1; i >= 0; --i) {
        if (!Pickable(FComposition.Part(i).Id))
            continue;
        const TCellLayout &l = FComposition.Part(i).Layout();
        // The sums are widened so that a large X plus Width cannot overflow int. With X 10 and
        // Width 5, only x 11 to 14 hit.
        if (l.X < x && x < qint64(l.X) + l.Width && l.Y < y && y < qint64(l.Y) + l.Height)
            return i;
    }
    return -1;
}

TPartId TImageFrame::HitTest(int x, int y)
{
    const int index = PartAt(x, y);
    // 0 stands for no part, as Current() uses it.
    if (index < 0)
        return 0;
    // Picking a part by hit starts a move; the caller resets the mode for buttons other than the
    // left.
    FMode = Moving;
    return FComposition.Part(index).Id;
}

void TImageFrame::ViewImageMouseDown(int x, int y, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    // Nothing starts while a gesture runs or in display-only mode.
    if (FMode != Idle)
        return;
    setFocus(Qt::MouseFocusReason);
    // Indexed by EdgeAt's result; Outside never reaches it.
    static const TMode byEdge[] = {Sizing, SizingWidth, SizingHeight, Moving};
    // Alt reaches past the current part to the one on top.
    const TEdge edge = modifiers & Qt::AltModifier ? TEdge::Outside : EdgeAt(x, y);
    TPartId picked = FComposition.Current();
    // An edge of the current part wins over any part above it.
    if (picked != 0 && edge != TEdge::Outside)
        FMode = byEdge[static_cast<int>(edge)];
    else
        picked = HitTest(x, y);
    FDragX = x;
    FDragY = y;
    // Any button picks; only the left one drags. The context menu of a right click takes the
    // release, so a drag begun by it would follow the mouse after the menu closed.
    if (button != Qt::LeftButton)
        FMode = Idle;
    // Each press gets its own serial, so the steps of one gesture merge into one undo step and
    // never merge with the previous gesture's.
    ++FDragSerial;
    // The pick is one change of the selection, so the views show it once.
    QList<TPartId> selected;
    if (picked != 0) {
        // Shift, or a press on an already selected part, keeps the selection; otherwise only the
        // picked part is selected. A press on empty space clears it.
        if ((modifiers & Qt::ShiftModifier) || FComposition.IsSelected(picked))
            selected = FComposition.SelectedIds();
        selected.append(picked);
    }
    FComposition.SetSelection(picked, selected);
    // The lines stay where they are for the whole gesture: gather them once.
    QList<TPartId> movers{picked};
    // A move snaps around all the moving parts; a resize snaps around the picked part only.
    if (FMode == Moving)
        movers = FComposition.SelectedIds() << picked;
    FSnap.Begin(FComposition, movers, SceneArea(), FSnapping && Dragging() && !(modifiers & Qt::AltModifier));
    if (const TCompositionPart *part = FComposition.Find(picked))
        FRawLayout = part->Layout();
    Invalidate();
}

void TImageFrame::ViewImageMouseMove(int x, int y, Qt::KeyboardModifiers modifiers)
{
    positionLabel->setText(QStringLiteral("X:%1 , Y:%2").arg(x).arg(y));
    // Alt pressed during a drag stops snapping for the rest of it.
    if ((modifiers & Qt::AltModifier) && FSnap.Active()) {
        FSnap.Stop();
        Invalidate();
    }
    if (FComposition.Current() == 0)
        return;
    if (FMode == Idle) {
        if (FSnap.ClearGuides()) // a key's catch shows until the mouse moves on
            Invalidate();
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                                 Qt::SizeAllCursor, Qt::ArrowCursor};
        // The cursor previews what a press here would do.
        ViewImage->setCursor(shapes[static_cast<int>(EdgeAt(x, y))]);
        return;
    }
    if (FMode == DisplayOnly)
        return;
    // Movement is taken relative to the last mouse position, not to the press.
    const int dx = x - FDragX;
    const int dy = y - FDragY;
    FDragX = x;
    FDragY = y;
    DragStep(dx, dy);
}

// Relies on a current part, which ViewImageMouseMove checks before calling. Snapping never sticks:
// each step snaps from the raw layout and places the part at raw plus the catch. For example, with
// raw X 98 and a catch of +2, the part sits at 100; five pixels later raw is 103 and it sits
// wherever that snaps.
void TImageFrame::DragStep(int dx, int dy)
{
    const TPartId current = FComposition.Current();
    const TCellLayout before = FComposition.Find(current)->Layout();
    TCellLayout &raw = FRawLayout;
    QList<std::pair<TPartId, TCellLayout>> layouts;
    if (FMode == Moving) {
        raw.X += dx;
        raw.Y += dy;
        const TSnapResult caught = FSnap.Catch(raw, FZoom, {}, {});
        TCellLayout layout = raw;
        layout.X += caught.Dx;
        layout.Y += caught.Dy;
        layouts.append({current, layout});
        // The other selected parts move with it by as much as it moved, all but the locked ones.
        for (const TPartId id : FComposition.SelectedIds()) {
            if (id == current || FComposition.IsLocked(id))
                continue;
            TCellLayout other = FComposition.Find(id)->Layout();
            // The others follow the lead's actual displacement, snap included.
            other.X += layout.X - before.X;
            other.Y += layout.Y - before.Y;
            layouts.append({id, other});
        }
    } else {
        if (FMode != SizingHeight)
            raw.Width = std::max(kMinSize, raw.Width + dx);
        if (FMode != SizingWidth)
            raw.Height = std::max(kMinSize, raw.Height + dy);
        // Only the far edge of each axis being sized may snap.
        const auto edges = [](bool sized) { return TSnapAxis{sized ? TSnapEdges::Far : TSnapEdges::None, 0}; };
        const TSnapResult caught = FSnap.Catch(raw, FZoom, edges(FMode != SizingHeight), edges(FMode != SizingWidth));
        TCellLayout layout = raw;
        layout.Width = std::max(kMinSize, raw.Width + caught.Dx);
        layout.Height = std::max(kMinSize, raw.Height + caught.Dy);
        layouts.append({current, layout});
    }
    // The same serial makes every step of this drag one undo step.
    PushLayouts(layouts, FMode == Moving ? QStringLiteral("パーツの移動") : QStringLiteral("パーツのサイズ変更"),
                TMergeKind::Drag, FDragSerial);
}

void TImageFrame::ViewImageMouseUp()
{
    if (FMode == Moving) {
        const TPartId current = FComposition.Current();
        if (const TCompositionPart *part = FComposition.Find(current)) {
            // A part dropped off the view comes back within reach.
            TCellLayout l = part->Layout();
            // A part that ended fully left of or above the view returns at 1. One past the right
            // or bottom edge is set to end at that edge. This final push uses the drag's serial,
            // so it joins the drag's undo step.
            if (l.X + l.Width <= 0)
                l.X = 1;
            else if (l.X > SceneWidth)
                l.X = SceneWidth - l.Width;
            if (l.Y + l.Height <= 0)
                l.Y = 1;
            else if (l.Y > SceneHeight)
                l.Y = SceneHeight - l.Height;
            PushLayouts({{current, l}}, QStringLiteral("パーツの移動"), TMergeKind::Drag, FDragSerial);
        }
    } else if (FMode != Sizing && FMode != SizingHeight && FMode != SizingWidth) {
        // A press that started no drag ends without a redraw or gestureEnded.
        return;
    }
    FMode = Idle;
    FSnap.ClearGuides();
    Redraw();
    emit gestureEnded();
}

bool TImageFrame::Dragging() const
{
    return FMode == Moving || FMode == Sizing || FMode == SizingHeight || FMode == SizingWidth;
}

void TImageFrame::CancelDrag()
{
    if (!Dragging())
        return;
    FMode = Idle;
    FSnap.ClearGuides();
    // The drag's one undo step is taken back and dropped: the parts are where the drag began and
    // the history is as it was before it.
    CompositionEdit::DropDrag(FComposition, FDragSerial);
    Redraw();
    emit gestureEnded();
}

void TImageFrame::FrameDblClick()
{
    const TCompositionPart *current = FComposition.Find(FComposition.Current());
    if (!current || FMode == DisplayOnly)
        return;
    // The first press of the double click may have started a move; this ends it.
    FMode = Idle;
    emit partOpened(current->Id);
}

void TImageFrame::PushLayouts(const QList<std::pair<TPartId, TCellLayout>> &layouts, const QString &text,
                              TMergeKind kind, int serial)
{
    // The composition's signals arrive while SetLayouts runs, so the flag lets the change handler
    // keep the snap guides of the frame's own edit.
    FOwnEdit = true;
    CompositionEdit::SetLayouts(FComposition, layouts, text, kind, serial);
    FOwnEdit = false;
}

void TImageFrame::ArrangeParts(int kind)
{
    QList<TArrangedPart> parts;
    for (int i = 0; i < FComposition.Count(); ++i) {
        const TCompositionPart &part = FComposition.Part(i);
        // Every part is measured, so the arranger sees them all, but only selected unlocked parts
        // take its result.
        parts.append({part.Id, part.Layout(), FComposition.IsSelected(part.Id) && !FComposition.IsLocked(part.Id)});
    }
    TPartsArranger arranger;
    arranger.Measure(parts);
    // Kind 4 gives every part the current part's size; any other kind is passed to Align.
    if (kind == 4) {
        const TCompositionPart *current = FComposition.Find(FComposition.Current());
        if (!current)
            return;
        arranger.SameSize(parts, current->Layout().Width, current->Layout().Height);
    } else {
        arranger.Align(parts, kind);
    }
    QList<std::pair<TPartId, TCellLayout>> layouts;
    for (const TArrangedPart &part : std::as_const(parts)) {
        if (part.Selected)
            layouts.append({part.Id, part.Layout});
    }
    // Merge kind None and serial 0 make each arrangement its own undo step.
    PushLayouts(layouts, QStringLiteral("整列"), TMergeKind::None, 0);
    Redraw();
}

void TImageFrame::Nudge(int dx, int dy, bool held)
{
    QList<TPartId> ids = FComposition.SelectedIds();
    const TPartId current = FComposition.Current();
    // The current part leads, so it is the one that catches on guides.
    if (current != 0 && !ids.contains(current))
        ids.prepend(current);
    ids.removeIf([this](TPartId id) { return FComposition.IsLocked(id); });
    if (ids.isEmpty())
        return;
    // Auto-repeated steps keep the serial, so a held key makes one undo step.
    if (!held)
        ++FNudgeSerial;
    // The part the keys move first catches on the lines along its way; the others follow it.
    FSnap.Begin(FComposition, ids, SceneArea(), FSnapping);
    TCellLayout lead = FComposition.Find(ids.front())->Layout();
    lead.X += dx;
    lead.Y += dy;
    // A moving axis snaps its edges along the step; an axis at rest does not snap.
    const auto along = [](int step) { return TSnapAxis{step != 0 ? TSnapEdges::All : TSnapEdges::None, step}; };
    const TSnapResult caught = FSnap.Catch(lead, FZoom, along(dx), along(dy));
    dx += caught.Dx;
    dy += caught.Dy;
    // Redraws so the guide of this catch shows.
    Invalidate();
    QList<std::pair<TPartId, TCellLayout>> layouts;
    for (const TPartId id : std::as_const(ids)) {
        TCellLayout l = FComposition.Find(id)->Layout();
        l.X += dx;
        l.Y += dy;
        layouts.append({id, l});
    }
    PushLayouts(layouts, QStringLiteral("パーツの移動"), TMergeKind::Nudge, FNudgeSerial);
}

void TImageFrame::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The keys zoom around the middle of what is seen.
    if (event->matches(QKeySequence::ZoomIn) || (ctrl && event->key() == Qt::Key_Equal)) {
        FPanner->ZoomCentred(FZoom + 1);
        return;
    }
    if (event->matches(QKeySequence::ZoomOut) || (ctrl && event->key() == Qt::Key_Minus)) {
        FPanner->ZoomCentred(FZoom - 1);
        return;
    }
    if (ctrl && event->key() == Qt::Key_0) {
        FPanner->ZoomCentred(1);
        return;
    }
    if (event->key() == Qt::Key_Escape && Dragging()) {
        CancelDrag();
        return;
    }
    // Shift steps 10 pixels instead of 1.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow keys do nothing while the mouse drags.
    if (FMode != Idle)
        return;
    // The flag stays set from the first auto-repeat until the key is released.
    FKeyHeld = FKeyHeld || event->isAutoRepeat();
    Nudge(dx, dy, event->isAutoRepeat());
}

void TImageFrame::keyReleaseEvent(QKeyEvent *event)
{
    // The auto-repeat sends releases of its own; the key is up at the last one.
    if (!FKeyHeld || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    FKeyHeld = false;
    emit gestureEnded();
}
