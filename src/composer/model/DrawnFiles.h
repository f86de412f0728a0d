#pragma once
// The files a drawing opens, for windows that redraw a file when any of them changes: a nested
// composition shows the pictures it names at any depth, and a watch of the composition's own file
// alone would never see them change. While it lives, it is the director's observer.

#include "engine/RenderObserver.h"

#include <QString>
#include <QStringList>

class TImageDirector;

class TDrawnFiles : private IRenderObserver {
public:
    explicit TDrawnFiles(TImageDirector &director);
    ~TDrawnFiles() override;
    TDrawnFiles(const TDrawnFiles &) = delete;
    TDrawnFiles &operator=(const TDrawnFiles &) = delete;

    // `path` and every file the drawings since construction opened (native, absolute, once each).
    QStringList WithFile(const QString &path) const;

    // The path a watch is given and reports for a logical path: native and absolute.
    static QString Native(const QString &logical);

private:
    void Opening(const TNamedFile &file) override;
    void Opened(const TNamedFile &, TNamedOutcome, const QString &, QSize) override {}

    TImageDirector &FDirector;
    IRenderObserver *FEarlier;
    QStringList FFiles;
};
