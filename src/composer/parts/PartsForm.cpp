#include "composer/parts/PartsForm.h"

#include "composer/model/CompositionPlace.h"
#include "composer/model/DrawnFiles.h"
#include "composer/model/LoadFailure.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/InitFrame.h"
#include "desktop/FormFont.h"
#include "desktop/Questions.h"
#include "effects/ABitmap.h"
#include "engine/FileKey.h"
#include "engine/PathCtrl.h"
#include "pixels/QtColor.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/LatinText.h"

#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int kViewSide = 240;

// Part names are typed in lower case, as the settings files and the engine expect them.
class TLowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

QImage ViewImage(TColorRef brush)
{
    QImage image(kViewSide, kViewSide, QImage::Format_RGB32);
    image.fill(ToQColor(brush));
    return image;
}

} // namespace

TPartsForm::TPartsForm(TCompositionDocument &document, QWidget *parent)
    : QWidget(parent), FPaths(document.Paths()), FSource(0, 0), FPreview(FSource)
{
    setWindowTitle(QStringLiteral("パーツウィンドウ"));
    BuildControls();
    Connect();
    FollowDocument(document);
    FPreviewWatch.Changed = [this](const QStringList &) { PreviewFileChanged(); };
    AskClearFirst = [this] { return AskClearEditing(this); };
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    BlankViewArea();
}

