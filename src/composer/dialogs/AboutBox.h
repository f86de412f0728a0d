#pragma once
// The About box: the program's picture, name and version, and an OK button.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Controls; each has its member's name as its object name.
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
};
