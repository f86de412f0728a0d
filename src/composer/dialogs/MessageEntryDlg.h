#pragma once
// The part rename dialog. It refuses the background section's reserved name, an empty name, a
// name the settings file cannot hold and a name another part already has, showing why in its own
// label and staying open; the owner reads the name, without blanks at either end, after the
// dialog closed with OK.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class ITextParent;

class TMessageEntryDlg : public QDialog {
public:
    explicit TMessageEntryDlg(QWidget *parent = nullptr);

    // Shows `name` for editing and remembers it as the part's current name.
    void SetPartName(const QString &name);
    // The edit's text without blanks at either end (a section name cannot keep them).
    QString GetPartName() const;
    // Asked whether a new name is taken. Without one, OK does nothing.
    void SetTextParent(ITextParent *parent);

    void OKBtnClick();
    void CancelBtnClick();

private:
    // Controls; each has its member's name as its object name.
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    QString FOldName;
    ITextParent *FParent = nullptr;
};
