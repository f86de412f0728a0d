/*
 * Builds a sample text box above two panels of controls and keeps the sample's face, pixel size
 * and colours in plain fields, which GetSettings joins with the spin boxes and check boxes into
 * one TSCXInf. Loading from a file or from bytes runs through ShowDocument, which fills the
 * controls from a TADTextImage and then takes over its lines and picture; RenderText replaces
 * both, and SaveDocument writes the kept lines with the current settings. FUpdating is set while
 * the code itself moves the font list or size box, so the face, size and text-colour handlers do
 * nothing then. NotifyChanged passes setting changes on to SettingsChanged.
 */
#include "texttool/SCXFrame.h"

#include "effects/TextFont.h"
#include "pixels/QtColor.h"
#include "text/ADTextImage.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The sample's face at start and whenever a loaded document names no face.
const QString kSampleDefaultFace = QStringLiteral("ＭＳ Ｐゴシック");

QSpinBox *NumberBox(const char *name, int minimum, int maximum, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // With wrapping off, the arrows stop at the range ends instead of jumping to the other end.
    box->setWrapping(false);
    box->setValue(value);
    return box;
}

QLabel *Caption(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox *CheckBox(const char *name, const QString &text, bool on, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(on);
    return box;
}

// Pixel height in whole points at the given resolution, rounded to the nearest (halves up).
int PixelsToPoints(int pixels, int dpi)
{
    // The result is rounded to the nearest point, and a resolution of zero or less returns the
    // pixels unchanged. Example: 13 px at 96 dpi gives (1872 + 96) / 192 = 10 (9.75 rounded), and
    // 12 px at 96 dpi gives 1824 / 192 = 9.
    return dpi > 0 ? (2 * pixels * 72 + dpi) / (2 * dpi) : pixels;
}

} // namespace

TSCXFrame::TSCXFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SCXFrame"));
    // The default opens a modal colour dialog parented to the frame. Because the member is public,
    // it can be replaced after construction.
    ChooseColor = [this](const QColor &initial) { return QColorDialog::getColor(initial, this); };

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedSize(297, 81);
    // The first line of the sample is later overwritten with the point size by FontSizeEditChange,
    // and the second line stays.
    Memo1->setPlainText(QStringLiteral("sample\nサンプル"));
    CreateFontPanel();
    CreateScreenPanel();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(Memo1);
    layout->addWidget(FontPanel);
    layout->addWidget(ScreenPanel);

    // The list must be filled before ShowFace, or findText could never match and the face would
    // only appear as typed text.
    FillFontList();
    // The sample starts in the system's window colours, taken as plain RGB values.
    const QPalette palette = Memo1->palette();
    SetSampleColors(ToColorRef(palette.color(QPalette::Text)), ToColorRef(palette.color(QPalette::Base)));

    // With FUpdating set, the signals raised by ShowFace and setValue do not re-enter
    // FontComboBoxChange or FontSizeEditChange, so the sample's first line is not rewritten during
    // construction.
    FUpdating = true;
    SetSampleFace(kSampleDefaultFace);
    ShowFace(FFontFace);
    // The window font's character height, 12 pixels.
    FontSizeEdit->setValue(12);
    SetSamplePixels(FontSizeEdit->value());
    FUpdating = false;
    // This snapshot of the starting controls is what ShowDocument renders headerless documents
    // with.
    FStartSettings = GetSettings();

    // These connections are made only after the initial values are set, so they report only later
    // changes.
    for (QSpinBox *box : {FontSizeEdit, WidthEdit, HeightEdit, LineEdit})
        connect(box, &QSpinBox::valueChanged, this, [this] { NotifyChanged(); });
    for (QCheckBox *box : {smoothCB, transCB, autoLineCB})
        connect(box, &QCheckBox::toggled, this, [this] { NotifyChanged(); });
}

void TSCXFrame::NotifyChanged()
{
    if (SettingsChanged)
        SettingsChanged();
}

