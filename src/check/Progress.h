#pragma once
// A progress bar on the terminal for long checks: files done, total and rate on one line of
// stderr, redrawn a few times a second. Nothing is drawn when stderr is not a terminal.

#include <QElapsedTimer>
#include <QString>

class TProgressBar {
public:
    explicit TProgressBar(int total);
    ~TProgressBar();

    bool Shown() const { return FShown; }
    void Update(int done);
    // Takes the bar off the line (before other output on the same terminal) and puts it back.
    void Clear();
    void Redraw();

private:
    void Draw();

    int FTotal;
    int FDone = 0;
    bool FShown;
    bool FDrawn = false;
    QElapsedTimer FClock;
    qint64 FLastDraw = -1;
};

// True when stderr is a terminal.
bool StderrIsTerminal();
