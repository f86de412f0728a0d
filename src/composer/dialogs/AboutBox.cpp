/*
 * Builds the About dialog: the icon takes two rows of a grid beside the name and version labels,
 * with the OK button across the bottom. Each time the dialog is shown it is moved to the centre of
 * its screen's available area.
 */
#include "composer/dialogs/AboutBox.h"

#include "composer/widgets/Icons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(ComposerIcon(QStringLiteral("layerwright")).pixmap(48, 48));
    ProductName = new QLabel(QStringLiteral("Layerwright"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = ProductName->font();
    // The name is drawn 1.4 times the default point size, and bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(QStringLiteral("Version 0.9"), this);
    Version->setObjectName(QStringLiteral("Version"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The text is set outright so the button reads OK whatever Qt's installed translations give
    // the standard button.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(16);
    layout->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(ProductName, 0, 1);
    layout->addWidget(Version, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Centred on the screen, not over the main window.
void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QRect screenArea = screen()->availableGeometry();
    // Half the frame is taken off the area's centre: a 300×150 frame in an area centred at
    // (960,520) goes to (810,445).
    move(screenArea.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}
