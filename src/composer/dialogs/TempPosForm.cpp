#include "composer/dialogs/TempPosForm.h"

#include "desktop/FormFont.h"
#include "system/FileSystem.h"
#include "textfile/IniDocument.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

QList<TNamedPosInf> TConfigloader::LoadCells(const QString &path, QString *error)
{
    QList<TNamedPosInf> cells;
    if (!TFileSystem::Exists(path))
        return cells;
    TIniDocument config;
    if (!config.Load(path, error))
        return cells;
    for (int n = 0;; ++n) {
        const TIniDocument::TSectionView section = config.Section(QStringLiteral("CELL%1").arg(n));
        if (!section.Exists())
            break;
        TNamedPosInf cell;
        TCellLayout &layout = cell.PosInf.Layout;
        layout.X = section.ReadInteger(u"Left", 0);
        layout.Y = section.ReadInteger(u"Top", 0);
        layout.Width = section.ReadInteger(u"Width", 0);
        layout.Height = section.ReadInteger(u"Height", 0);
        // An integer read as a flag: "true" is not a number and leaves it off.
        layout.Transparent = section.ReadInteger(u"Masked", 0) != 0;
        cell.Name = section.ReadString(u"Name", QString());
        cells.append(cell);
    }
    return cells;
}

TTempPosForm::TTempPosForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TempPosForm"));
    setWindowTitle(QStringLiteral("TempPosForm"));
    setFont(FormFont(12));
    setFixedSize(214, 227);

    posListBox = new QListWidget(this);
    posListBox->setObjectName(QStringLiteral("posListBox"));
    posListBox->setGeometry(8, 8, 125, 149);
    posListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on an entry shows it even when it is already selected (the author may have changed the
    // numbers since); moving with the keys shows the entry reached.
    connect(posListBox, &QListWidget::itemClicked, this, [this] { posListBoxClick(); });
    connect(posListBox, &QListWidget::currentRowChanged, this, [this] { posListBoxClick(); });

    OKBB = new QPushButton(QStringLiteral("OK"), this);
    OKBB->setObjectName(QStringLiteral("OKBB"));
    OKBB->setGeometry(12, 160, 53, 25);
    connect(OKBB, &QPushButton::clicked, this, [this] { OKBBClick(); });
    CancelBB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBB->setObjectName(QStringLiteral("CancelBB"));
    CancelBB->setGeometry(72, 160, 53, 25);
    CancelBB->setAutoDefault(false);
    connect(CancelBB, &QPushButton::clicked, this, [this] { CancelBBClick(); });

    WidthEdit = AddNumber("WidthEdit", QStringLiteral("横幅"), QPoint(136, 20), 0, 999, 1);
    HeightEdit = AddNumber("HeightEdit", QStringLiteral("縦幅"), QPoint(136, 60), 0, 999, 1);
    PosXEdit = AddNumber("PosXEdit", QStringLiteral("Ｘ座標"), QPoint(136, 100), -642, 642, 0);
    PosYEdit = AddNumber("PosYEdit", QStringLiteral("Ｙ座標"), QPoint(136, 136), -420, 420, 0);

    transCheckBox = new QCheckBox(QStringLiteral("透明色"), this);
    transCheckBox->setObjectName(QStringLiteral("transCheckBox"));
    transCheckBox->setGeometry(140, 169, 65, 17);
}

QSpinBox *TTempPosForm::AddNumber(const char *name, const QString &caption, QPoint place, int minimum, int maximum,
                                  int value)
{
    auto *label = new QLabel(caption, this);
    label->setGeometry(place.x(), place.y() - 15, 70, 14);
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place.x(), place.y(), 70, 20);
    box->setRange(minimum, maximum);
    box->setWrapping(false);
    box->setValue(value);
    label->setBuddy(box);
    return box;
}

void TTempPosForm::LoadTemplates(const QString &logicalPath)
{
    posListBox->clear();
    QString error;
    FTemplates = TConfigloader::LoadCells(logicalPath, &error);
    posListBox->setToolTip(error.isEmpty() ? QString() : QStringLiteral("雛形を読み込めません: ") + error);
    for (const TNamedPosInf &cell : std::as_const(FTemplates))
        posListBox->addItem(cell.Name);
    posListBox->setCurrentRow(-1);
}

void TTempPosForm::GetTemplate(TCellLayout &layout) const
{
    layout.X = PosXEdit->value();
    layout.Y = PosYEdit->value();
    layout.Width = WidthEdit->value();
    layout.Height = HeightEdit->value();
    layout.Transparent = transCheckBox->isChecked();
}

void TTempPosForm::posListBoxClick()
{
    const QList<QListWidgetItem *> selected = posListBox->selectedItems();
    if (FTemplates.isEmpty() || selected.isEmpty())
        return;
    const int row = posListBox->row(selected.first());
    if (row >= 0 && row < FTemplates.size())
        ShowTemplate(FTemplates[row].PosInf);
}

// Each number is kept within its control's range (setValue clamps).
void TTempPosForm::ShowTemplate(const TWPosInf &posInf)
{
    PosXEdit->setValue(posInf.Layout.X);
    PosYEdit->setValue(posInf.Layout.Y);
    WidthEdit->setValue(posInf.Layout.Width);
    HeightEdit->setValue(posInf.Layout.Height);
    transCheckBox->setChecked(posInf.Layout.Transparent);
}

void TTempPosForm::OKBBClick()
{
    accept();
}

void TTempPosForm::CancelBBClick()
{
    reject();
}
