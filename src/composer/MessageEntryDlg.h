#pragma once
// Rename dialog: asks for a part's new name.

#include <QDialog>

class QLineEdit;
class ITextParent;

class TMessageEntryDlg : public QDialog {
public:
    explicit TMessageEntryDlg(QWidget *parent = nullptr);

    void SetPartName(const QString &name);
    QString GetPartName() const;
    void SetTextParent(ITextParent *parent) { FTextParent = parent; }

private:
    QLineEdit *FEdit;
    ITextParent *FTextParent = nullptr;
};
