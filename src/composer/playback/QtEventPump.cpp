#include "composer/playback/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

TPauseKey PauseKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return TPauseKey::Shift;
    case Qt::Key_Escape:
        return TPauseKey::Escape;
    case Qt::Key_F9:
        return TPauseKey::F9;
    default:
        return TPauseKey::Other;
    }
}

// The kind of input a wait holds back, or nothing for an event it lets through.
std::optional<TPauseEvent> HeldKind(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return TPauseEvent{TPauseEvent::KeyDown, PauseKey(static_cast<const QKeyEvent *>(event)->key())};
    case QEvent::MouseMove:
        return TPauseEvent{TPauseEvent::MouseMove, TPauseKey::Other};
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<const QMouseEvent *>(event)->button();
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (button == Qt::LeftButton)
            return TPauseEvent{press                                         ? TPauseEvent::LeftDown
                               : event->type() == QEvent::MouseButtonRelease ? TPauseEvent::LeftUp
                                                                             : TPauseEvent::LeftDoubleClick,
                               TPauseKey::Other};
        if (button == Qt::RightButton && event->type() == QEvent::MouseButtonRelease)
            return TPauseEvent{TPauseEvent::RightUp, TPauseKey::Other};
        return std::nullopt; // right button down and the other buttons reach their windows
    }
    default:
        return std::nullopt;
    }
}

} // namespace

TQtEventPump::TQtEventPump(QObject *parent) : QObject(parent)
{
    FClock.start();
    // Key state is followed all the time, input is held back only during waits.
    QCoreApplication::instance()->installEventFilter(this);
    // A wait must not keep a quitting program alive.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { Stop(); });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::lastWindowClosed, this, [this] { Stop(); });
}

TQtEventPump::~TQtEventPump()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

std::uint32_t TQtEventPump::Milliseconds()
{
    return static_cast<std::uint32_t>(FClock.elapsed());
}

bool TQtEventPump::IsKeyDown(TPauseKey key)
{
    switch (key) {
    case TPauseKey::Shift:
        return FShiftDown || FModifiers.testFlag(Qt::ShiftModifier) ||
               QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    case TPauseKey::F9:
        return FF9Down || FStopped;
    case TPauseKey::Escape:
        return FEscapeDown;
    default:
        return false;
    }
}

void TQtEventPump::BeginWait()
{
    ++FWaits;
}

void TQtEventPump::EndWait()
{
    if (--FWaits == 0) {
        // Input left over belongs to no wait: it is dropped, as the wait would have dropped it.
        FQueue.clear();
        FTaken = THeld();
    }
}

void TQtEventPump::WaitForInput(std::uint32_t milliseconds)
{
    if (!FQueue.empty() || FStopped)
        return;
    QEventLoop loop;
    QEventLoop *outer = FLoop;
    FLoop = &loop;
    FWoken = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, [this, &loop] {
        FWoken = true;
        loop.quit();
    });
    if (milliseconds != Forever) {
        // Long waits wake once an hour; the renderer's clock decides when they end.
        timer.start(static_cast<int>(std::min<std::uint32_t>(milliseconds, 3600000)));
    }
    loop.exec();
    // Ended by nothing of ours: the program is quitting (it ends every event loop), and a new
    // loop would return at once; the waits stop rather than spin.
    if (!FWoken)
        FStopped = true;
    FLoop = outer;
}

std::optional<TPauseEvent> TQtEventPump::TakeEvent()
{
    if (FQueue.empty()) {
        if (FStopped)
            return TPauseEvent{TPauseEvent::KeyDown, TPauseKey::F9};
        return std::nullopt;
    }
    FTaken = std::move(FQueue.front());
    FQueue.pop_front();
    return FTaken.Event;
}

void TQtEventPump::Dispatch(const TPauseEvent &)
{
    if (!FTaken.Copy || !FTaken.Receiver)
        return;
    const std::unique_ptr<QEvent> event = std::move(FTaken.Copy);
    FDispatching = true;
    QCoreApplication::sendEvent(FTaken.Receiver, event.get());
    FDispatching = false;
}

void TQtEventPump::Stop()
{
    FStopped = true;
    Wake();
}

void TQtEventPump::Wake()
{
    FWoken = true;
    if (FLoop)
        FLoop->quit();
}

void TQtEventPump::Track(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        FModifiers = key->modifiers();
        if (key->isAutoRepeat())
            break;
        const bool down = event->type() == QEvent::KeyPress;
        switch (PauseKey(key->key())) {
        case TPauseKey::Shift:
            FShiftDown = down;
            break;
        case TPauseKey::F9:
            FF9Down = down;
            break;
        case TPauseKey::Escape:
            FEscapeDown = down;
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        FModifiers = static_cast<const QInputEvent *>(event)->modifiers();
        break;
    case QEvent::ApplicationDeactivate:
        // Keys released in another program are never seen here.
        FShiftDown = FF9Down = FEscapeDown = false;
        FModifiers = {};
        break;
    default:
        break;
    }
}

bool TQtEventPump::eventFilter(QObject *watched, QEvent *event)
{
    if (FDispatching)
        return false;
    Track(event);
    if (FWaits == 0)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed for the key press that follows, so no shortcut fires during a wait.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ContextMenu)
        return true; // its right button belongs to the wait
    const std::optional<TPauseEvent> kind = HeldKind(event);
    if (!kind)
        return false;
    FQueue.push_back({*kind, QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
    Wake();
    return true;
}
