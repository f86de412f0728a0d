#pragma once
// The decoration panel: the pixel effects of one cell (or of the whole composition) as combo boxes,
// an amount field and two check boxes. It turns its controls into cell settings and back, and tells
// its owner about every change the author makes with a fresh settings object.

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TImageInfo;

class TinitFrame : public QWidget {
public:
    explicit TinitFrame(QWidget *parent = nullptr);

    // A new object with the creation values and the effects the controls show; the caller is its
    // only holder.
    TImageInfo *getImageInfo() const;
    // Shows the effects of `info` without telling the owner, then releases one hold on it. An effect
    // number outside its list shows the list's first entry (no effect), as the renderer draws it.
    void setImageInfo(TImageInfo *info);
    // Every control back to its first entry, unchecked or 0, without telling the owner.
    void reset();

    // The shared change handler: tells the owner unless FUpdating.
    void MaskComboBoxChange();
    // "リセット": reset, then one notice so that the owner sees the cleared decoration.
    void BitBtn1Click();

    // Told of each change with a new settings object, which the receiver releases.
    std::function<void(TImageInfo *)> NotifyArrangeEvent;
    // While true, control changes tell no one. Owners set it around bulk changes.
    bool FUpdating = false;
    bool AutoChange = false;

    QComboBox *RGBComboBox;
    QComboBox *FilterComboBox;
    QComboBox *ColorMapComboBox;
    QComboBox *MaskComboBox;
    QComboBox *turnComboBox;
    QComboBox *noiseBox;
    // The noise amount with its arrows, −255 to 255, never wrapping.
    QSpinBox *Edit1;
    QCheckBox *MirrorCheckBox;
    QCheckBox *FlipCheckBox;
    QPushButton *BitBtn1;

private:
    QComboBox *AddList(const char *name, QRect place, const QStringList &items, const QString &hint);
};
