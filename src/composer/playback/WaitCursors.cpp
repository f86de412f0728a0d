/*
 * Builds the wait cursors from SVG drawings in a Qt resource, registered on first use, and keeps a
 * stack of what each push replaced: the window's own cursor and an application override cursor,
 * undone newest first by Pop or the destructor.
 */
#include "composer/playback/WaitCursors.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void RegisterWaitCursors()
{
    Q_INIT_RESOURCE(cursors);
}

QCursor WaitCursor(const QString &name)
{
    // The static's initializer runs the registration once, on the first call.
    static const bool registered = (RegisterWaitCursors(), true);
    Q_UNUSED(registered);
    const QString file = name.compare(QStringLiteral("save"), Qt::CaseInsensitive) == 0 ? QStringLiteral("save")
                                                                                        : QStringLiteral("rclick");
    const QPixmap picture = QIcon(QStringLiteral(":/cursors/%1.svg").arg(file)).pixmap(32, 32);
    // A drawing that fails to render gives a stock pointing hand.
    if (picture.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The hot spot is the arrow's tip.
    return QCursor(picture, 1, 1);
}

QString WaitHint()
{
    return QStringLiteral("右クリックで続行、F9 で中止");
}

void TCursorStack::Push(QWidget *window, const QString &name)
{
    const QCursor cursor = WaitCursor(name);
    // HadCursor lets Pop unset a cursor the window only inherited instead of fixing it.
    TSaved saved{window, window && window->testAttribute(Qt::WA_SetCursor), QCursor()};
    if (window) {
        saved.Cursor = window->cursor();
        window->setCursor(cursor);
    }
    FSaved.append(saved);
    QGuiApplication::setOverrideCursor(cursor);
}

void TCursorStack::Pop()
{
    if (FSaved.isEmpty())
        return;
    const TSaved saved = FSaved.takeLast();
    QGuiApplication::restoreOverrideCursor();
    if (!saved.Window)
        return;
    if (saved.HadCursor)
        saved.Window->setCursor(saved.Cursor);
    else
        saved.Window->unsetCursor();
}

TCursorStack::~TCursorStack()
{
    while (!FSaved.isEmpty())
        Pop();
}
