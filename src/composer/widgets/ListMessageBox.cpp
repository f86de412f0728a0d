/*
 * Lays out a wrapped message label, a read-only, unwrapped text field with one item per line, and
 * an OK button in a vertical layout. The field takes the stretch, so any extra height goes to the
 * list.
 */
#include "composer/widgets/ListMessageBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

TListMessageBox::TListMessageBox(QWidget *parent, const QString &text, const QStringList &items) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    TextLabel = new QLabel(text, this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setWordWrap(true);
    ItemList = new QPlainTextEdit(this);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    ItemList->setReadOnly(true);
    ItemList->setLineWrapMode(QPlainTextEdit::NoWrap);
    ItemList->setPlainText(items.join(u'\n'));
    // Room for a few lines up to a dozen; more scroll.
    const int line = QFontMetrics(ItemList->font()).lineSpacing();
    // Reserves 3 to 12 lines of height: 1 item still gets 3 lines, while 40 items get 12 and the
    // rest scroll.
    ItemList->setMinimumHeight(line * std::clamp(int(items.size()), 3, 12) + 2 * ItemList->frameWidth() + 8);
    ItemList->setMinimumWidth(420);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextLabel);
    layout->addWidget(ItemList, 1);
    layout->addWidget(buttons);
}
