#include "check/FileChecker.h"

#include "check/StaticChecks.h"
#include "effects/ABitmap.h"
#include "effects/RandomGenerator.h"
#include "engine/FileKey.h"
#include "engine/ImageDirector.h"
#include "engine/RenderObserver.h"
#include "engine/SettingsKeys.h"
#include "pixels/BmpCodec.h"
#include "pixels/JpegCodec.h"
#include "pixels/PixelMemory.h"
#include "pixels/Scene.h"
#include "system/AnimationHost.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"
#include "text/TextImage.h"
#include "textfile/IniDocument.h"
#include "textfile/LatinText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

QString Extension(const QString &path)
{
    return LowerLatin(TLogicalPath::ExtractFileExt(path));
}

bool IsPicture(const QString &ext)
{
    return ext == u".bmp" || ext == u".jpg" || ext == u".jpeg";
}

// Whether a picture file declares a side above what the renderer draws, from its header.
bool DeclaresTooLarge(const QString &path, const QString &ext)
{
    QFile file(TFileSystem::NativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64 * 1024);
    qint64 width = 0, height = 0;
    if (ext == u".bmp") {
        if (!TBmpCodec::DeclaredSize(head, width, height))
            return false;
    } else {
        int w = 0, h = 0;
        if (!TJpegCodec::DeclaredSize(head, w, h))
            return false;
        width = w;
        height = h;
    }
    return width > TBitmap::kMaxSide || std::abs(height) > TBitmap::kMaxSide;
}

// Within the renderer's limits but far beyond any scene: a picture over this many pixels costs the
// engine hundreds of megabytes (a small file can declare one: a compression bomb).
constexpr qint64 kHeavyPixels = qint64(1) << 24;

bool IsHeavy(QSize size)
{
    return qint64(size.width()) * size.height() > kHeavyPixels;
}

QString HeavyText(QSize size)
{
    return QStringLiteral("%1 x %2 ピクセルの画像になります（%3 画素を超える画像はエンジンには重すぎます）")
        .arg(size.width())
        .arg(size.height())
        .arg(kHeavyPixels);
}

// The scene a capture document takes its area from: the checker has no live scene, so an empty
// grey one stands in for it, and the capture draws as its area. Nothing waits and nothing is saved
// (a capture saves only when it is the file a call loads at depth 0).
class TBlankScene final : public IAnimationHost {
public:
    TBlankScene() : FScene(SceneWidth, SceneHeight) { FillColor(FScene, kGrey); }
    TBitmap *Surface() override { return &FScene; }
    void Repaint(const QRect &) override {}
    bool PaintInto(TBitmap &target) override
    {
        FillColor(target, kGrey);
        return true;
    }
    QString Title() const override { return QString(); }
    void SetTitle(const QString &) override {}
    void SetWaitCursor(const QString &) override {}
    void RestoreCursor() override {}

private:
    static constexpr TColorRef kGrey = 0x808080;
    TBitmap FScene;
};

// Turns what the renderer reports of named files into problems of the checked file. What a file
// nested in it names is told only when that file is not checked on its own; nesting too deep and
// cycles are the checked file's own problems wherever they happen.
class TNamedFiles final : public IRenderObserver {
public:
    TNamedFiles(const TCheckContext &context, const TCheckItem &item, TProblemList &problems)
        : FContext(context), FItem(item), FProblems(problems)
    {
    }

    bool SawDamage() const { return FSawDamage; }

    void Opening(const TNamedFile &file) override { FOpen.push_back(file.Path); }

