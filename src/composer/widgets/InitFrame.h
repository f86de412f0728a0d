#pragma once
// The decoration panel: the pixel effects of one cell (or of the whole composition) as combo boxes,
// an amount field and two check boxes. It turns its controls into cell settings and back, and signals
// every change the author makes with the settings the controls then show.

#include "engine/ImageInfo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class TinitFrame : public QWidget {
    Q_OBJECT
public:
    explicit TinitFrame(QWidget *parent = nullptr);

    // A new object with the creation values and the effects the controls show; the caller is its
    // only holder.
    TImageInfo *getImageInfo() const;
    // Shows the effects of `info` without a signal, then releases one hold on it. An effect number
    // outside its list shows the list's first entry (no effect), as the renderer draws it.
    void setImageInfo(TImageInfo *info);
    // Every control back to its first entry, unchecked or 0, without a signal.
    void reset();

    // The shared change handler: signals the settings the controls show.
    void MaskComboBoxChange();
    // "リセット": reset, then one signal so that the owner sees the cleared decoration.
    void BitBtn1Click();

    bool AutoChange = false;

signals:
    // The author changed an effect; `effects` lives for the call only (receivers copy what they keep).
    void effectsEdited(const TImageInfo &effects);

private:
    // Controls; each has its member's name as its object name.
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

    QComboBox *AddList(const char *name, QRect place, const QStringList &items, const QString &hint);
};
