#include "texttool/ImageForm.h"

#include "pixels/Scene.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

TImageForm::TImageForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ImageForm"));
    setWindowTitle(QStringLiteral("文字描画ウィンドウ"));
    // The picture keeps its margins inside a scrolled area, so a window made smaller than the
    // picture scrolls instead of cutting it off.
    auto *surface = new QWidget;
    surface->setFixedSize(SceneWidth + 2 * 24, SceneHeight + 2 * 16);
    Image1 = new QLabel(surface);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 16, SceneWidth, SceneHeight);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidget(surface);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    FPicture = QImage(SceneWidth, SceneHeight, QImage::Format_RGB32);
    FPicture.fill(Qt::white);
    Image1->setPixmap(QPixmap::fromImage(FPicture));
    // Opens just large enough for a scene-sized picture with its margins.
    resize(surface->size());
}

void TImageForm::ShowPicture(const TBitmap &picture, TColorRef backColor)
{
    FPicture.fill((ColorRefToPixel(backColor ^ 0xFFFFFF) & 0xFFFFFFu) | 0xFF000000u);
    if (!picture.Empty()) {
        QPainter painter(&FPicture);
        painter.drawImage(QPoint(0, 0), picture.AsImage());
    }
    Image1->setPixmap(QPixmap::fromImage(FPicture));
}
