/*
 * Reads cell templates from the numbered CELL sections of a settings file and shows them in a
 * dialog where one can be picked and adjusted. LoadTemplates fills FTemplates and the list in the
 * same order, so a list row is also an index into FTemplates. A click or a change of row copies
 * that template into the spin boxes through ShowTemplate. GetTemplate later reads the boxes back,
 * so the caller gets the boxes' values, including edits made after an entry was chosen, not the
 * stored template.
 */
#include "composer/dialogs/TempPosForm.h"

#include "desktop/FormFont.h"
#include "system/FileSystem.h"
#include "textfile/IniDocument.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

QList<TNamedPosInf> TConfigloader::LoadCells(const QString &path, QString *error)
{
    QList<TNamedPosInf> cells;
    // A missing file is not treated as a failure: the list comes back empty and `error` is never
    // touched.
    if (!TFileSystem::Exists(path))
        return cells;
    TIniDocument config;
    if (!config.Load(path, error))
        return cells;
    // The loop has no upper bound; the first missing number ends it, so with CELL0, CELL1 and
    // CELL3 present only two templates load and CELL3 is never read.
    for (int n = 0;; ++n) {
        const TIniDocument::TSectionView section = config.Section(QStringLiteral("CELL%1").arg(n));
        if (!section.Exists())
            break;
        TNamedPosInf cell;
        TCellLayout &layout = cell.PosInf.Layout;
        // Each key falls back to 0, so a section with only a Name gives a 0 by 0 template at the
        // origin.
        layout.X = section.ReadInteger(u"Left", 0);
        layout.Y = section.ReadInteger(u"Top", 0);
        layout.Width = section.ReadInteger(u"Width", 0);
        layout.Height = section.ReadInteger(u"Height", 0);
        // An integer read as a flag: "true" is not a number and leaves it off.
        layout.Transparent = section.ReadInteger(u"Masked", 0) != 0;
        // A section without Name still counts and shows as a blank row in the list.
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
    posListBox->setFixedWidth(125);
    // With single selection, selectedItems holds at most one item, which posListBoxClick relies on
    // when it takes the first.
    posListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on an entry shows it even when it is already selected (the author may have changed the
    // numbers since); moving with the keys shows the entry reached.
    connect(posListBox, &QListWidget::itemClicked, this, [this] { posListBoxClick(); });
    // One click can fire both signals; the template is then simply shown twice. The row change
    // from clearing the list finds nothing selected and does nothing.
    connect(posListBox, &QListWidget::currentRowChanged, this, [this] { posListBoxClick(); });

    OKBB = new QPushButton(QStringLiteral("OK"), this);
    OKBB->setObjectName(QStringLiteral("OKBB"));
    OKBB->setFixedSize(53, 25);
    connect(OKBB, &QPushButton::clicked, this, [this] { OKBBClick(); });
    CancelBB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBB->setObjectName(QStringLiteral("CancelBB"));
    CancelBB->setFixedSize(53, 25);
    // Cancel is taken out of the auto-default buttons, so Enter never presses it.
    CancelBB->setAutoDefault(false);
    connect(CancelBB, &QPushButton::clicked, this, [this] { CancelBBClick(); });

    // Left: the list with OK and Cancel below it; right: the numbers, each under its caption, and
    // the transparency.
    auto *numbers = new QVBoxLayout;
    numbers->setSpacing(1);
    // Sizes start at 1 and positions at 0; the ranges bound what ShowTemplate can display.
    WidthEdit = AddNumber(*numbers, "WidthEdit", QStringLiteral("横幅"), 0, 999, 1);
    HeightEdit = AddNumber(*numbers, "HeightEdit", QStringLiteral("縦幅"), 0, 999, 1);
    PosXEdit = AddNumber(*numbers, "PosXEdit", QStringLiteral("Ｘ座標"), -642, 642, 0);
    PosYEdit = AddNumber(*numbers, "PosYEdit", QStringLiteral("Ｙ座標"), -420, 420, 0);

    transCheckBox = new QCheckBox(QStringLiteral("透明色"), this);
    transCheckBox->setObjectName(QStringLiteral("transCheckBox"));
    numbers->addSpacing(10);
    numbers->addWidget(transCheckBox, 0, Qt::AlignRight);
    numbers->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 0, 0);
    buttons->setSpacing(7);
    buttons->addWidget(OKBB);
    buttons->addWidget(CancelBB);
    buttons->addStretch(1);
    auto *list = new QVBoxLayout;
    list->setSpacing(3);
    list->addSpacing(3);
    list->addWidget(posListBox, 1);
    list->addLayout(buttons);
    list->addSpacing(34);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 5, 8, 8);
    layout->setSpacing(3);
    layout->addLayout(list);
    layout->addLayout(numbers);
}

QSpinBox *TTempPosForm::AddNumber(QBoxLayout &column, const char *name, const QString &caption, int minimum,
                                  int maximum, int value)
{
    auto *label = new QLabel(caption, this);
    auto *box = new QSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(70);
    column.addWidget(label);
    column.addWidget(box);
    // The range is set before the value because setValue clamps to the range in force: with the
    // default range, the position minimum of -642 would otherwise have forced an early value such
    // as -5 up to 0.
    box->setRange(minimum, maximum);
    box->setWrapping(false);
    box->setValue(value);
    // Links the caption to its box, so the caption hands focus to the box it labels.
    label->setBuddy(box);
    return box;
}

void TTempPosForm::LoadTemplates(const QString &logicalPath)
{
    // Cleared first, so a failed read leaves an empty list rather than the previous file's
    // entries.
    posListBox->clear();
    QString error;
    FTemplates = TConfigloader::LoadCells(logicalPath, &error);
    // An empty tooltip on success removes the hint a previous failed read left.
    posListBox->setToolTip(error.isEmpty() ? QString() : QStringLiteral("雛形を読み込めません: ") + error);
    for (const TNamedPosInf &cell : std::as_const(FTemplates))
        posListBox->addItem(cell.Name);
    // No row is chosen after loading, so the boxes keep their current values until the author
    // picks an entry.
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
    // Guards against a signal while the list is empty or has no selection, as when it is cleared.
    if (FTemplates.isEmpty() || selected.isEmpty())
        return;
    const int row = posListBox->row(selected.first());
    // The row is checked against FTemplates as well, since list and templates must match for the
    // index to mean the same entry.
    if (row >= 0 && row < FTemplates.size())
        ShowTemplate(FTemplates[row].PosInf);
}

// Each number is kept within its control's range (setValue clamps).
void TTempPosForm::ShowTemplate(const TWPosInf &posInf)
{
    // Example: a template with X 700 shows 642, and GetTemplate then returns 642, not 700.
    PosXEdit->setValue(posInf.Layout.X);
    PosYEdit->setValue(posInf.Layout.Y);
    WidthEdit->setValue(posInf.Layout.Width);
    HeightEdit->setValue(posInf.Layout.Height);
    transCheckBox->setChecked(posInf.Layout.Transparent);
}

void TTempPosForm::OKBBClick()
{
    // The caller reads the result with GetTemplate after this closes the dialog.
    accept();
}

void TTempPosForm::CancelBBClick()
{
    reject();
}
