/*
 * Builds the decoration panel's controls at fixed places and converts between them and a
 * TImageInfo. Every combo box, the spin box and both check boxes route their changes to
 * MaskComboBoxChange, which reads all the controls through getImageInfo and emits effectsEdited
 * with the whole set of settings. setImageInfo and reset write the controls without that echo, and
 * BitBtn1Click adds the one signal a reset by the author needs.
 */
#include "composer/widgets/InitFrame.h"

#include "desktop/FormFont.h"
#include "engine/ImageInfo.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Turns the UTF-16 literals into a QStringList in the given order, so an entry's position in its
// box is the number getImageInfo stores for that effect.
QStringList Items(std::initializer_list<const char16_t *> texts)
{
    QStringList out;
    for (const char16_t *text : texts)
        out.append(QString::fromUtf16(text));
    return out;
}

// Shows `index` in `box`; an index outside the list shows the first entry, never an empty box whose
// index -1 would read back as effect 255.
void ShowIndex(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

QCheckBox *MakeCheckBox(const char *name, const QString &text, QRect place, const QString &hint, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    box->setToolTip(hint);
    return box;
}

} // namespace

TinitFrame::TinitFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("initFrame"));
    // Fixed size, because every control below is placed by absolute geometry inside 122 x 194.
    setFixedSize(122, 194);
    setFont(FormFont(12));

    RGBComboBox = AddList("RGBComboBox", QRect(0, 0, 117, 20),
                          Items({u"0.ＲＧＢ（通常）", u"1.ＧＢＲ", u"2.ＢＲＧ", u"3.ＧＲＢ", u"4.ＢＧＲ", u"5.ＲＢＧ"}),
                          QStringLiteral("colorexhange=半角数値"));
    FilterComboBox = AddList(
        "FilterComboBox", QRect(0, 24, 117, 20),
        Items({u"0.フィルターなし", u"1.ぼかし", u"2.シャープ", u"3.サンパワー", u"4.カラーエンボス",
               u"5.ダークエンボス", u"6.エレクトリカル", u"7.モノクロ", u"8.拡散", u"9.ネガポジ反転", u"10.エンボス"}),
        QStringLiteral("filter=半角数値"));
    ColorMapComboBox = AddList(
        "ColorMapComboBox", QRect(0, 48, 117, 20),
        Items({u"0.通常カラー", u"1.グレイスケール", u"2.セピア", u"3.ピンク", u"4.サニィレッド", u"5.リーフグリーン",
               u"6.オーシャンブルー", u"7.ライトニング", u"8.パープルライト", u"9.アクアライト", u"10.クリムゾン",
               u"11.ダークグリーン", u"12.ダークブルー", u"13.スワンプ", u"14.ダークパープル", u"15.ダークスカイ"}),
        QStringLiteral("colormap=半角数値"));
    MaskComboBox =
        AddList("MaskComboBox", QRect(0, 72, 117, 20),
                Items({u"0.マスクなし", u"1.縦マスク", u"2.横マスク", u"3.メッシュ"}), QStringLiteral("mask=半角数値"));
    turnComboBox = AddList("turnComboBox", QRect(0, 96, 117, 20), Items({u"0.回転なし", u"1.左回転", u"2.右回転"}),
                           QStringLiteral("turn=半角数値"));
    noiseBox =
        AddList("noiseBox", QRect(0, 120, 65, 20),
                Items({u"0.ノイズなし", u"1.明度変化", u"2.二値化", u"3.ノイズ", u"4.カラーノイズ", u"5.モザイク"}),
                QStringLiteral("noise=半角数値"));

    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(68, 120, 49, 20);
    Edit1->setRange(-255, 255);
    Edit1->setWrapping(false);
    Edit1->setValue(0);
    Edit1->setToolTip(QStringLiteral("noisepoint=半角数値"));
    // Every value change emits effectsEdited with all the settings, not just the noise amount.
    connect(Edit1, &QSpinBox::valueChanged, this, [this] { MaskComboBoxChange(); });

    MirrorCheckBox = MakeCheckBox("MirrorCheckBox", QStringLiteral("横反転"), QRect(2, 144, 61, 17),
                                  QStringLiteral("mirror=０か１"), this);
    FlipCheckBox = MakeCheckBox("FlipCheckBox", QStringLiteral("縦反転"), QRect(60, 144, 61, 17),
                                QStringLiteral("flip=０か１"), this);
    // Programmatic changes signal too; setImageInfo and reset block them.
    connect(MirrorCheckBox, &QCheckBox::toggled, this, [this] { MaskComboBoxChange(); });
    connect(FlipCheckBox, &QCheckBox::toggled, this, [this] { MaskComboBoxChange(); });

    BitBtn1 = new QPushButton(QStringLiteral("リセット"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(4, 164, 101, 25);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

QComboBox *TinitFrame::AddList(const char *name, QRect place, const QStringList &items, const QString &hint)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setGeometry(place);
    box->addItems(items);
    box->setCurrentIndex(0);
    box->setToolTip(hint);
    // The narrow boxes cut their labels; the open list shows them whole.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 8);
    // Connected only after the items are added and index 0 is set, so filling the box during
    // construction emits nothing.
    connect(box, &QComboBox::currentIndexChanged, this, [this] { MaskComboBoxChange(); });
    return box;
}

TImageInfo *TinitFrame::getImageInfo() const
{
    TImageInfo *info = TImageInfo::Create();
    // A box with no current entry (index -1) reads as 0 instead of wrapping to 255 in the cast.
    const auto index = [](const QComboBox *box) { return static_cast<std::uint8_t>(std::max(box->currentIndex(), 0)); };
    info->NoisePoint = static_cast<std::int16_t>(Edit1->value());
    info->Filter = index(FilterComboBox);
    info->Mask = index(MaskComboBox);
    info->ColorMap = index(ColorMapComboBox);
    info->ColorExchange = index(RGBComboBox);
    info->Turn = index(turnComboBox);
    info->NoiseType = index(noiseBox);
    info->Flip = FlipCheckBox->isChecked();
    info->Mirror = MirrorCheckBox->isChecked();
    return info;
}

void TinitFrame::setImageInfo(TImageInfo *info)
{
    if (!info)
        return;
    // Takes over the caller's hold, so the object is released when the function returns, after its
    // fields have been read.
    const TImageInfoPtr held(info);
    // Blocks only this frame's own signals: the child controls still emit, but MaskComboBoxChange
    // returns early while the block lasts, so loading emits no effectsEdited.
    const QSignalBlocker quiet(this);
    Edit1->setValue(info->NoisePoint);
    ShowIndex(FilterComboBox, info->Filter);
    ShowIndex(MaskComboBox, info->Mask);
    ShowIndex(ColorMapComboBox, info->ColorMap);
    ShowIndex(RGBComboBox, info->ColorExchange);
    ShowIndex(noiseBox, info->NoiseType);
    ShowIndex(turnComboBox, info->Turn);
    FlipCheckBox->setChecked(info->Flip);
    MirrorCheckBox->setChecked(info->Mirror);
}

void TinitFrame::reset()
{
    // Uses the same block as setImageInfo, so clearing nine controls sends none of the nine
    // signals they would otherwise cause.
    const QSignalBlocker quiet(this);
    Edit1->setValue(0);
    for (QComboBox *box : {RGBComboBox, FilterComboBox, ColorMapComboBox, MaskComboBox, turnComboBox, noiseBox})
        box->setCurrentIndex(0);
    FlipCheckBox->setChecked(false);
    MirrorCheckBox->setChecked(false);
}

void TinitFrame::MaskComboBoxChange()
{
    // Stops the echo of setImageInfo and reset, whose control changes still reach this handler
    // through the child signals.
    if (signalsBlocked())
        return;
    // effects holds the new object only for the emit and releases it once emit has returned.
    const TImageInfoPtr effects(getImageInfo());
    emit effectsEdited(*effects);
}

void TinitFrame::BitBtn1Click()
{
    reset();
    // Needed because reset is silent; without this call the owner would keep the old effects.
    MaskComboBoxChange();
}
