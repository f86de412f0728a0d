#pragma once
// Keeps the view's engine picture in step with the document: every change of the composition (an
// edit, an undo, a redo, a load, a part hidden or shown) asks the worker for a new drawing once per
// turn of the event loop, none while a drag or a held arrow key is in progress (the frame shows its
// fast composite then) and one when it ends. Parts hidden in the view are left out of the drawing
// shown, as if deleted; the file a save writes keeps them. A drawing that fails leaves the editor's
// picture up and says why; what the engine would have shown in message boxes while drawing goes to
// the status bar.

#include "composer/model/EnginePicture.h"
#include "composer/widgets/ImageFrame.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class TCompositionDocument;

class TEngineView : public QObject {
    Q_OBJECT

public:
    TEngineView(TCompositionDocument &document, TImageFrame &frame, QObject *parent = nullptr);

    void SetDrawing(TViewDrawing drawing);
    TViewDrawing Drawing() const { return FFrame.Drawing(); }
    // Waits until the engine picture of the composition as it is now is shown, or has failed.
    void Settle();
    TEnginePicture &Engine() { return FEngine; }

    // The status text of each drawing choice.
    static QString DrawingNote(TViewDrawing drawing);
    // The status text of what the engine would have shown in message boxes while drawing.
    static QString MessagesNote(const QStringList &texts);

signals:
    // A short text for the status bar: the drawing chosen, why the engine's failed, or what the
    // engine said while drawing.
    void note(const QString &text);

private:
    void Outdated();
    void RequestNow();
    bool Wanted() const;
    // Shows a drawing's own news in place of the choice.
    void Tell(const QString &text);

    TCompositionDocument &FDocument;
    TImageFrame &FFrame;
    TEnginePicture FEngine;
    QTimer FSoon;
    // The composition changed since the last request.
    bool FPending = false;
    // Messages of the latest drawing, until its picture or failure is reported.
    QStringList FMessages;
    // The status bar shows a drawing's news (a failure, the engine's messages), not the choice.
    bool FNoted = false;
};
