#pragma once
// The picture the engine draws from a composition, made away from the window's thread. The editor
// composes parts its own way (masks before scaling, fast JPEG decoding, no background clip); this
// is what the game will show: the settings document as Save would write it, drawn by the renderer
// as layerwright-render draws the saved file, byte for byte.
//
// A worker thread draws each request with a renderer of its own, as one run of layerwright-render
// does (no cache slots or effects' randomness left by an earlier drawing). The latest request
// wins: a newer one stops the drawing in progress and replaces one not yet started, and only the
// latest request's result is ever reported. The worker's renderer plays no sound and finds no host
// (animation steps and waits are skipped, a capture draws as without a scene), and what it would
// show in a message box is collected on its thread and reported with the result.

#include "pixels/Bitmap.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TCompositionFile;
class TPathCtrl;
struct TSettingsSnapshot;

struct TEngineRequest {
    // The settings document as Save would write it, composed by the worker.
    std::shared_ptr<const TSettingsSnapshot> Settings;
    QString Path;      // the settings file it is drawn as (.lyr1; need not exist)
    QString EngineDir; // data\table, Scheme, ...; empty: the program's folder, as the renderer's
    QString BaseDir;   // where a rendering of Path starts (its folder); its "dirdepth" raises it
};

// The file the composition's settings stand for: its settings file, or before there is one, a new
// file in the scenario folder (the engine folder while none is open), where Save As proposes it.
QString SettingsPathOf(const TPathCtrl &paths);

// The composition being edited as `file` would save it now: to its settings file, or before there
// is one, as a new file in the scenario folder (the engine folder while none is open), where Save
// As proposes it. Taking it costs the window's thread copies of the settings only; a save that
// would be refused (a name not writable in CP932) fails the drawing, with the reason. The parts in
// `leftOut` (hidden in the view) are drawn as if deleted.
TEngineRequest EngineRequestOf(const TCompositionFile &file, const TPathCtrl &paths, const QSet<quint64> &leftOut = {});

class TEnginePicture : public QObject {
    Q_OBJECT

public:
    explicit TEnginePicture(QObject *parent = nullptr);
    ~TEnginePicture() override;

    // Queues a drawing; returns its serial (rising from 1). Every earlier request is superseded.
    quint64 Request(TEngineRequest request);
    // The serial of the latest request (0: none yet).
    quint64 LastSerial() const { return FSerial; }
    // The latest request is not yet reported.
    bool Busy() const { return FReported != FSerial; }

    // Called on the worker's thread as a drawing starts, and as a result it drew leaves for the
    // owner's thread (the owner may still drop it), with the request's serial: for tests that must
    // know where the worker is. Set before the first request.
    std::function<void(quint64 serial)> Starting;
    std::function<void(quint64 serial)> Leaving;

signals:
    // The latest request's picture.
    void drawn(quint64 serial, const TBitmap &picture);
    // The latest request could not be drawn; `reason` is in the author's words.
    void failed(quint64 serial, const QString &reason);
    // What the engine would have shown in message boxes while drawing the latest request; sent
    // before drawn or failed, and only when there was something.
    void messages(quint64 serial, const QStringList &texts);

private:
    struct TJob {
        quint64 Serial = 0;
        TEngineRequest Request;
    };
    struct TResult {
        quint64 Serial = 0;
        bool Drawn = false;
        TBitmap Picture;
        QString Reason;
        QStringList Messages;
    };
    void Work();
    TResult Draw(const TJob &job);
    // On the owner's thread, told by the worker: reports the result it left, when it is the latest.
    Q_INVOKABLE void Deliver();

    // Owner's thread only.
    quint64 FSerial = 0;
    quint64 FReported = 0;

    // Shared with the worker, under FLock.
    std::mutex FLock;
    std::condition_variable FWake;
    std::optional<TJob> FPending;
    // The worker's last result, until the owner's thread takes it (a newer one replaces it).
    std::optional<TResult> FDone;
    bool FDrawing = false;
    bool FQuit = false;
    // Read by the worker's renderer while it draws: the drawing in progress is superseded.
    std::atomic<bool> FStop{false};

    std::thread FThread;
};
