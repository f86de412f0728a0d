#include "composer/dialogs/MessageEntryDlg.h"

#include "composer/model/PartName.h"
#include "composer/widgets/WindowInterfaces.h"
#include "desktop/FormFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

QPushButton *MakeButton(const char *name, const QString &text, QRect place, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // Enter in the edit must not press a button: OK closes only through its own checks.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TMessageEntryDlg::TMessageEntryDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageEntryDlg"));
    setWindowTitle(QStringLiteral("パーツ名変更ダイアログ"));
    setFont(FormFont(12));
    setFixedSize(233, 93);

    Label1 = new QLabel(QStringLiteral("パーツ名の変更"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 217, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 28, 217, 21);
    OKBtn = MakeButton("OKBtn", QStringLiteral("OK"), QRect(40, 60, 75, 25), this);
    CancelBtn = MakeButton("CancelBtn", QStringLiteral("キャンセル"), QRect(120, 60, 75, 25), this);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Esc reaches QDialog::reject as well: the cancel button's result.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMessageEntryDlg::SetPartName(const QString &name)
{
    Edit1->setText(name);
    FOldName = name;
}

QString TMessageEntryDlg::GetPartName() const
{
    return TrimmedPartName(Edit1->text());
}

void TMessageEntryDlg::SetTextParent(ITextParent *parent)
{
    FParent = parent;
}

void TMessageEntryDlg::OKBtnClick()
{
    // The name as its section will hold it: an empty one would be lost on reading back, and one
    // the file cannot hold would make every save fail.
    const QString name = GetPartName();
    if (const QString problem = PartNameProblem(name); !problem.isEmpty()) {
        Label1->setText(problem);
        return;
    }
    if (!FParent)
        return;
    if (name != FOldName && FParent->NameExists(name)) {
        Label1->setText(QStringLiteral("名前が重複してます"));
        return;
    }
    accept();
}

void TMessageEntryDlg::CancelBtnClick()
{
    reject();
}
