#pragma once
// Letterwright's picture window: the rendered picture on a 632 x 420 surface, framed by the
// complement of the document's background colour so that a smaller picture stands out.

#include "pixels/Bitmap.h"
#include "pixels/Color.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;

class TImageForm : public QWidget {
public:
    explicit TImageForm(QWidget *parent = nullptr);

    // Fills the surface with `backColor` xor 0xFFFFFF and puts `picture` at its top left, at its
    // own size (cut at the surface's edges).
    void ShowPicture(const TBitmap &picture, TColorRef backColor);

    // What Image1 shows.
    const QImage &Picture() const { return FPicture; }

    QLabel *Image1;
    QScrollArea *ScrollBox;

private:
    QImage FPicture;
};
