#include "composer/view/EngineView.h"

#include "composer/model/CompositionDocument.h"

#include <QEventLoop>

#include <chrono>

TEngineView::TEngineView(TCompositionDocument &document, TImageFrame &frame, QObject *parent)
    : QObject(parent), FDocument(document), FFrame(frame)
{
    FSoon.setSingleShot(true);
    FSoon.setInterval(0);
    connect(&FSoon, &QTimer::timeout, this, [this] { RequestNow(); });
    const TComposition &composition = document.Composition();
    const auto changed = [this] { Outdated(); };
    connect(&composition, &TComposition::partInserted, this, changed);
    connect(&composition, &TComposition::partRemoved, this, changed);
    connect(&composition, &TComposition::partMoved, this, changed);
    connect(&composition, &TComposition::partChanged, this, changed);
    connect(&composition, &TComposition::backgroundChanged, this, changed);
    connect(&composition, &TComposition::decorationChanged, this, changed);
    connect(&composition, &TComposition::compositionReset, this, changed);
    connect(&composition.Layers(), &TLayerFlags::hiddenChanged, this, changed);
    connect(&frame, &TImageFrame::gestureEnded, this, [this] {
        if (FPending)
            FSoon.start();
    });
    // What the engine would have shown in message boxes stays in the status bar until a drawing
    // without any (or a new choice) puts the choice back.
    // A drawing that arrives after the composition changed again is of a state no longer shown
    // (the worker finished it before the newer request reached it): the newer one follows.
    connect(&FEngine, &TEnginePicture::messages, this,
            [this](quint64, const QStringList &texts) { FMessages = FPending ? QStringList() : texts; });
    connect(&FEngine, &TEnginePicture::drawn, this, [this](quint64, const TBitmap &picture) {
        if (FPending)
            return;
        FFrame.SetEnginePicture(picture);
        if (!FMessages.isEmpty())
            Tell(MessagesNote(std::exchange(FMessages, {})));
        else if (std::exchange(FNoted, false))
            emit note(DrawingNote(Drawing()));
    });
    connect(&FEngine, &TEnginePicture::failed, this, [this](quint64, const QString &reason) {
        if (FPending)
            return;
        FFrame.EngineFailed();
        const QStringList texts = std::exchange(FMessages, {});
        Tell(texts.isEmpty() ? reason : reason + QStringLiteral("　") + MessagesNote(texts));
    });
    Outdated();
}

QString TEngineView::DrawingNote(TViewDrawing drawing)
{
    switch (drawing) {
    case TViewDrawing::Engine:
        return QStringLiteral("エンジンの描画を表示中");
    case TViewDrawing::Editor:
        return QStringLiteral("編集用の描画を表示中");
    case TViewDrawing::Difference:
        return QStringLiteral("描画の違いを表示中（マゼンタは違う所）");
    }
    return QString();
}

QString TEngineView::MessagesNote(const QStringList &texts)
{
    return QStringLiteral("エンジンのメッセージ：") + texts.join(QStringLiteral(" ／ "));
}

void TEngineView::Tell(const QString &text)
{
    FNoted = true;
    emit note(text);
}

void TEngineView::SetDrawing(TViewDrawing drawing)
{
    FFrame.SetDrawing(drawing);
    FNoted = false;
    emit note(DrawingNote(drawing));
    if (FPending)
        FSoon.start();
}

bool TEngineView::Wanted() const
{
    // A document with no engine folder (a window on its own) has nothing to draw with.
    return FFrame.Drawing() != TViewDrawing::Editor && !FDocument.Paths().ExeDir.isEmpty();
}

void TEngineView::Outdated()
{
    FFrame.EngineOutdated();
    FPending = true;
    FSoon.start();
}

void TEngineView::RequestNow()
{
    FSoon.stop();
    if (!FPending || !Wanted() || FFrame.InGesture())
        return;
    FPending = false;
    FEngine.Request(EngineRequestOf(FDocument.File(), FDocument.Paths(), FDocument.Composition().Layers().Hidden()));
}

void TEngineView::Settle()
{
    RequestNow();
    if (!FEngine.Busy())
        return;
    QEventLoop loop;
    connect(&FEngine, &TEnginePicture::drawn, &loop, &QEventLoop::quit);
    connect(&FEngine, &TEnginePicture::failed, &loop, &QEventLoop::quit);
    // Only a hung drawing meets the limit; what is shown then is the editor's picture.
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
    loop.exec();
}
