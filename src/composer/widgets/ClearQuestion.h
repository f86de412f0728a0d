#pragma once
// Whether to clear what is being edited: asked by the view window before a pasted content and by
// the parts window before a settings file is re-edited, with one box for both.

#include <QMessageBox>

class QWidget;

// "編集中のデータをクリアしますか？" without an icon, titled with the application's name; Yes, No or
// Cancel (also for Escape and for closing the box).
QMessageBox::StandardButton AskClearEditing(QWidget *parent);
