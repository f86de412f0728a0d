#pragma once
// The view image as the host of the view window's replay. While a replay runs, playback draws on
// a copy of the view's picture taken when it began, which the view shows in place of its own;
// when it ends the copy goes, so nothing of one replay reaches the view or a later replay, and
// edits made meanwhile (from other windows) are shown as usual. Outside a replay the surface is
// the view's own picture, which captures copy.

#include "composer/playback/WaitCursors.h"
#include "pixels/Bitmap.h"
#include "system/AnimationHost.h"

#include <functional>
#include <memory>

class TImageFrame;
class QWidget;

class TViewImageHost final : public IAnimationHost {
public:
    TViewImageHost(TImageFrame &frame, QWidget &viewImage);
    ~TViewImageHost() override;

    void Begin();
    void End();
    bool Playing() const { return FPlayed != nullptr; }
    // What the view image shows now.
    const TBitmap &Shown();

    TBitmap *Surface() override;
    void Repaint(const QRect &area) override;
    bool PaintInto(TBitmap &target) override;
    QString Title() const override;
    void SetTitle(const QString &title) override;
    void SetWaitCursor(const QString &name) override;
    void RestoreCursor() override;

    // Told when a wait for the click begins (true) and when it ends.
    std::function<void(bool waiting)> OnClickWait;

private:
    TImageFrame &FFrame;
    QWidget &FViewImage;
    std::unique_ptr<TBitmap> FPlayed;
    TCursorStack FCursors;
};
