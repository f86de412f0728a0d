#pragma once
// Our own drawings for the demo folder, painted with QPainter.

#include <QImage>

QImage DrawSky(int width, int height);       // sky, sun-lit hills and a path
QImage DrawTree(int width, int height);      // a tree on a magenta key colour
QImage DrawWanderer(int width, int height);  // a cloaked figure on a magenta key colour
QImage DrawCardFrame(int width, int height); // an ornamented card frame
QImage DrawSun(int size);                    // a sun on a black key colour
QImage DrawTiles(int width, int height);     // a chequered stone floor
QByteArray ChimeWave();                      // a short two-tone chime, 16-bit mono PCM
