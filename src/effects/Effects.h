#pragma once
// The colour and pixel effects a cell's picture (or a whole composition) can be decorated with.
//
// Each effect changes the caller's bitmap in place: the result replaces its image, while its
// Transparent flag, transparent colour and brush colour stay. An empty bitmap is left alone, and
// values outside an effect's range change nothing. Where an effect cannot finish (no memory for a
// scratch picture) it shows its error box through MessageSink() and leaves the picture as it was.
//
// Pixels that an effect computes carry 0 in their fourth byte; effects that move pixels around
// (spread, mosaic, turns, mirror, flip) carry all four bytes along.

#include <cstdint>

class TBitmap;

// Colour exchange 1..5: the colour bytes become (R, G, B) = GBR, BRG, GRB, BGR, RBG of the old ones.
void ShiftRGB(TBitmap &bitmap, int kind);

// 3 x 3 convolution filters 1..6: blur, sharpen, brightening blur, colour emboss, grey emboss,
// edge glow. Neighbours outside the picture repeat the nearest edge pixel.
void EffectCustom(TBitmap &bitmap, int kind);

// Filter 7: pixels of exactly the colour of pixel (0, 0) become white, all others black.
void EffectMonochrome(TBitmap &bitmap);

// Random scatter by -1..+2 pixels in each direction, drawn from EffectRandom() (not reseeded).
void EffectSpread(TBitmap &bitmap);
void EffectNega(TBitmap &bitmap);
// Grey relief from the difference between each pixel and its lower-right neighbour.
void EffectEmboss(TBitmap &bitmap);

// Tinted grey, maps 1..15.
void EffectColorMap(TBitmap &bitmap, int map);
// The grey value of the colour map for one colour: the weighted sum 0.289 R + 0.586 G + 0.114 B as
// 80-bit extended arithmetic evaluates it, rounded to the nearest integer with halves to even.
int ColorMapGrey(int red, int green, int blue);

// Adds the amount to every colour byte, clamped to 0..255.
void EffectLights(TBitmap &bitmap, int amount);
// White where any colour byte exceeds the threshold, black elsewhere.
void EffectMono(TBitmap &bitmap, std::int16_t threshold);
// Random offsets in -amount..amount; kind 1 one offset per pixel (grey), kind 2 one per colour
// byte. Reseeds EffectRandom() from the clock first.
void EffectNoise(TBitmap &bitmap, std::int16_t amount, int kind);
// Blocks of size x size anchored at (0, 0) take the colour of their top-left pixel.
void EffectMosaic(TBitmap &bitmap, int size);
// Paints the colour of pixel (0, 0) over every other column (1), row (2) or a checkerboard (3).
void EffectMask(TBitmap &bitmap, int kind);

// Quarter turns. EffectTurn90 turns clockwise on screen (top edge to the right), EffectTurn270
// counter-clockwise; both exchange width and height.
void EffectTurn90(TBitmap &bitmap);
void EffectTurn270(TBitmap &bitmap);
// Left-right mirror and upside-down flip.
void EffectMirror(TBitmap &bitmap);
void EffectFlip(TBitmap &bitmap);
