/*
 * Asks whether to clear the data being edited, with its own Yes, No and Cancel button texts, and
 * reduces whatever the box returns to one of those three buttons.
 */
#include "composer/widgets/ClearQuestion.h"

#include <QApplication>
#include <QPushButton>

QMessageBox::StandardButton AskClearEditing(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QStringLiteral("編集中のデータをクリアしますか？"), QMessageBox::NoButton, parent);
    // Our own button texts, so the box reads the same with or without Qt's translation.
    box.addButton(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.addButton(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // exec returns the standard button that was pressed; only Yes and No pass through, and every
    // other value it can return becomes Cancel.
    return answer == QMessageBox::Yes || answer == QMessageBox::No ? static_cast<QMessageBox::StandardButton>(answer)
                                                                   : QMessageBox::Cancel;
}
