#include "engine/ImageDirector.h"

#include "engine/SettingsKeys.h"
#include "platform/AnimationHost.h"
#include "platform/BmpCodec.h"
#include "platform/FileSystem.h"
#include "platform/IniDocument.h"
#include "platform/JpegCodec.h"
#include "platform/LatinText.h"
#include "platform/LogicalPath.h"
#include "platform/PixelMemory.h"
#include "platform/SoundPlayer.h"
#include "text/TagText.h"
#include "text/TextImage.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>
#include <new>

namespace {

// A settings file larger than this is not a composition anyone wrote; reading it would only cost.
constexpr qint64 MaxSettingsFileBytes = qint64(16) * 1024 * 1024;

QString ProgramFolder()
{
    if (!QCoreApplication::instance())
        return QString();
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace

TImageDirector::TImageDirector()
{
    DirInf.ExeDir = ProgramFolder();
}

TImageDirector::~TImageDirector()
{
    if (LastFrameMode > 1)
        RestoreUnderFrame();
}

bool TImageDirector::LoadFile(const QString &path, TBitmap &bitmap, int depth, QString *error)
{
    // Memory running out is the failure of this file, not the end of the program.
    try {
        FFailure.clear();
        QString reason;
        if (LoadInto(path, bitmap, depth, &reason) == TLoad::Loaded)
            return true;
        if (error)
            *error = reason.isEmpty() ? FFailure : reason;
        return false;
    } catch (const std::bad_alloc &e) {
        if (error)
            *error = QString::fromLatin1(AllocationFailureText(e));
        return false;
    }
}

TImageDirector::TLoad TImageDirector::LoadInto(const QString &path, TBitmap &bitmap, int depth, QString *error)
{
    const TCallScope scope(*this);
    if (depth >= MaxDepth || !FFiles.Exists(path)) {
        if (error)
            *error = depth >= MaxDepth ? QStringLiteral("nested too deeply") : QStringLiteral("file not found");
        return TLoad::NotLoaded;
    }
    const QString ext = LowerLatin(TLogicalPath::ExtractFileExt(path));
    if (ext == u".bmp" || ext == u".jpg" || ext == u".jpeg") {
        if (FFiles.CopyPicture(path, bitmap))
            return TLoad::Loaded;
        const TLoad result = ext == u".bmp" ? LoadBmp(path, bitmap, error)
                                            : (LoadJpeg(path, bitmap, error) ? TLoad::Loaded : TLoad::NotLoaded);
        if (result == TLoad::Loaded)
            FFiles.Decoded(path, bitmap);
        return result;
    }
    if (ext == u".txt" || ext == u".scrb")
        return LoadText(path, bitmap, error) ? TLoad::Loaded : TLoad::NotLoaded;
    if (ext == u".lyr1") {
        if (FRenderings >= RenderingLimit || FPixelWork > PixelWorkLimit) {
            if (error)
                *error = QStringLiteral("too much nested work");
            return TLoad::NotLoaded;
        }
        ++FRenderings;
        return RenderComposition(path, bitmap, depth + 1) ? TLoad::Loaded : TLoad::NotLoaded;
    }
    if (ext == u".shot")
        return LoadCapture(path, bitmap, depth + 1) ? TLoad::Loaded : TLoad::NotLoaded;
    if (ext == u".wav") {
        if (PlaySounds)
            SoundPlayer()->PlayAsync(TFileSystem::NativePath(path));
        return TLoad::NotLoaded;
    }
    if (error)
        *error = QStringLiteral("unknown kind of file");
    return TLoad::NotLoaded;
}

TImageDirector::TLoad TImageDirector::LoadBmp(const QString &path, TBitmap &bitmap, QString *error)
{
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(path, error, qint64(1) << 31);
    if (!bytes)
        return TLoad::NotLoaded;
    if (TBmpCodec::DeclaresOversize(*bytes)) {
        if (error)
            *error = QStringLiteral("picture too large");
        return TLoad::NotLoaded;
    }
    return TBmpCodec::Decode(*bytes, bitmap, error) ? TLoad::Loaded : TLoad::Damaged;
}

bool TImageDirector::LoadJpeg(const QString &path, TBitmap &bitmap, QString *error)
{
    return TJpegCodec::Load(TFileSystem::NativePath(path), bitmap, TJpegDct::Float, error);
}

bool TImageDirector::LoadText(const QString &path, TBitmap &bitmap, QString *error)
{
    if (!TTextImage::RenderFile(path, bitmap, error))
        return false;
    if (bitmap.PixelCount() != 0)
        return true;
    if (error)
        *error = QStringLiteral("the document draws an empty picture");
    return false;
}

bool TImageDirector::RenderComposition(const QString &path, TBitmap &bitmap, int depth)
{
    const TCallScope scope(*this);
    DirInf.SettingsPath = path;
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(path, &FFailure, MaxSettingsFileBytes);
    if (!bytes)
        return false;
    const TIniDocument doc = TIniDocument::FromBytes(*bytes);
    return RenderSections(doc, path, bitmap, depth);
}

// Work counters run per top-level call: a call made while no other is in progress starts them.
TImageDirector::TCallScope::TCallScope(TImageDirector &director) : Director(director)
{
    if (Director.FActiveCalls++ == 0) {
        Director.FRenderings = 0;
        Director.FPixelWork = 0;
    }
}

TImageDirector::TCallScope::~TCallScope()
{
    if (--Director.FActiveCalls == 0)
        Director.FFiles.Clear();
}

bool TImageDirector::TFileMemo::Exists(const QString &path)
{
    TEntry &entry = FEntries[path];
    if (!entry.Checked) {
        entry.Exists = TFileSystem::FileExists(path);
        entry.Checked = true;
    }
    return entry.Exists;
}

bool TImageDirector::TFileMemo::CopyPicture(const QString &path, TBitmap &bitmap) const
{
    const auto it = FEntries.find(path);
    if (it == FEntries.end() || !it->second.Picture)
        return false;
    const TBitmap &picture = *it->second.Picture;
    // Into the bitmap's own buffer when the size allows: no allocation per cell.
    bitmap.SetSizeUninitialized(picture.Width(), picture.Height());
    if (picture.PixelCount() > 0)
        std::memcpy(bitmap.Bits(), picture.Bits(), static_cast<std::size_t>(picture.PixelCount()) * 4);
    return true;
}

void TImageDirector::TFileMemo::Decoded(const QString &path, const TBitmap &picture)
{
    TEntry &entry = FEntries[path];
    ++entry.Decodings;
    if (entry.Picture || (entry.Decodings < 2 && picture.PixelCount() > SmallPixels) ||
        FPixels + picture.PixelCount() > MaxPixels)
        return;
    FPixels += picture.PixelCount();
    entry.Picture = std::make_unique<TBitmap>(picture);
}

void TImageDirector::TFileMemo::Clear()
{
    FEntries.clear();
    FPixels = 0;
}

bool TImageDirector::Budget(std::int64_t pixels)
{
    FPixelWork += std::max<std::int64_t>(pixels, 0);
    return FPixelWork <= PixelWorkLimit;
}
