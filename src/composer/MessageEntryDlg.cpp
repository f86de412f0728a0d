/*
 * Builds a dialog with one line edit above OK and Cancel buttons, which accept or reject it. The
 * part name is written into the edit's text and read back from it.
 */
#include "composer/MessageEntryDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

TMessageEntryDlg::TMessageEntryDlg(QWidget *parent) : QDialog(parent), FEdit(new QLineEdit(this))
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addWidget(buttons);
}

void TMessageEntryDlg::SetPartName(const QString &name)
{
    FEdit->setText(name);
}

QString TMessageEntryDlg::GetPartName() const
{
    return FEdit->text();
}
