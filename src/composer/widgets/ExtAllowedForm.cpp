/*
 * Maps file names to kinds by their extension, keeps a show switch per kind in a filter, and
 * offers a dialog of six check boxes whose states become a new filter on demand. The filter's
 * switch for kind k sits at index k-1, and Boxes returns the check boxes in that same order, so
 * CreateFilter copies box k-1 into kind k. Tilm (7) and Other (0) have neither a box nor a switch.
 */
#include "composer/widgets/ExtAllowedForm.h"

#include "desktop/FormFont.h"
#include "system/LogicalPath.h"
#include "textfile/LatinText.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

TFileKind FileKindOf(const QString &fileName)
{
    // Only the extension is compared, lowered with LowerLatin, so "A.JPEG" gives ".jpeg" and then
    // Jpeg; an extension that matches none below gives Other.
    const QString ext = LowerLatin(TLogicalPath::ExtractFileExt(fileName));
    if (ext == u".bmp")
        return TFileKind::Bitmap;
    if (ext == u".jpg" || ext == u".jpeg")
        return TFileKind::Jpeg;
    if (ext == u".lyr1")
        return TFileKind::Composition;
    if (ext == u".scrb")
        return TFileKind::TaggedText;
    if (ext == u".shot")
        return TFileKind::Capture;
    if (ext == u".wav")
        return TFileKind::Sound;
    if (ext == u".tilm")
        return TFileKind::Tilm;
    return TFileKind::Other;
}

bool TFileAllowedFilter::Allowed(int kind) const
{
    // Kinds count from 1 while FAllowed counts from 0: kind 6 (Sound) reads FAllowed[5]. Kinds 0,
    // 7 and beyond fail the range check, so Other and Tilm read false here.
    return kind >= 1 && kind <= KindCount && FAllowed[static_cast<std::size_t>(kind - 1)];
}

void TFileAllowedFilter::SetAllowed(int kind, bool value)
{
    if (kind >= 1 && kind <= KindCount)
        FAllowed[static_cast<std::size_t>(kind - 1)] = value;
}

bool TFileAllowedFilter::Lists(TFileKind kind) const
{
    // Tilm is tested first because Allowed(7) would fall outside the switches and return false.
    if (kind == TFileKind::Tilm)
        return true;
    return Allowed(static_cast<int>(kind));
}

TExtAllowedForm::TExtAllowedForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExtAllowedForm"));
    setWindowTitle(QStringLiteral("表示する拡張子を選択"));
    setFont(FormFont(12));
    setFixedSize(232, 140);

    // Two rows of three kinds, the buttons below.
    auto *kinds = new QGridLayout;
    kinds->setHorizontalSpacing(8);
    kinds->setVerticalSpacing(5);
    const auto box = [this, kinds](const char *name, const char *text, int column, int row, bool on) {
        auto *check = new QCheckBox(QLatin1String(text), this);
        check->setObjectName(QLatin1String(name));
        check->setFixedWidth(64);
        check->setChecked(on);
        kinds->addWidget(check, row, column);
        return check;
    };
    BMPCB = box("BMPCB", "BMP", 0, 0, true);
    JPGCB = box("JPGCB", "JPG", 1, 0, true);
    LYR1CB = box("LYR1CB", "LYR1", 2, 0, true);
    SCRBCB = box("SCRBCB", "SCRB", 0, 1, true);
    SHOTCB = box("SHOTCB", "SHOT", 1, 1, true);
    // WAV starts unchecked, matching the filter's default, where sounds are off.
    WAVCB = box("WAVCB", "WAV", 2, 1, false);

    BitBtn1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFixedSize(75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    BitBtn2 = new QPushButton(QStringLiteral("キャンセル"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setFixedSize(75, 25);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 0, 0);
    buttons->setSpacing(17);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 8, 19);
    auto *kindsRow = new QHBoxLayout;
    kindsRow->addLayout(kinds);
    kindsRow->addStretch(1);
    layout->addLayout(kindsRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

std::array<QCheckBox *, TFileAllowedFilter::KindCount> TExtAllowedForm::Boxes() const
{
    return {BMPCB, JPGCB, LYR1CB, SCRBCB, SHOTCB, WAVCB};
}

std::unique_ptr<TFileAllowedFilter> TExtAllowedForm::CreateFilter() const
{
    auto filter = std::make_unique<TFileAllowedFilter>();
    const auto boxes = Boxes();
    // The loop counts kinds from 1, so SetAllowed gets the kind number while the box array is read
    // at the 0-based index.
    for (int kind = 1; kind <= TFileAllowedFilter::KindCount; ++kind)
        filter->SetAllowed(kind, boxes[static_cast<std::size_t>(kind - 1)]->isChecked());
    return filter;
}
