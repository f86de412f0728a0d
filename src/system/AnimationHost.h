#pragma once
// What a renderer needs from a live surface to play animation steps and take captures: the host.
// A host is either a program that shows the engine's scene in a window of its own, or the
// composer's view image during its animation preview. The engine sees only these interfaces; the
// programs implement them with Qt and the tests with fakes.

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class TBitmap;

class IAnimationHost {
public:
    IAnimationHost() = default;
    IAnimationHost(const IAnimationHost &) = delete;
    IAnimationHost &operator=(const IAnimationHost &) = delete;
    virtual ~IAnimationHost() = default;

    // Expires when the host is destroyed: a renderer that keeps a host checks it before each use,
    // so nothing it holds of a host (the host itself, its screen copy) outlives it.
    std::weak_ptr<const void> Lifetime() const { return FLifetime; }

    // The host's picture; frames are drawn into it directly. Null when the host has none.
    virtual TBitmap *Surface() = 0;
    // Shows a changed area of the surface on screen.
    virtual void Repaint(const QRect &area) = 0;
    // Lets the host paint its whole scene into `target` (the capture's "ask the window" mode).
    virtual bool PaintInto(TBitmap &target) = 0;
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString &title) = 0;
    // The pointer shape while a wait expects a click: "rclick" or "save"; RestoreCursor undoes it.
    virtual void SetWaitCursor(const QString &name) = 0;
    virtual void RestoreCursor() = 0;

private:
    std::shared_ptr<const void> FLifetime = std::make_shared<int>(0);
};

// Keys and input a wait reacts to.
enum class TPauseKey { Shift, Escape, F9, Other };

struct TPauseEvent {
    enum TKind { KeyDown, MouseMove, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp, Other };
    TKind Kind = Other;
    TPauseKey Key = TPauseKey::Other;
};

// The environment of a wait: a millisecond clock, key state, and the program's input events,
// held back from their windows while a wait runs and taken one at a time. Everything that is not
// input (painting, timers, other windows' work) goes on during a wait.
class IEventPump {
public:
    static constexpr std::uint32_t Forever = 0xFFFFFFFFu;

    virtual ~IEventPump() = default;
    virtual std::uint32_t Milliseconds() = 0;
    virtual bool IsKeyDown(TPauseKey key) = 0;
    // A wait starts / ends: between the two, input events are queued for TakeEvent.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // Blocks until an input event is queued or `milliseconds` have passed (Forever: no limit),
    // letting everything else run; returns at once when one is queued already.
    virtual void WaitForInput(std::uint32_t milliseconds) = 0;
    // Takes the next queued input event, if any.
    virtual std::optional<TPauseEvent> TakeEvent() = 0;
    // Lets the event last taken with TakeEvent reach its window after all.
    virtual void Dispatch(const TPauseEvent &event) = 0;
};

// Finds the host a renderer plays on when none was set up for it. Programs without a scene window
// of their own have none.
class IHostLocator {
public:
    virtual ~IHostLocator() = default;
    virtual IAnimationHost *FindHost() = 0;
    virtual IEventPump *EventPump() = 0;
};

// The process-wide locator; the default one finds no host. The caller keeps ownership of one it
// installs and reinstalls the previous one (or nullptr) before destroying it.
IHostLocator *HostLocator();
void SetHostLocator(IHostLocator *locator);
