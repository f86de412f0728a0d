#include "composer/view/ViewReplay.h"

#include "composer/model/CompositionPlace.h"
#include "composer/playback/QtEventPump.h"
#include "composer/view/ViewForm.h"
#include "composer/view/ViewImageHost.h"

#include <QPushButton>
#include <QScopeGuard>

TViewReplay::TViewReplay(TViewForm &view, TViewImageHost &host, QPushButton &button, TPathCtrl &paths)
    : FView(view), FHost(host), FButton(button), FPaths(paths), FDirector(std::make_unique<TEDDirector>())
{
    QObject::connect(&button, &QPushButton::clicked, &view, [this] { FView.animeBitBtnClick(); });
}

TViewReplay::~TViewReplay() = default;

IEventPump &TViewReplay::Pump()
{
    if (FPump)
        return *FPump;
    if (!FQtPump)
        FQtPump = std::make_unique<TQtEventPump>();
    return *FQtPump;
}

void TViewReplay::Run()
{
    if (FRunning)
        return;
    TViewImageHost &host = FHost;
    TEDDirector &director = *FDirector;
    FRunning = true;
    FButton.setEnabled(false);
    // However the replay ends, the view shows its own picture again, sounds and playback are off
    // and the button works. The director keeps the view as its host.
    const auto restore = qScopeGuard([&] {
        director.HostActive = false;
        director.PlaySounds = false;
        host.End();
        FButton.setEnabled(true);
        FRunning = false;
    });

    host.Begin();
    director.SetHost(&host, &Pump());
    director.SetViewImage(&host);
    director.SetExeDir(FPaths.ExeDir);
    director.HostReady = true;
    director.HostActive = true;
    director.PlaySounds = true;

    // What plays is fixed when the replay starts: windows that work during a wait may change the
    // composition, which the view shows once the replay is over.
    const TComposition &composition = FView.Composition();
    QList<std::pair<QString, std::int8_t>> files{{composition.Background().FileName, composition.Background().DirType}};
    for (int i = 0; i < composition.Count(); ++i)
        files.append({composition.Part(i).Info->FileName, composition.Part(i).Info->DirType});
    // Each file is found and drawn as the composition's load found and drew it.
    const TCompositionPlace place = TCompositionPlace::OfEditing(FPaths);
    TBitmap work;
    for (const auto &[fileName, dirType] : files) {
        if (!fileName.isEmpty())
            PlayFile(place, place.Resolve(fileName, dirType), work);
        // Once the user stops playback every later step would be skipped: nothing is left to show.
        if (!director.HostActive)
            break;
    }
    const bool stopped = !director.HostActive;
    director.HostActive = false;
    director.PlaySounds = false;
    if (!stopped)
        Hold(500);
    host.End();
    FView.ShowCurrentTab();
}

void TViewReplay::PlayFile(const TCompositionPlace &place, const QString &path, TBitmap &work)
{
    // A missing or unreadable file is skipped; the replay goes on with the next.
    place.Load(*FDirector, path, work);
    FDirector->ResetAnimation();
}

void TViewReplay::Hold(std::uint32_t milliseconds)
{
    IEventPump &pump = Pump();
    pump.BeginWait();
    const auto end = qScopeGuard([&] { pump.EndWait(); });
    const std::uint32_t start = pump.Milliseconds();
    for (;;) {
        const std::uint32_t elapsed = pump.Milliseconds() - start;
        if (elapsed >= milliseconds)
            return;
        const std::optional<TPauseEvent> event = pump.TakeEvent();
        if (!event)
            pump.WaitForInput(milliseconds - elapsed);
        else if (event->Kind == TPauseEvent::KeyDown && event->Key == TPauseKey::F9)
            return;
    }
}

void TViewForm::animeBitBtnClick()
{
    FReplay->Run();
}
