#include "texttool/ImageForm.h"

#include "pixels/Scene.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

TImageForm::TImageForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ImageForm"));
    setWindowTitle(QStringLiteral("文字描画ウィンドウ"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 16, SceneWidth, SceneHeight);
    FPicture = QImage(SceneWidth, SceneHeight, QImage::Format_RGB32);
    FPicture.fill(Qt::white);
    Image1->setPixmap(QPixmap::fromImage(FPicture));
    // The original form was 696 x 480 outside; this client area keeps the picture's margins.
    resize(SceneWidth + 2 * 24, SceneHeight + 2 * 16);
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
