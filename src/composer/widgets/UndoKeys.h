#pragma once
// The keys of undo and redo, the same wherever an undo or redo action is made: the platform's, and
// for redo Ctrl+Shift+Z and Ctrl+Y as well, whatever the platform binds.

#include <QKeySequence>
#include <QList>

QList<QKeySequence> UndoKeys();
QList<QKeySequence> RedoKeys();