void TSCXFrame::CreateFontPanel()
{
    FontPanel = new QFrame(this);
    FontPanel->setObjectName(QStringLiteral("FontPanel"));
    FontPanel->setFrameShape(QFrame::StyledPanel);
    Label4 = Caption("Label4", QStringLiteral("フォント名"), FontPanel);
    FontComboBox = new QComboBox(FontPanel);
    FontComboBox->setObjectName(QStringLiteral("FontComboBox"));
    FontComboBox->setEditable(true);
    // A typed face name stays as edit text and is never added to the list as a new item.
    FontComboBox->setInsertPolicy(QComboBox::NoInsert);
    Label5 = Caption("Label5", QStringLiteral("サイズ"), FontPanel);
    FontSizeEdit = NumberBox("FontSizeEdit", 0, 100, 12, FontPanel);
    Button1 = new QPushButton(QStringLiteral("文字色"), FontPanel);
    Button1->setObjectName(QStringLiteral("Button1"));
    smoothCB = CheckBox("smoothCB", QStringLiteral("滑らかなフォント"), false, FontPanel);
    transCB = CheckBox("transCB", QStringLiteral("フォントを透明色に"), false, FontPanel);
    autoLineCB = CheckBox("autoLineCB", QStringLiteral("自動改行"), true, FontPanel);

    auto *grid = new QGridLayout(FontPanel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(FontComboBox, 0, 1, 1, 3);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(FontSizeEdit, 1, 1);
    grid->addWidget(Button1, 1, 2);
    grid->addWidget(autoLineCB, 1, 3);
    grid->addWidget(smoothCB, 2, 0, 1, 2);
    grid->addWidget(transCB, 2, 2, 1, 2);
    grid->setColumnStretch(3, 1);

    // The box is editable, so this signal fires on every keystroke as well as on picking an item.
    connect(FontComboBox, &QComboBox::currentTextChanged, this, [this] { FontComboBoxChange(); });
    connect(FontSizeEdit, &QSpinBox::valueChanged, this, [this] { FontSizeEditChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TSCXFrame::CreateScreenPanel()
{
    ScreenPanel = new QFrame(this);
    ScreenPanel->setObjectName(QStringLiteral("ScreenPanel"));
    ScreenPanel->setFrameShape(QFrame::StyledPanel);
    Label1 = Caption("Label1", QStringLiteral("画像の幅"), ScreenPanel);
    WidthEdit = NumberBox("WidthEdit", -1, 632, 632, ScreenPanel);
    Label2 = Caption("Label2", QStringLiteral("画像の高さ"), ScreenPanel);
    HeightEdit = NumberBox("HeightEdit", -1, 420, 420, ScreenPanel);
    Label3 = Caption("Label3", QStringLiteral("行間(%)"), ScreenPanel);
    LineEdit = NumberBox("LineEdit", -1000, 1000, 100, ScreenPanel);
    BitBtn3 = new QPushButton(QStringLiteral("背景色"), ScreenPanel);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));

    auto *grid = new QGridLayout(ScreenPanel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(WidthEdit, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(HeightEdit, 0, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(LineEdit, 1, 1);
    grid->addWidget(BitBtn3, 1, 2, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// The installed families, plus the Japanese faces documents name that are drawn with an installed
// look-alike here: an author on this system must be able to pick the names the engine knows.
void TSCXFrame::FillFontList()
{
    // The substitutes must be installed first, because QFont::substitutes below only reports what
    // has already been registered.
    InstallFontSubstitutes();
    FontComboBox->clear();
    QStringList names = QFontDatabase::families();
    // Qt keeps substitution keys folded to lower case, so the spellings are listed here.
    const QString japaneseFaces[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック"),
                                     QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("ＭＳ 明朝")};
    for (const QString &face : japaneseFaces) {
        // A face that is actually installed is already in the list, and skipping it avoids a
        // duplicate entry.
        if (names.contains(face))
            continue;
        const QStringList substitutes = QFont::substitutes(face);
        // A face is offered only when at least one of its substitutes exists, so every listed name
        // can be drawn.
        if (std::any_of(substitutes.begin(), substitutes.end(),
                        [](const QString &name) { return QFontDatabase::hasFamily(name); }))
            names.append(face);
    }
    FontComboBox->addItems(names);
}

void TSCXFrame::ShowFace(const QString &face)
{
    // The match is exact, whole-text and case-sensitive. If nothing matches, the face is shown as
    // edit text instead of being dropped.
    const int index = FontComboBox->findText(face, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0)
        FontComboBox->setCurrentIndex(index);
    else
        FontComboBox->setEditText(face);
}

void TSCXFrame::SetSampleFace(const QString &face)
{
    FFontFace = face;
    // The Qt font is rebuilt from both plain fields, so the face and size setters can run in
    // either order.
    Memo1->setFont(MakeQFont(TTextFont{FFontFace, FFontPixels}));
    NotifyChanged();
}

void TSCXFrame::SetSamplePixels(std::int32_t pixels)
{
    FFontPixels = pixels;
    // Nothing is notified here: a size change from the controls reaches NotifyChanged through the
    // size box's own valueChanged connection.
    Memo1->setFont(MakeQFont(TTextFont{FFontFace, FFontPixels}));
}

void TSCXFrame::SetSampleColors(TColorRef fontColor, TColorRef backColor)
{
    FFontColor = fontColor;
    FBackColor = backColor;
    QPalette palette = Memo1->palette();
    // All three colour groups are set, so the sample keeps its colours when the window is inactive
    // or disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, ToQColor(backColor));
        palette.setColor(group, QPalette::Text, ToQColor(fontColor));
    }
    Memo1->setPalette(palette);
    NotifyChanged();
}

void TSCXFrame::FontComboBoxChange()
{
    if (FUpdating)
        return;
    // What the box shows is what the file gets: a typed face that is not installed is saved as
    // typed and drawn with a substitute, like any absent face a document names. Blanks at the ends
    // would not survive the header's reader, so they are not part of the name.
    SetSampleFace(FontComboBox->currentText().trimmed());
}

void TSCXFrame::FontSizeEditChange()
{
    if (FUpdating)
        return;
    SetSamplePixels(FontSizeEdit->value());
    // Example: 12 px at 96 dpi gives "9point".
    const QString line = QString::number(PixelsToPoints(FFontPixels, Memo1->logicalDpiY())) + QStringLiteral("point");
    // The selection runs from the start to the end of the first block, so anything typed on the
    // first line is replaced as a whole.
    QTextCursor cursor(Memo1->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
}

void TSCXFrame::Button1Click()
{
    if (FUpdating)
        return;
    const QColor chosen = ChooseColor(ToQColor(FFontColor));
    // A cancelled dialog returns an invalid colour and leaves both colours as they were.
    if (chosen.isValid())
        SetSampleColors(ToColorRef(chosen), FBackColor);
}

void TSCXFrame::BitBtn3Click()
{
    // This handler has no FUpdating check, unlike the text-colour handler.
    const QColor chosen = ChooseColor(ToQColor(FBackColor));
    if (chosen.isValid())
        SetSampleColors(FFontColor, ToColorRef(chosen));
}

TSCXInf TSCXFrame::GetSettings() const
{
    TSCXInf s;
    s.BackWidth = WidthEdit->value();
    s.BackHeight = HeightEdit->value();
    s.LineHeight = LineEdit->value();
    s.FontPixels = FFontPixels;
    s.FontFace = FFontFace;
    s.BackColor = FBackColor;
    s.FontColor = FFontColor;
    s.Antialias = smoothCB->isChecked();
    s.AutoLine = autoLineCB->isChecked();
    s.FontTransparent = transCB->isChecked();
    return s;
}

bool TSCXFrame::LoadDocument(const QString &fileName, QString *error)
{
    TADTextImage document;
    // On failure it returns before ShowDocument runs, so the controls, lines and picture keep
    // their previous state.
    if (!document.LoadFromFile(fileName, error))
        return false;
    ShowDocument(document, fileName);
    return true;
}

void TSCXFrame::LoadDocumentBytes(const QByteArray &bytes, const QString &fileName)
{
    TADTextImage document;
    document.LoadFromBytes(bytes, fileName);
    ShowDocument(document, fileName);
}

void TSCXFrame::ShowDocument(TADTextImage &document, const QString &fileName)
{
    // A document without a header is rendered with the starting settings, so its Settings and
    // Bitmap come from them and not from the format's defaults.
    if (!document.HasHeader)
        document.Render(document.Lines, FStartSettings);
    const TSCXInf &s = document.Settings;
    // Each box clamps to its range; the size box runs FontSizeEditChange when its value changes.
    FontSizeEdit->setValue(s.FontPixels);
    smoothCB->setChecked(s.Antialias);
    LineEdit->setValue(s.LineHeight);
    transCB->setChecked(s.FontTransparent);
    WidthEdit->setValue(s.BackWidth);
    HeightEdit->setValue(s.BackHeight);

    // The colour, size and face changes are applied together, so the sample repaints once instead
    // of three times.
    Memo1->setUpdatesEnabled(false);
    // A document's colours are plain RGB; a value that read as no colour keeps its low bytes.
    SetSampleColors(s.FontColor & 0xFFFFFF, s.BackColor & 0xFFFFFF);
    SetSamplePixels(s.FontPixels);
    SetSampleFace(s.FontFace.isEmpty() ? kSampleDefaultFace : s.FontFace);
    Memo1->setUpdatesEnabled(true);
    // FUpdating keeps the list's currentTextChanged from calling SetSampleFace again with trimmed
    // text.
    FUpdating = true;
    ShowFace(FFontFace);
    FUpdating = false;

    // Toggling this box reaches NotifyChanged through its toggled connection.
    autoLineCB->setChecked(s.AutoLine);
    FLines = document.Lines;
    // Moved, not copied: the picture may be as large as memory allows.
    FBitmap = std::move(*document.Bitmap);
    // Setting the brush lets users of Bitmap() read the background colour from the picture itself.
    FBitmap.SetBrushColor(s.BackColor);
    FFileName = fileName;
}

void TSCXFrame::RenderText(const QStringList &lines, const TSCXInf &settings)
{
    FLines = lines;
    TADTextImage document;
    document.Render(lines, settings);
    // This takes ownership of the rendered picture in the same way ShowDocument does.
    FBitmap = std::move(*document.Bitmap);
    FBitmap.SetBrushColor(settings.BackColor);
}

bool TSCXFrame::SaveDocument(const QString &fileName, QString *error)
{
    TADTextImage document;
    // The save starts from the last file loaded or saved, so writing goes through that file's
    // content.
    document.SourceFile = FFileName;
    // Saving writes settings and text; the picture is not needed.
    document.Lines = FLines;
    document.Settings = GetSettings();
    if (!document.SaveToFile(fileName, error))
        return false;
    // The file name changes only on success; after a failed save, the next save still starts from
    // the previous file.
    FFileName = fileName;
    return true;
}