TPartsForm::~TPartsForm()
{
    // Nothing the controls do while they go may reach the pictures and the director; the controls go
    // first, while this object is still whole.
    Refreshing = true;
    DirListFrame1->FUpdating = true;
    DirListFrame1->disconnect(this);
    partsInitFrame->disconnect(this);
    flagCB->removeEventFilter(this);
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void TPartsForm::BuildControls()
{
    resize(647, 331);

    cellViewImage = new QLabel(this);
    cellViewImage->setObjectName(QStringLiteral("cellViewImage"));
    cellViewImage->setFixedSize(kViewSide, kViewSide);
    auto *viewPanel = new QFrame(this);
    viewPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *viewLayout = new QVBoxLayout(viewPanel);
    viewLayout->setContentsMargins(1, 1, 1, 1);
    viewLayout->addWidget(cellViewImage);

    backBitBtn = new QPushButton(QStringLiteral("背景設定"), this);
    backBitBtn->setObjectName(QStringLiteral("backBitBtn"));
    backBitBtn->setToolTip(QStringLiteral("選択したファイルを背景にします"));
    ClearBitBtn = new QPushButton(QStringLiteral("背景クリア"), this);
    ClearBitBtn->setObjectName(QStringLiteral("ClearBitBtn"));
    ClearBitBtn->setToolTip(QStringLiteral("背景を外します"));
    auto *backRow = new QHBoxLayout;
    backRow->addWidget(backBitBtn);
    backRow->addWidget(ClearBitBtn);
    auto *left = new QVBoxLayout;
    left->addWidget(viewPanel);
    left->addLayout(backRow);
    left->addStretch(1);

    Label2 = new QLabel(QStringLiteral("画像の修飾"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(FormFont(16));
    partsInitFrame = new TinitFrame(this);
    partsInitFrame->setObjectName(QStringLiteral("partsInitFrame"));
    auto *middle = new QVBoxLayout;
    middle->addWidget(Label2);
    middle->addWidget(partsInitFrame);
    middle->addStretch(1);

    PartsEdit = new QLineEdit(QStringLiteral("パーツ名を入力"), this);
    PartsEdit->setObjectName(QStringLiteral("PartsEdit"));
    PartsEdit->setFont(FormFont(16));
    PartsEdit->setValidator(new TLowerCaseValidator(PartsEdit));
    PartsEdit->setToolTip(QStringLiteral("パーツ名"));
    entryBitBtn = new QPushButton(QStringLiteral("配置"), this);
    entryBitBtn->setObjectName(QStringLiteral("entryBitBtn"));
    entryBitBtn->setToolTip(QStringLiteral("ビューウィンドウに配置します"));
    Label1 = new QLabel(QStringLiteral("flag"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    flagCB = new QComboBox(this);
    flagCB->setObjectName(QStringLiteral("flagCB"));
    flagCB->setEditable(true);
    flagCB->setInsertPolicy(QComboBox::NoInsert);
    flagCB->addItem(QString());
    extBB = new QPushButton(QStringLiteral("ext"), this);
    extBB->setObjectName(QStringLiteral("extBB"));
    extBB->setFixedSize(21, 21);
    extBB->setToolTip(QStringLiteral("表示する拡張子を選択"));
    DirListFrame1 = new TDirListFrame(this);
    DirListFrame1->setObjectName(QStringLiteral("DirListFrame1"));
    reEditButton = new QPushButton(QStringLiteral("再編集→"), this);
    reEditButton->setObjectName(QStringLiteral("reEditButton"));
    reEditButton->setToolTip(QStringLiteral("選択した設定ファイルを再編集します"));
    srcBitBtn = new QPushButton(QStringLiteral("ソース→"), this);
    srcBitBtn->setObjectName(QStringLiteral("srcBitBtn"));
    srcBitBtn->setToolTip(QStringLiteral("選択したファイルを関連付けられたプログラムで開きます"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(PartsEdit, 1);
    nameRow->addWidget(entryBitBtn);
    auto *flagRow = new QHBoxLayout;
    flagRow->addWidget(Label1);
    flagRow->addWidget(flagCB, 1);
    flagRow->addWidget(extBB);
    auto *openRow = new QHBoxLayout;
    openRow->addWidget(reEditButton);
    openRow->addWidget(srcBitBtn);
    auto *right = new QVBoxLayout;
    right->addLayout(nameRow);
    right->addLayout(flagRow);
    right->addWidget(DirListFrame1, 1); // the list takes the window's height
    right->addLayout(openRow);
    // The folder list is 205 wide; the fields above and the buttons below line up with it.
    auto *rightBox = new QWidget(this);
    rightBox->setFixedWidth(205);
    rightBox->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);

    auto *body = new QHBoxLayout(this);
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(8);
    body->addLayout(left);
    body->addLayout(middle);
    body->addWidget(rightBox);
    body->addStretch(1);

    // Nothing to place into before a scenario is open.
    for (QPushButton *button : {entryBitBtn, backBitBtn, ClearBitBtn})
        button->setEnabled(false);
}

void TPartsForm::Connect()
{
    connect(DirListFrame1, &TDirListFrame::entrySelected, this, [this](const QString &path) { OnFileSelected(path); });
    connect(partsInitFrame, &TinitFrame::effectsEdited, this,
            [this] { OnDecorationChanged(partsInitFrame->getImageInfo()); });
    connect(entryBitBtn, &QPushButton::clicked, this, [this] { entryBitBtnClick(); });
    connect(backBitBtn, &QPushButton::clicked, this, [this] { backBitBtnClick(); });
    connect(ClearBitBtn, &QPushButton::clicked, this, [this] { ClearBitBtnClick(); });
    connect(reEditButton, &QPushButton::clicked, this, [this] { reEditButtonClick(); });
    connect(srcBitBtn, &QPushButton::clicked, this, [this] { srcBitBtnClick(); });
    connect(extBB, &QPushButton::clicked, this, [this] { extBBClick(); });
    flagCB->installEventFilter(this);
}

bool TPartsForm::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the drop-down takes the focus too; only leaving the field drops a typed name.
    if (watched == flagCB && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        flagCBExit();
    return QWidget::eventFilter(watched, event);
}

void TPartsForm::FollowDocument(TCompositionDocument &document)
{
    connect(&document, &TCompositionDocument::cleared, this, [this] { ClearPreview(); });
    // The scenario's folder is listed again after a scenario is opened and after a load, and what
    // the preview showed of the composition before is no longer a part to re-edit.
    const auto relist = [this] {
        FReEditing = false;
        ListScenarioFolder();
    };
    connect(&document, &TCompositionDocument::scenarioOpened, this, relist);
    connect(&document, &TCompositionDocument::loaded, this, relist);
    connect(&document, &TCompositionDocument::flagNamesRead, this,
            [this](const QStringList &names) { SetFlagNames(names); });
}

void TPartsForm::SetAddingForm(IAddingForm *view)
{
    FView = view;
}

void TPartsForm::SetImages(const QAbstractFileIconProvider *provider)
{
    DirListFrame1->SetImages(provider);
}

void TPartsForm::BlankViewArea()
{
    FViewArea = ViewImage(FPreview.BrushColor());
    cellViewImage->setPixmap(QPixmap::fromImage(FViewArea));
}

void TPartsForm::ShowInViewArea(const TBitmap &picture)
{
    FViewArea = ViewImage(FPreview.BrushColor());
    if (!picture.Empty()) {
        QPainter painter(&FViewArea);
        painter.drawImage(QRect(0, 0, kViewSide, kViewSide), picture.AsImage());
    }
    cellViewImage->setPixmap(QPixmap::fromImage(FViewArea));
}

namespace {

// A picture file as the window last decoded it: the file and its size and time, so that a file
// changed since is decoded again. Empty for other kinds of file, which may draw otherwise each time.
QString DecodedKey(const QString &path)
{
    const QString ext = LowerLatin(TLogicalPath::ExtractFileExt(path));
    if (ext != u".bmp" && ext != u".jpg" && ext != u".jpeg")
        return QString();
    const QString file = TFileKey::Of(path);
    const QFileInfo info(TFileSystem::NativePath(path));
    if (file.isEmpty() || !info.isFile())
        return QString();
    return file + u'|' + QString::number(info.size()) + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

bool TPartsForm::LoadInto(const QString &path, TBitmap &bitmap, bool *refused)
{
    const QString key = DecodedKey(path);
    if (!key.isEmpty() && key == FDecodedKey) {
        bitmap.ReplaceImage(TBitmap(FDecoded));
        return true;
    }
    FDecodedKey.clear();
    FDecoded = TBitmap();
    // Nested compositions find the engine's pictures.
    if (!FPaths.ExeDir.isEmpty())
        FDirector.SetExeDir(FPaths.ExeDir);
    TImageDirector::TWorkScope scope(FDirector);
    const bool loaded = scope.LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, bitmap, 0);
    if (refused)
        *refused = scope.Refusals() > 0;
    if (loaded && !key.isEmpty()) {
        FDecodedKey = key;
        FDecoded = bitmap;
    }
    return loaded;
}

void TPartsForm::MakeBlankSource(int width, int height, TColorRef color)
{
    // The size may come from another program or a hand-made file: a stand-in larger than any
    // scene is not worth gigabytes.
    constexpr int maxBlankSide = 4096;
    FSource.SetSize(std::clamp(width, 0, maxBlankSide), std::clamp(height, 0, maxBlankSide));
    FillColor(FSource, color);
}

void TPartsForm::OnFileSelected(const QString &path)
{
    if (Refreshing || !TFileSystem::FileExists(path)) {
        WatchPreview(Refreshing ? QString() : path);
        BlankViewArea();
        return;
    }
    const QString ext = TLogicalPath::ExtractFileExt(path);
    FLoadFailure.clear();
    TDrawnFiles drawn(FDirector);
    const bool loaded = LoadInto(path, FSource);
    WatchPreview(path, drawn.WithFile(path));
    if (!loaded && ext != QStringLiteral(".wav")) {
        // Nothing of the file before stays in the preview: "配置" would place it under this name.
        FSource = TBitmap(0, 0);
        FLoadFailure = LoadFailureReason(path);
    } else if (!loaded) {
        // Sounds get a note instead of a picture.
        FSource.SetSize(12, 12);
        FillColor(FSource, FSource.BrushColor());
        QImage image = FSource.AsImage();
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPointSize(9);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(1, 1, 11, 11), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("♪"));
    }
    DirListFrame1->SetListHint(ext == QStringLiteral(".lyr1") ? TEDDirector::ReadComment(path) : QString());
    // Before the preview is rebuilt, so that no clip of an earlier re-edited part applies.
    FReEditing = false;
    OnDecorationChanged(partsInitFrame->getImageInfo());
}

void TPartsForm::OnDecorationChanged(TImageInfo *settings)
{
    if (FReEditing) {
        settings->Clip = FReEditClip;
        settings->ClipValid = FReEditClipValid;
    }
    FPreview = FSource;
    TEDDirector::ApplyPartEffects(settings, FPreview);
    ShowInViewArea(FPreview);
}

void TPartsForm::ShowInPartsWindow(const TImageInfo &settings)
{
    const TImageInfoPtr held = CopyInfo(settings);
    TImageInfo *info = held.get();
    LoadReEditSource(info->FileName, info->DirType, info->Layout, info->Color);

    if (info->Layout.Width == -1)
        info->Layout.Width = info->ClipValid ? info->Clip.Right - info->Clip.Left : FSource.Width();
    if (info->Layout.Height == -1)
        info->Layout.Height = info->ClipValid ? info->Clip.Bottom - info->Clip.Top : FSource.Height();

    partsInitFrame->setImageInfo(info->AddRef());

    FReEditFileName = info->FileName;
    FReEditDirType = info->DirType;
    FReEditLayout = info->Layout;
    FReEditClip = info->Clip;
    FReEditClipValid = info->ClipValid;
    FReEditColor = info->Color;
    FReEditFlag = info->FlagName;

    // The effects run on a copy: a turn swaps the size of the settings it is given, and the part
    // must go back with the size it has.
    TImageInfo *effects = TImageInfo::Create();
    effects->Assign(*info);
    FPreview = FSource;
    TEDDirector::ApplyPartEffects(effects, FPreview);

    int flag = 0;
    for (int i = 1; i < flagCB->count(); ++i) {
        if (flagCB->itemText(i).compare(info->FlagName, Qt::CaseInsensitive) == 0) {
            flag = i;
            break;
        }
    }
    // A flag the scenario does not list (yet) is still the part's: it joins the list, so that
    // placing the part keeps it.
    if (flag == 0 && !info->FlagName.isEmpty()) {
        flagCB->addItem(info->FlagName);
        flag = flagCB->count() - 1;
    }
    flagCB->setCurrentIndex(flag);
    flagCB->setEditText(flagCB->itemText(flag));
    PartsEdit->setText(info->SectionName);
    ShowInViewArea(FPreview);
    FReEditing = true;
    show();
}

// Found and drawn as the composition's load found and drew it; a part whose file cannot be drawn
// shows in its colour at its own size.
void TPartsForm::LoadReEditSource(const QString &fileName, std::int8_t dirType, const TCellLayout &layout,
                                  TColorRef color)
{
    const TCompositionPlace place = TCompositionPlace::OfEditing(FPaths);
    const QString path = place.Resolve(fileName, dirType);
    TDrawnFiles drawn(FDirector);
    const bool loaded = place.Load(FDirector, path, FSource);
    WatchPreview(path, drawn.WithFile(path));
    if (!loaded) {
        if (layout.Width > 0 && layout.Height > 0)
            MakeBlankSource(layout.Width, layout.Height, color);
        else
            FillColor(FSource, color);
    }
}

void TPartsForm::WatchPreview(const QString &path, const QStringList &drawn)
{
    FPreviewFile = path;
    if (path.isEmpty())
        FPreviewWatch.SetFiles({});
    else
        FPreviewWatch.SetFiles(drawn.isEmpty() ? QStringList{TDrawnFiles::Native(path)} : drawn);
}

void TPartsForm::PreviewFileChanged()
{
    // The decoded copy is of the file as it was.
    FDecodedKey.clear();
    FDecoded = TBitmap();
    if (!FReEditing) {
        OnFileSelected(FPreviewFile);
        return;
    }
    // A re-edited part keeps its fields, decoration and clip; only its picture is read again.
    LoadReEditSource(FReEditFileName, FReEditDirType, FReEditLayout, FReEditColor);
    OnDecorationChanged(partsInitFrame->getImageInfo());
}

void TPartsForm::ClearPreview()
{
    WatchPreview(QString());
    FDecodedKey.clear();
    FDecoded = TBitmap();
    partsInitFrame->reset();
    DirListFrame1->ResetSelection();
    FillColor(FPreview, FPreview.BrushColor());
    FillColor(FSource, FSource.BrushColor());
    BlankViewArea();
}

void TPartsForm::ListScenarioFolder()
{
    Refreshing = true;
    ClearPreview();
    DirListFrame1->SetPathCtrl(FPaths);
    for (QPushButton *button : {entryBitBtn, backBitBtn, ClearBitBtn})
        button->setEnabled(true);
    Refreshing = false;
    // At the scenario root, whatever folder the shared state last browsed; the entry the list
    // highlights is previewed.
    DirListFrame1->OpenRoot(FPaths.ScenarioDir);
}

void TPartsForm::SetFlagNames(const QStringList &names)
{
    flagCB->clear();
    flagCB->addItem(QString());
    flagCB->addItems(names);
    flagCB->setCurrentIndex(0);
}

void TPartsForm::flagCBExit()
{
    const int index = flagCB->currentIndex();
    flagCB->setEditText(index >= 0 ? flagCB->itemText(index) : QString());
}

void TPartsForm::extBBClick()
{
    DirListFrame1->ChooseExtensions();
}