    void Opened(const TNamedFile &file, TNamedOutcome outcome, const QString &reason, QSize size) override
    {
        if (outcome != TNamedOutcome::SelfReference && !FOpen.empty())
            FOpen.pop_back();
        if (outcome == TNamedOutcome::Loaded) {
            if (IsHeavy(size) && Reported(file))
                Add(TProblemKind::TooLarge, file, HeavyText(size));
            return;
        }
        if (outcome == TNamedOutcome::NotLoaded && file.Depth >= TImageDirector::MaxDepth) {
            ReportNesting(file);
            return;
        }
        if (!Reported(file))
            return;
        const QString ext = Extension(file.Path);
        switch (outcome) {
        case TNamedOutcome::SelfReference:
            Add(TProblemKind::SelfReference, file, QStringLiteral("このファイル自身を指しています（描かれません）"));
            return;
        case TNamedOutcome::Damaged:
            FSawDamage = true;
            Add(TProblemKind::BadPicture, file,
                QStringLiteral("壊れた画像です（%1）。ここで描画が止まります").arg(reason));
            return;
        case TNamedOutcome::Loaded:
        case TNamedOutcome::NotLoaded:
            break;
        }
        if (!TFileSystem::FileExists(file.Path)) {
            if (TFileSystem::Exists(file.Path))
                Add(TProblemKind::Unreadable, file,
                    QStringLiteral("通常のファイルではありません（%1）").arg(Tried(file)));
            else
                Add(TProblemKind::MissingFile, file,
                    QStringLiteral("ファイルがありません（探した場所 %1）").arg(Tried(file)));
        } else if (reason == TImageDirector::WorkLimitReason) {
            Add(TProblemKind::TooLarge, file, QStringLiteral("描画の作業量の上限を超えるため描かれません"));
        } else if (IsPicture(ext)) {
            if (DeclaresTooLarge(file.Path, ext) || reason.startsWith(QStringLiteral("picture too large")))
                Add(TProblemKind::TooLarge, file,
                    QStringLiteral("画像が大きすぎます（一辺 %1 ピクセルまで）: %2")
                        .arg(TBitmap::kMaxSide)
                        .arg(reason));
            else
                Add(TProblemKind::BadPicture, file, QStringLiteral("画像を読めません（%1）").arg(reason));
        } else if (ext == u".wav" || ext == u".shot") {
            // A sound draws nothing, and a capture named by a cell takes a live scene the checker
            // has not: neither is a fault.
        } else if (ext == u".lyr1" || ext == u".scrb" || ext == u".txt") {
            if (!IsChecked(file.Path))
                Add(TProblemKind::RenderFailed, file, QStringLiteral("描けません（%1）").arg(reason));
        } else {
            Add(TProblemKind::RenderFailed, file, QStringLiteral("エンジンが描かない種類のファイルです"));
        }
    }

private:
    QString Tried(const TNamedFile &file) const { return TFileSystem::NativePath(file.Path); }

    bool IsChecked(const QString &path)
    {
        const auto found = FCheckedCache.constFind(path);
        if (found != FCheckedCache.constEnd())
            return *found;
        const bool checked = FContext.Checked.count(TFileKey::Of(path)) > 0;
        FCheckedCache.insert(path, checked);
        return checked;
    }

    // What the checked file names itself, and what a nested file names that is not checked alone.
    bool Reported(const TNamedFile &file) { return file.Depth <= 1 || !IsChecked(file.SettingsPath); }

    void Add(TProblemKind kind, const TNamedFile &file, const QString &what)
    {
        TProblem problem;
        problem.Kind = kind;
        problem.Section = file.Section;
        problem.Key = SettingsKey::FileName.toString();
        problem.Value = file.FileName;
        problem.Tried = Tried(file);
        const QString where =
            file.Depth <= 1
                ? QString()
                : DisplayPath(TFileSystem::NativePath(file.SettingsPath), FItem.EngineDir) + QLatin1Char(' ');
        problem.Message = QStringLiteral("%1[%2] %3=%4: %5").arg(where, file.Section, problem.Key, file.FileName, what);
        FProblems.Add(std::move(problem));
    }

    // Depth beyond the limit: a cycle when a file comes back in the chain of open files, else a
    // chain too long. Each is told once per checked file.
    void ReportNesting(const TNamedFile &file)
    {
        if (FToldCycle && FToldDepth)
            return;
        QStringList chain{FItem.Native};
        QStringList keys{TFileKey::Of(FItem.Native)};
        qsizetype repeatAt = -1;
        for (const QString &open : FOpen) {
            const QString key = TFileKey::Of(open);
            if (repeatAt < 0 && keys.contains(key))
                repeatAt = chain.size();
            chain.append(open);
            keys.append(key);
        }
        chain.append(file.Path);
        QStringList shown;
        for (qsizetype i = 0; i < chain.size() && (repeatAt < 0 || i <= repeatAt); ++i)
            shown.append(DisplayPath(TFileSystem::NativePath(chain[i]), FItem.EngineDir));
        const QString text = shown.join(QStringLiteral(" → "));
        if (repeatAt >= 0) {
            if (!FToldCycle) {
                FToldCycle = true;
                FProblems.Add(TProblemKind::SelfReference,
                              QStringLiteral("入れ子が循環しています: %1（%2 段で打ち切られます）")
                                  .arg(text)
                                  .arg(TImageDirector::MaxDepth));
            }
        } else if (!FToldDepth) {
            FToldDepth = true;
            FProblems.Add(TProblemKind::TooDeep,
                          QStringLiteral("入れ子が %1 段を超えます（超えた先は描かれません）: %2")
                              .arg(TImageDirector::MaxDepth)
                              .arg(text));
        }
    }

    const TCheckContext &FContext;
    const TCheckItem &FItem;
    TProblemList &FProblems;
    std::vector<QString> FOpen;
    QHash<QString, bool> FCheckedCache;
    bool FSawDamage = false;
    bool FToldCycle = false;
    bool FToldDepth = false;
};

