#pragma once
// Size templates: the standard cell sizes and positions the scenario editor keeps in its
// configuration file (sections CELL0, CELL1, … of QuillmereEditor.cfg, read only), and the dialog
// that lists them and lets the author adjust the chosen one before the view window applies it.

#include "engine/ImageInfo.h"

#include <QDialog>
#include <QList>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// One template: position, size and transparency (alpha and paint mode stay 0).
struct TWPosInf {
    TCellLayout Layout;
};

struct TNamedPosInf {
    QString Name;
    TWPosInf PosInf;
};

class TConfigloader {
public:
    // The templates of the configuration file at `path`, in section number order up to the first
    // missing number. Empty when the file is missing; also empty, with `error` set, when it exists
    // but cannot be read.
    static QList<TNamedPosInf> LoadCells(const QString &path, QString *error = nullptr);
};

class TTempPosForm : public QDialog {
public:
    explicit TTempPosForm(QWidget *parent = nullptr);

    // Lists the templates of the file at `logicalPath`. A file that cannot be read lists nothing
    // and gives the list its reason as a hint.
    void LoadTemplates(const QString &logicalPath);
    // X, Y, Width, Height and Transparent from the controls; the other fields are left as they are.
    void GetTemplate(TCellLayout &layout) const;

    void posListBoxClick();
    void OKBBClick();
    void CancelBBClick();

private:
    // Controls; each has its member's name as its object name.
    QListWidget *posListBox;
    QPushButton *OKBB;
    QPushButton *CancelBB;
    QSpinBox *WidthEdit;
    QSpinBox *HeightEdit;
    QSpinBox *PosXEdit;
    QSpinBox *PosYEdit;
    QCheckBox *transCheckBox;

    // A number box under its caption, added to `column`.
    QSpinBox *AddNumber(QBoxLayout &column, const char *name, const QString &caption, int minimum, int maximum,
                        int value);
    void ShowTemplate(const TWPosInf &posInf);

    QList<TNamedPosInf> FTemplates;
};
