#pragma once
// The settings panel of Letterwright's main window: every setting of a tagged-text document except
// the text. The sample text shows, and holds, the font face, size and colours. The frame also
// keeps the last rendered picture with its body lines, and loads, renders and saves documents.

#include "pixels/Bitmap.h"
#include "pixels/Color.h"
#include "text/SCXInf.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TADTextImage;

class TSCXFrame : public QFrame {
public:
    explicit TSCXFrame(QWidget *parent = nullptr);

    // Loads a document into the controls, the body lines and the picture. A document without a
    // header (an empty file, a plain text) takes the settings the frame starts with, which are
    // readable, not the format's black on black. False, with nothing changed and `error` saying
    // why, when the file is missing or cannot be read.
    bool LoadDocument(const QString &fileName, QString *error = nullptr);
    // The same for a document's content held in memory, as the file `fileName` (empty: none)
    // holding it; saves then start from that file.
    void LoadDocumentBytes(const QByteArray &bytes, const QString &fileName);
    TSCXInf GetSettings() const;
    // Renders `lines` with `settings` into the kept picture; the lines become the kept lines.
    void RenderText(const QStringList &lines, const TSCXInf &settings);
    // Writes the kept lines with the controls' settings, starting from the file last loaded or
    // saved, which the written file then becomes. False, with `error` saying why, when nothing could
    // be written.
    bool SaveDocument(const QString &fileName, QString *error);

    const QStringList &Lines() const { return FLines; }
    void SetLines(const QStringList &lines) { FLines = lines; }
    // The last rendered picture; its brush colour is the document's background colour.
    const TBitmap &Bitmap() const { return FBitmap; }
    QString FileName() const { return FFileName; }

    void FontComboBoxChange();
    void FontSizeEditChange();
    void Button1Click();
    void BitBtn3Click();

    // Stands in for the colour dialog: the chosen colour, or an invalid one when cancelled.
    std::function<QColor(const QColor &initial)> ChooseColor;
    // Called after any setting changed through the controls or a load.
    std::function<void()> SettingsChanged;

    QPlainTextEdit *Memo1;
    QFrame *FontPanel;
    QLabel *Label4;
    QComboBox *FontComboBox;
    QLabel *Label5;
    QSpinBox *FontSizeEdit;
    QPushButton *Button1;
    QCheckBox *smoothCB;
    QCheckBox *transCB;
    QCheckBox *autoLineCB;
    QFrame *ScreenPanel;
    QLabel *Label1;
    QSpinBox *WidthEdit;
    QLabel *Label2;
    QSpinBox *HeightEdit;
    QLabel *Label3;
    QSpinBox *LineEdit;
    QPushButton *BitBtn3;

private:
    void CreateFontPanel();
    void CreateScreenPanel();
    void FillFontList();
    // The face shown in the font list (the typed text when the list does not hold it).
    void ShowFace(const QString &face);
    void SetSampleFace(const QString &face);
    void SetSamplePixels(std::int32_t pixels);
    void SetSampleColors(TColorRef fontColor, TColorRef backColor);

    void NotifyChanged();
    void ShowDocument(TADTextImage &document, const QString &fileName);

    bool FUpdating = false;
    TSCXInf FStartSettings;
    QStringList FLines;
    TBitmap FBitmap;
    QString FFileName;
    // The sample's font and colours as plain values: the Qt font carries the substitute face, and
    // a palette may hold colours that are not the ones set.
    QString FFontFace;
    std::int32_t FFontPixels = 12;
    TColorRef FFontColor = 0;
    TColorRef FBackColor = kWhite;
};