qint64 ReadLimitOf(TFileType type)
{
    switch (type) {
    case TFileType::Text:
        return TTextImage::MaxTextFileBytes;
    case TFileType::Capture:
        return qint64(1) << 20;
    case TFileType::Composition:
    case TFileType::Folder:
        break;
    }
    return TImageDirector::MaxSettingsFileBytes;
}

} // namespace

// The message boxes of the thread's renderings, kept for the file being drawn.
class TFileChecker::TSink final : public IMessageSink {
public:
    void ShowMessage(const QString &text, const QString &caption) override
    {
        Messages.append(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    }
    void Beep() override {}
    QStringList Messages;
    IMessageSink *Previous = nullptr;
};

TFileChecker::TFileChecker(const TCheckContext &context) : FContext(context), FSink(std::make_unique<TSink>())
{
    FSink->Previous = SetThreadMessageSink(FSink.get());
}

TFileChecker::~TFileChecker()
{
    SetThreadMessageSink(FSink->Previous);
}

TCheckResult TFileChecker::Check(const TCheckItem &item)
{
    TCheckResult result;
    TFileReport &report = result.Report;
    report.Path = item.Path;
    report.Native = item.Native;
    report.Type = item.Type;
    report.Problems = item.Found;
    if (item.Type == TFileType::Folder || !item.Found.isEmpty())
        return result;

    TProblemList problems;
    CheckName(item.Path, problems);
    QString readError;
    const qint64 limit = ReadLimitOf(item.Type);
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(item.Native, &readError, limit);
    if (!bytes) {
        const qint64 size = QFileInfo(item.Native).size();
        if (size > limit)
            problems.Add(TProblemKind::TooLarge,
                         QStringLiteral("ファイルが大きすぎます（%1 バイト、上限 %2 バイト）").arg(size).arg(limit));
        else
            problems.Add(TProblemKind::Unreadable, QStringLiteral("読めません（%1）").arg(readError));
        report.Problems = problems.Take();
        return result;
    }
    CheckLines(*bytes, problems);
    if (item.Type == TFileType::Text) {
        CheckTextHeader(*bytes, problems);
    } else {
        const TIniDocument doc = TIniDocument::FromBytes(*bytes);
        if (item.Type == TFileType::Capture)
            CheckCaptureKeys(doc, problems);
        else
            CheckCompositionKeys(doc, problems);
    }

    // As one run of layerwright-render draws it: a renderer of its own (no cache slots, base folder
    // or animation state of another file), the effects' generator as a new process starts it.
    TImageDirector director;
    TNamedFiles named(FContext, item, problems);
    TBlankScene scene;
    director.Observer = &named;
    director.SetExeDir(item.EngineDir);
    director.SetBaseDir(TLogicalPath::ExtractFileDir(item.Native));
    int depth = 0;
    if (item.Type == TFileType::Capture) {
        director.SetHost(&scene, nullptr);
        director.HostReady = director.HostActive = true;
        depth = 1; // as a cell names it: drawn, never saved
    }
    EffectRandom().Seed(0);
    FSink->Messages.clear();
    TBitmap picture;
    QString reason;
    bool loaded = false;
    try {
        loaded = director.LoadFile(item.Native, picture, depth, &reason);
    } catch (const std::bad_alloc &failure) {
        reason = QString::fromLatin1(AllocationFailureText(failure));
    }
    director.Observer = nullptr;

    if (!loaded) {
        if (reason.isEmpty() && named.SawDamage())
            reason = QStringLiteral("壊れた画像で描画が止まります");
        problems.Add(TProblemKind::RenderFailed,
                     reason.isEmpty() ? QStringLiteral("描けません") : QStringLiteral("描けません（%1）").arg(reason));
    } else if (picture.Empty()) {
        problems.Add(
            TProblemKind::RenderFailed,
            QStringLiteral("空の画像になります（%1 x %2 ピクセル）").arg(picture.Width()).arg(picture.Height()));
    } else if (IsHeavy(QSize(picture.Width(), picture.Height()))) {
        problems.Add(TProblemKind::TooLarge, HeavyText(QSize(picture.Width(), picture.Height())));
    }
    for (const QString &message : std::as_const(FSink->Messages))
        if (!problems.ContainsMessage(message.section(QStringLiteral(": "), -1)))
            problems.Add(TProblemKind::Message, QStringLiteral("メッセージ「%1」が表示されます").arg(message));
    FSink->Messages.clear();
    report.Problems = problems.Take();
    if (loaded && !picture.Empty()) {
        report.Width = picture.Width();
        report.Height = picture.Height();
        if (FContext.DrawPictures)
            result.Picture = std::move(picture);
    }
    return result;
}
