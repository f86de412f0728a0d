#pragma once
// Behind the "整列" commands: lines up the top left corners of the selected parts, or gives them the
// current part's size. Sizes never count in an alignment: "下に揃える" lines up the tops at the
// lowest top.

#include "composer/model/Composition.h"

#include <QList>

struct TArrangedPart {
    TPartId Id = 0;
    TCellLayout Layout;
    bool Selected = false;
};

class TPartsArranger {
public:
    // Smallest and largest corners of the selected parts, from 999 and 0.
    void Measure(const QList<TArrangedPart> &parts);
    // Kind 0 top, 1 bottom, 2 left, 3 right; any other kind changes nothing.
    void Align(QList<TArrangedPart> &parts, int kind) const;
    void SameSize(QList<TArrangedPart> &parts, int width, int height) const;

    int MinX = 999;
    int MinY = 999;
    int MaxX = 0;
    int MaxY = 0;
};
