#pragma once
// The wait of animation playback on Qt's event loop. While a wait runs, the pump holds back the
// program's input events (keys, mouse moves, left-button and right-button-up events) for the
// renderer to take one at a time, and lets everything else run: painting, timers, other windows.
// A wait blocks in a nested QEventLoop that ends when input arrives or the time is up, so a long
// wait costs next to no processor time.

#include "system/AnimationHost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QEvent;
class QEventLoop;

class TQtEventPump final : public QObject, public IEventPump {
public:
    explicit TQtEventPump(QObject *parent = nullptr);
    ~TQtEventPump() override;

    std::uint32_t Milliseconds() override;
    bool IsKeyDown(TPauseKey key) override;
    void BeginWait() override;
    void EndWait() override;
    void WaitForInput(std::uint32_t milliseconds) override;
    std::optional<TPauseEvent> TakeEvent() override;
    void Dispatch(const TPauseEvent &event) override;

    // Ends the wait running now and every later one as F9 does (the scene was closed); F9 then
    // counts as held, so a capture waiting for its click saves nothing.
    void Stop();
    bool Stopped() const { return FStopped; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct THeld {
        TPauseEvent Event;
        QPointer<QObject> Receiver;
        std::unique_ptr<QEvent> Copy;
    };
    void Track(QEvent *event);
    // Ends the innermost wait's loop.
    void Wake();

    std::deque<THeld> FQueue;
    THeld FTaken;
    QElapsedTimer FClock;
    QEventLoop *FLoop = nullptr;
    int FWaits = 0;
    bool FDispatching = false;
    bool FStopped = false;
    bool FWoken = false;
    bool FShiftDown = false;
    bool FF9Down = false;
    bool FEscapeDown = false;
    Qt::KeyboardModifiers FModifiers;
};
