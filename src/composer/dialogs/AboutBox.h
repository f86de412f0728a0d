#pragma once
// The About box: the program's picture, name and version, and an OK button.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;

protected:
    void showEvent(QShowEvent *event) override;
};
