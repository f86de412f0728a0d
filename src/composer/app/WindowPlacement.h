#pragma once
// Where the parts and view windows open the first time, beside the main window: the first
// arrangement in which no window covers another and all lie on the screen, or, on a screen too small
// for that, the one that covers least.

#include <QPoint>
#include <QRect>
#include <QSize>

struct TToolWindowPlaces {
    QPoint Parts; // top-left corners of the windows' frames
    QPoint View;
};

// `available`: the screen's area for windows; `main`: the main window's frame; the sizes are the
// frames of the two windows.
TToolWindowPlaces PlaceToolWindows(const QRect &available, const QRect &main, QSize parts, QSize view);
