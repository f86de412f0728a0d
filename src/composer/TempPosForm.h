#pragma once
// Size templates: the standard cell sizes of the scenario editor's configuration.

#include "engine/ImageInfo.h"

#include <QDialog>

class TTempPosForm : public QDialog {
public:
    explicit TTempPosForm(QWidget *parent = nullptr);

    void LoadTemplates(const QString &logicalPath);
    void GetTemplate(TCellLayout &layout) const;
};
