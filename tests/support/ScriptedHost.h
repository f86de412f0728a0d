#pragma once
// A host and an event pump driven by a script: a fake millisecond clock that jumps to the next
// scripted input (or to the end of a timed wait), input events that arrive at scripted times with
// the key state they carry, and records of what a renderer did with them (waits, dispatched
// events, cursors, titles, repainted areas). Nothing waits for real.

#include "effects/ABitmap.h"
#include "pixels/Bitmap.h"
#include "pixels/Scene.h"
#include "system/AnimationHost.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

class TScriptedHost final : public IAnimationHost {
public:
    explicit TScriptedHost(TColorRef ground = 0x808080, TColorRef own = 0x00FF00) : FOwn(own)
    {
        Scene.SetSize(SceneWidth, SceneHeight);
        FillColor(Scene, ground);
    }
    TBitmap *Surface() override { return &Scene; }
    void Repaint(const QRect &area) override { Repaints.append(area); }
    // The window's own picture, without the frames playback drew on its surface.
    bool PaintInto(TBitmap &target) override
    {
        FillColor(target, FOwn);
        return true;
    }
    QString Title() const override { return FTitle; }
    void SetTitle(const QString &title) override
    {
        FTitle = title;
        Titles.append(title);
    }
    void SetWaitCursor(const QString &name) override { Cursors.append(name); }
    void RestoreCursor() override { Cursors.append(QStringLiteral("restored")); }

    TBitmap Scene;
    QList<QRect> Repaints;
    QStringList Titles;
    QStringList Cursors;

private:
    TColorRef FOwn;
    QString FTitle = QStringLiteral("host");
};

// One scripted input: delivered once the clock reaches `At`; the held keys are as given from then on.
struct TScriptedInput {
    std::uint32_t At = 0;
    TPauseEvent Event;
    bool Shift = false;
    bool F9 = false;
};

inline TScriptedInput Key(std::uint32_t at, TPauseKey key, bool shiftHeld = false)
{
    return {at, {TPauseEvent::KeyDown, key}, shiftHeld || key == TPauseKey::Shift, key == TPauseKey::F9};
}

inline TScriptedInput Mouse(std::uint32_t at, TPauseEvent::TKind kind, bool shiftHeld = false)
{
    return {at, {kind, TPauseKey::Other}, shiftHeld, false};
}

class TScriptedPump final : public IEventPump {
public:
    struct TWait {
        std::uint32_t Start = 0;
        std::uint32_t End = 0;
    };

    std::uint32_t Milliseconds() override { return Now; }
    bool IsKeyDown(TPauseKey key) override
    {
        return key == TPauseKey::Shift ? ShiftDown : key == TPauseKey::F9 ? F9Down : false;
    }
    void BeginWait() override
    {
        EXPECT_FALSE(FInWait);
        FInWait = true;
        Waits.append({Now, Now});
        if (OnWait)
            OnWait();
    }
    void EndWait() override
    {
        EXPECT_TRUE(FInWait);
        FInWait = false;
        Waits.last().End = Now;
    }
    void WaitForInput(std::uint32_t milliseconds) override
    {
        EXPECT_TRUE(FInWait);
        if (!Script.empty() && Script.front().At <= Now)
            return;
        if (milliseconds == Forever && Script.empty()) {
            // A click wait nobody ends: fail, and end it the way a user would stop playback.
            ADD_FAILURE() << "a wait for a click with nothing scripted";
            Script.push_back(Key(Now, TPauseKey::F9));
            return;
        }
        const std::uint64_t limit = milliseconds == Forever ? UINT64_MAX : std::uint64_t(Now) + milliseconds;
        const std::uint64_t next = Script.empty() ? UINT64_MAX : Script.front().At;
        Now = static_cast<std::uint32_t>(std::min(limit, next));
    }
    std::optional<TPauseEvent> TakeEvent() override
    {
        EXPECT_TRUE(FInWait);
        if (Script.empty() || Script.front().At > Now)
            return std::nullopt;
        const TScriptedInput input = Script.front();
        Script.pop_front();
        ShiftDown = input.Shift;
        F9Down = input.F9;
        return input.Event;
    }
    void Dispatch(const TPauseEvent &event) override { Dispatched.append(event); }

    std::uint32_t Now = 1000;
    bool ShiftDown = false;
    bool F9Down = false;
    std::deque<TScriptedInput> Script;
    QList<TWait> Waits;
    QList<TPauseEvent> Dispatched;
    // Called as each wait begins (after the frame before it was drawn).
    std::function<void()> OnWait;

private:
    bool FInWait = false;
};
