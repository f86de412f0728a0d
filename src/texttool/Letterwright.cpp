#include "texttool/Letterwright.h"

#include "system/MessageSink.h"
#include "texttool/ImageForm.h"
#include "texttool/MemoForm.h"
#include "texttool/SCXFrame.h"
#include "texttool/WindowFont.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kOpenFilter = QStringLiteral("（文字描画ファイル scrb） (*.scrb)");
const QString kSaveFilter = QStringLiteral("（文字描画ファイル scrb） (*.scrb);;（テキストファイル txt） (*.txt)");

// The extension with its dot, as the original platform cuts it: from the last dot of the last
// path component; empty when that component has none.
QString Extension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype separator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return dot > separator ? fileName.mid(dot) : QString();
}

QPushButton *Button(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TLetterwright::TLetterwright(const QString &tagFolder, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Letterwright"));
    setWindowTitle(QStringLiteral("Letterwright"));
    setFont(WindowFont());

    SCXFrame1 = new TSCXFrame(this);
    SCXFrame1->setObjectName(QStringLiteral("SCXFrame1"));
    SCXFrame1->transCB->setText(QStringLiteral("フォントを透明色"));
    SCXFrame1->autoLineCB->setText(QStringLiteral("改行文字有効"));
    loadBB = Button("loadBB", QStringLiteral("読み込み"), this);
    BitBtn1 = Button("BitBtn1", QStringLiteral("書き出し"), this);
    reNewBB = Button("reNewBB", QStringLiteral("更新"), this);
    connect(loadBB, &QPushButton::clicked, this, [this] { loadBBClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(reNewBB, &QPushButton::clicked, this, [this] { reNewBBClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 8);
    buttons->addWidget(loadBB);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    buttons->addWidget(reNewBB);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SCXFrame1);
    layout->addLayout(buttons);

    // Child windows: owned by this one, and closing this one ends the program.
    FTextForm = new TMemoForm(tagFolder.isEmpty() ? QCoreApplication::applicationDirPath() : tagFolder, this);
    FImageForm = new TImageForm(this);

    ChooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("開く"), QString(), kOpenFilter);
    };
    ChooseSaveFile = [this](const QString &current) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), current, kSaveFilter);
    };
    setAcceptDrops(true);
}

TLetterwright::~TLetterwright() = default;

void TLetterwright::OpenDocument(const QString &fileName)
{
    if (!SCXFrame1->LoadDocument(fileName)) {
        MessageSink()->ShowMessage(
            QStringLiteral("%1 を読み込めませんでした。").arg(QDir::toNativeSeparators(fileName)), QString());
        return;
    }
    FImageForm->hide();
    ShowPicture();
    FTextForm->SetLines(SCXFrame1->Lines());
    ShowWindows();
    setWindowTitle(QStringLiteral("Letterwright - ") + fileName);
}

void TLetterwright::loadBBClick()
{
    const QString fileName = ChooseOpenFile();
    if (!fileName.isEmpty())
        OpenDocument(fileName);
}

void TLetterwright::BitBtn1Click()
{
    QString fileName = ChooseSaveFile(FSaveName);
    if (fileName.isEmpty())
        return;
    if (Extension(fileName).isEmpty())
        fileName += QStringLiteral(".scrb");
    FSaveName = fileName;
    SCXFrame1->SetLines(FTextForm->GetLines());
    QString error;
    if (!SCXFrame1->SaveDocument(fileName, &error)) {
        MessageSink()->ShowMessage(
            QStringLiteral("%1 に書き出せませんでした。\n%2").arg(QDir::toNativeSeparators(fileName), error),
            QString());
    }
}

void TLetterwright::reNewBBClick()
{
    SCXFrame1->RenderText(FTextForm->GetLines(), SCXFrame1->GetSettings());
    ShowPicture();
    ShowWindows();
}

void TLetterwright::FilesDropped(const QStringList &fileNames)
{
    if (!fileNames.isEmpty() && Extension(fileNames.front()) == QStringLiteral(".scrb"))
        OpenDocument(fileNames.front());
}

void TLetterwright::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TLetterwright::dropEvent(QDropEvent *event)
{
    QStringList fileNames;
    const QList<QUrl> urls = event->mimeData()->urls();
    // A URL that is not a local file keeps its place as an empty name, which opens nothing.
    for (const QUrl &url : urls)
        fileNames.append(url.toLocalFile());
    event->acceptProposedAction();
    FilesDropped(fileNames);
}

void TLetterwright::ShowPicture()
{
    FImageForm->ShowPicture(SCXFrame1->Bitmap(), SCXFrame1->Bitmap().BrushColor());
}

// The first time they appear, the text window stands right of this one and the picture window
// below both, inside the screen; later the user's placement stays.
void TLetterwright::ShowWindows()
{
    if (!FPlaced && isVisible()) {
        FPlaced = true;
        const QRect screen = this->screen()->availableGeometry();
        const QRect main = frameGeometry();
        const auto place = [&screen](QWidget *window, QPoint at) {
            const QSize size = window->frameGeometry().size();
            at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
            at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
            window->move(at);
        };
        place(FTextForm, QPoint(main.right() + 8, main.top()));
        place(FImageForm, QPoint(main.left(), std::max(main.bottom(), FTextForm->frameGeometry().bottom()) + 8));
    }
    FTextForm->show();
    FImageForm->show();
}
