#pragma once
// Which file kinds the folder lists show: the filter (TFileAllowedFilter) and the small dialog in
// which the author ticks them (TExtAllowedForm).

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QPushButton;

// File kinds by extension, letter case ignored. The numbers are the filter's switches; ".tilm"
// files have no switch and are always listed, every other extension never.
enum class TFileKind : int {
    Other = 0,
    Bitmap = 1,      // ".bmp"
    Jpeg = 2,        // ".jpg", ".jpeg"
    Composition = 3, // ".lyr1"
    TaggedText = 4,  // ".scrb"
    Capture = 5,     // ".shot"
    Sound = 6,       // ".wav"
    Tilm = 7,        // ".tilm"
};

TFileKind FileKindOf(const QString &fileName);

class TFileAllowedFilter {
public:
    static constexpr int KindCount = 6;

    // Whether kind 1 to 6 is shown; false for any other number.
    bool Allowed(int kind) const;
    // Sets kind 1 to 6; other numbers are ignored.
    void SetAllowed(int kind, bool value);
    // Whether a file of that name is listed: its kind's switch, always for ".tilm", never for others.
    bool Lists(TFileKind kind) const;

private:
    // Every kind but sounds at first.
    std::array<bool, KindCount> FAllowed{true, true, true, true, true, false};
};

class TExtAllowedForm : public QDialog {
public:
    explicit TExtAllowedForm(QWidget *parent = nullptr);

    // A new filter with the check boxes' states.
    std::unique_ptr<TFileAllowedFilter> CreateFilter() const;

private:
    // Controls; each has its member's name as its object name.
    QCheckBox *BMPCB;
    QCheckBox *JPGCB;
    QCheckBox *LYR1CB;
    QCheckBox *SCRBCB;
    QCheckBox *SHOTCB;
    QCheckBox *WAVCB;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // The boxes in the filter's kind order.
    std::array<QCheckBox *, TFileAllowedFilter::KindCount> Boxes() const;
};
