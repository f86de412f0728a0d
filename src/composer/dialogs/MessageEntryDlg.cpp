#include "composer/dialogs/MessageEntryDlg.h"

#include "composer/model/PartName.h"
#include "composer/widgets/WindowInterfaces.h"
#include "desktop/FormFont.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

QPushButton *MakeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(75, 25);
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
    Label1->setMinimumHeight(16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn = MakeButton("OKBtn", QStringLiteral("OK"), this);
    CancelBtn = MakeButton("CancelBtn", QStringLiteral("キャンセル"), this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch(40);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(38);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addStretch(1);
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
