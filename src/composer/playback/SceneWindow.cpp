/*
 * Keeps two scene-sized bitmaps: the window's own picture, and the surface that playback draws on
 * and paintEvent shows, with any note written over it. ShowPicture resets both. While a wait
 * cursor is pushed, the window title carries the wait hint and the playback title is kept apart in
 * FTitle. TQtHostLocator finds such windows for renderers.
 */
#include "composer/playback/SceneWindow.h"

#include "effects/ABitmap.h"
#include "pixels/Raster.h"
#include "pixels/Scene.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

TSceneWindow::TSceneWindow(QWidget *parent) : QWidget(parent, Qt::Window), FOwn(SceneWidth, SceneHeight)
{
    setObjectName(ClassName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(SceneWidth, SceneHeight);
    FillColor(FOwn, 0);
    FSurface = FOwn;
}

TSceneWindow::~TSceneWindow() = default;

void TSceneWindow::ShowPicture(const TBitmap &picture)
{
    FillColor(FOwn, 0);
    // Only the picture's own size is copied at the top left; the rest stays black from the fill.
    CopyRect(FOwn, 0, 0, picture.Width(), picture.Height(), picture, 0, 0);
    FSurface = FOwn;
    FNote.clear();
    update();
}

void TSceneWindow::Repaint(const QRect &area)
{
    // Clipped to the window, a 100 x 100 area at (600, 400) repaints only its 32 x 20 inside part.
    if (isVisible())
        repaint(area.intersected(rect()));
}

bool TSceneWindow::PaintInto(TBitmap &target)
{
    CopyRect(target, 0, 0, FOwn.Width(), FOwn.Height(), FOwn, 0, 0);
    return true;
}

void TSceneWindow::ShowNote(const QString &text)
{
    FNote = text;
    update();
}

QString TSceneWindow::Title() const
{
    return FCursors.Shown() ? FTitle : windowTitle();
}

void TSceneWindow::SetTitle(const QString &title)
{
    if (!FCursors.Shown()) {
        setWindowTitle(title);
        return;
    }
    FTitle = title;
    setWindowTitle(WaitHint() + (title.isEmpty() ? QString() : QStringLiteral(" ― ") + title));
}

void TSceneWindow::SetWaitCursor(const QString &name)
{
    // In the title, not over the scene: the wait's picture stays as the engine drew it.
    const QString title = Title();
    // The title is read before the push, while Title() still gives the window's title rather than
    // an old FTitle.
    FCursors.Push(this, name);
    SetTitle(title);
}

void TSceneWindow::RestoreCursor()
{
    const QString title = Title();
    FCursors.Pop();
    SetTitle(title);
}

void TSceneWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), FSurface.AsImage(), event->rect());
    if (FNote.isEmpty())
        return;
    const QRect box = rect().adjusted(24, 24, -24, -24);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, FNote);
}

void TSceneWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closing();
}

void TSceneWindow::keyPressEvent(QKeyEvent *event)
{
    if (CloseOnEscape && event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

IAnimationHost *AsHost(QWidget *window)
{
    // The object name is checked before the cast, so other windows that implement the host
    // interface are not found.
    if (!window || window->objectName() != TSceneWindow::ClassName)
        return nullptr;
    return dynamic_cast<IAnimationHost *>(window);
}

} // namespace

IAnimationHost *TQtHostLocator::FindHost()
{
    if (IAnimationHost *host = AsHost(QApplication::activeWindow()))
        return host;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (IAnimationHost *host = AsHost(window))
            return host;
    }
    return nullptr;
}
