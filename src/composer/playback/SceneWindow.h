#pragma once
// The scene window: a top-level window of the engine's window class that shows the 632 x 420
// scene, and the host a renderer of our own process finds and plays its animation on. Its own
// picture is what it shows by itself; playback draws on its surface, over that picture.
//
// TQtHostLocator is how the programs let renderers find such a window: the active window when it
// is one, else the first top-level window of that class.

#include "composer/playback/WaitCursors.h"
#include "pixels/Bitmap.h"
#include "system/AnimationHost.h"

#include <QWidget>

class TSceneWindow final : public QWidget, public IAnimationHost {
    Q_OBJECT
public:
    // The window class renderers look for, compared exactly (the window's object name).
    static inline const QString ClassName = QStringLiteral("TMainWindow");

    explicit TSceneWindow(QWidget *parent = nullptr);
    ~TSceneWindow() override;

    // The picture the window shows by itself (drawn at the top left over black); the surface
    // starts again from it.
    void ShowPicture(const TBitmap &picture);
    // A text shown over the scene (why nothing could be played); empty shows none.
    void ShowNote(const QString &text);
    QString Note() const { return FNote; }

    TBitmap *Surface() override { return &FSurface; }
    // Drawn at once, so a step of a moving frame is seen even when no wait follows it.
    void Repaint(const QRect &area) override;
    bool PaintInto(TBitmap &target) override;
    // The title as playback set it; during a wait for the click the window's title begins with
    // how to go on.
    QString Title() const override;
    void SetTitle(const QString &title) override;
    void SetWaitCursor(const QString &name) override;
    void RestoreCursor() override;

    bool CloseOnEscape = false;

signals:
    // The window is asked to close (from the title bar, or Escape once nothing plays).
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TBitmap FOwn;
    TBitmap FSurface;
    QString FNote;
    TCursorStack FCursors;
    QString FTitle; // while the hint is shown
};

class TQtHostLocator final : public IHostLocator {
public:
    explicit TQtHostLocator(IEventPump &pump) : FPump(pump) {}
    IAnimationHost *FindHost() override;
    IEventPump *EventPump() override { return &FPump; }

private:
    IEventPump &FPump;
};
