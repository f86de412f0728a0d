#pragma once
// Keeps the view's engine picture in step with the document: every change of the composition
// (an edit, an undo, a redo, a load) asks the worker for a new drawing once per turn of the event
// loop, none while a drag or a held arrow key is in progress (the frame shows its fast composite
// then) and one when it ends. A drawing that fails leaves the editor's picture up and says why.

#include "composer/model/EnginePicture.h"
#include "composer/widgets/ImageFrame.h"

#include <QObject>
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

signals:
    // A short text for the status bar: the drawing chosen, or why the engine's failed.
    void note(const QString &text);

private:
    void Outdated();
    void RequestNow();
    bool Wanted() const;

    TCompositionDocument &FDocument;
    TImageFrame &FFrame;
    TEnginePicture FEngine;
    QTimer FSoon;
    // The composition changed since the last request.
    bool FPending = false;
    bool FFailed = false;
};
