#pragma once
// The pointers a wait shows while it expects a click ("rclick", "save"): our own drawings, made
// into cursors; and the cursors a host window had before, given back in the order they were taken.

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

// The named wait pointer; an unknown name gives the "rclick" one.
QCursor WaitCursor(const QString &name);
// What the author is told while a wait expects the click: how to go on.
QString WaitHint();

class TCursorStack {
public:
    // Shows the named pointer over `window` (its own cursor) and everywhere (the current cursor).
    void Push(QWidget *window, const QString &name);
    // Puts back what the last Push replaced.
    void Pop();
    // A wait's pointer is shown.
    bool Shown() const { return !FSaved.isEmpty(); }
    ~TCursorStack();

private:
    struct TSaved {
        QPointer<QWidget> Window;
        bool HadCursor = false;
        QCursor Cursor;
    };
    QList<TSaved> FSaved;
};
