/*
 * Shows each message as a modal box over the active window, titled with the application's name
 * when the caption is empty.
 */
#include "desktop/MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>

void TMessageBoxSink::ShowMessage(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void TMessageBoxSink::Beep()
{
    QApplication::beep();
}
