#pragma once
// The view window's replay of the composition's temporary drawing ("一時描画の再生"): the
// background and every part are loaded again by the window's own editing director with the view
// image as its host, so their animation steps and waits play on the view; half a second after
// the last one the view shows the composed picture again. The replay runs inside the button's
// click handler; its waits let other windows work.

#include "engine/EDDirector.h"

#include <cstdint>
#include <memory>

class IEventPump;
class TCompositionPlace;
class QPushButton;
class TPathCtrl;
class TQtEventPump;
class TViewForm;
class TViewImageHost;

class TViewReplay {
public:
    // The view lends its picture's host and its replay button, which runs the replay and is
    // disabled while it runs.
    TViewReplay(TViewForm &view, TViewImageHost &host, QPushButton &button, TPathCtrl &paths);
    ~TViewReplay();

    // The window's own editing director.
    TEDDirector &Director() { return *FDirector; }
    // The pump the replay's waits run on; nullptr: Qt's event loop.
    void SetPump(IEventPump *pump) { FPump = pump; }
    bool Running() const { return FRunning; }
    void Run();

private:
    IEventPump &Pump();
    void PlayFile(const TCompositionPlace &place, const QString &path, TBitmap &work);
    // Holds the view for a while, input held back and dropped.
    void Hold(std::uint32_t milliseconds);

    TViewForm &FView;
    TViewImageHost &FHost;
    QPushButton &FButton;
    TPathCtrl &FPaths;
    IEventPump *FPump = nullptr;
    std::unique_ptr<TQtEventPump> FQtPump;
    std::unique_ptr<TEDDirector> FDirector;
    bool FRunning = false;
};
