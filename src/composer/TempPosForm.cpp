/*
 * Builds the size-template dialog as a plain dialog with no controls of its own.
 */
#include "composer/TempPosForm.h"

TTempPosForm::TTempPosForm(QWidget *parent) : QDialog(parent)
{
}

void TTempPosForm::LoadTemplates(const QString &)
{
}

void TTempPosForm::GetTemplate(TCellLayout &) const
{
}
