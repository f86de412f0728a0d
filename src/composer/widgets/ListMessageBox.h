#pragma once
// A message that comes with a list of any length (files left behind, names refused): the text
// above, the list in a scrolling field below, an OK button that stays on the screen however long
// the list is.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

class TListMessageBox : public QDialog {
public:
    TListMessageBox(QWidget *parent, const QString &text, const QStringList &items);

private:
    // Controls; each has its member's name as its object name.
    QLabel *TextLabel;
    QPlainTextEdit *ItemList;
};
