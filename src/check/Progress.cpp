/*
 * Draws a one-line progress bar on stderr, only when stderr is a terminal. Update records the
 * count and redraws at most every 100 ms. Clear erases the line with a carriage return and an
 * erase-to-end escape so other output can be written. Redraw restores the bar only if it has ever
 * been drawn, and the destructor clears it.
 */
#include "check/Progress.h"

#include <algorithm>
#include <cstdio>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kBarWidth = 30;
constexpr qint64 kRedrawMs = 100;

} // namespace

bool StderrIsTerminal()
{
#if defined(Q_OS_WIN)
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(::fileno(stderr)) != 0;
#endif
}

TProgressBar::TProgressBar(int total) : FTotal(total), FShown(StderrIsTerminal())
{
    FClock.start();
}

TProgressBar::~TProgressBar()
{
    Clear();
}

void TProgressBar::Update(int done)
{
    FDone = done;
    if (!FShown)
        return;
    const qint64 now = FClock.elapsed();
    // The first call (FLastDraw is -1) and the call reaching the total always draw, so the final
    // count is never skipped.
    if (FLastDraw >= 0 && now - FLastDraw < kRedrawMs && done < FTotal)
        return;
    FLastDraw = now;
    Draw();
}

void TProgressBar::Clear()
{
    if (!FShown || !FDrawn)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FDrawn = false;
}

void TProgressBar::Redraw()
{
    if (FShown && FLastDraw >= 0)
        Draw();
}

void TProgressBar::Draw()
{
    // For example, 15 of 60 files fills 30*15/60 = 7 cells, since integer division drops the half.
    // A total of 0 shows a full bar.
    const int filled = FTotal > 0 ? static_cast<int>(qint64(kBarWidth) * FDone / FTotal) : kBarWidth;
    // Elapsed time is floored to 1 ms so the rate never divides by zero.
    const double seconds = std::max<double>(FClock.elapsed(), 1) / 1000.0;
    const QString line = QStringLiteral("\r[%1%2] %3/%4 ファイル  %5 件/秒\033[K")
                             .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
                             .arg(FDone)
                             .arg(FTotal)
                             .arg(FDone / seconds, 0, 'f', 1);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
    FDrawn = true;
}
