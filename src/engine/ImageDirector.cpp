#include "engine/ImageDirector.h"

#include "engine/SettingsKeys.h"
#include "platform/AnimationHost.h"
#include "platform/BmpCodec.h"
#include "platform/FileSystem.h"
#include "platform/IniDocument.h"
#include "platform/JpegCodec.h"
#include "platform/LatinText.h"
#include "platform/LogicalPath.h"
#include "platform/SoundPlayer.h"
#include "text/TagText.h"
#include "text/TextImage.h"

#include <QCoreApplication>
#include <QDir>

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
    return LoadInto(path, bitmap, depth, error) == TLoad::Loaded;
}

TImageDirector::TLoad TImageDirector::LoadInto(const QString &path, TBitmap &bitmap, int depth, QString *error)
{
    const TCallScope scope(*this);
    if (depth >= MaxDepth || !TFileSystem::FileExists(path)) {
        if (error)
            *error = depth >= MaxDepth ? QStringLiteral("nested too deeply") : QStringLiteral("file not found");
        return TLoad::NotLoaded;
    }
    const QString ext = LowerLatin(TLogicalPath::ExtractFileExt(path));
    if (ext == u".bmp" || ext == u".jpg" || ext == u".jpeg") {
        // A file named by several cells of one rendering is decoded once.
        if (const TBitmap *decoded = FPictures.Find(path)) {
            bitmap.ReplaceImage(TBitmap(*decoded));
            return TLoad::Loaded;
        }
        const TLoad result =
            ext == u".bmp" ? LoadBmp(path, bitmap, error) : (LoadJpeg(path, bitmap) ? TLoad::Loaded : TLoad::NotLoaded);
        if (result == TLoad::Loaded)
            FPictures.Keep(path, bitmap);
        return result;
    }
    if (ext == u".txt" || ext == u".scrb")
        return LoadText(path, bitmap) ? TLoad::Loaded : TLoad::NotLoaded;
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

bool TImageDirector::LoadJpeg(const QString &path, TBitmap &bitmap)
{
    return TJpegCodec::Load(TFileSystem::NativePath(path), bitmap, TJpegDct::Float);
}

bool TImageDirector::LoadText(const QString &path, TBitmap &bitmap)
{
    return TTextImage::RenderFile(path, bitmap) && bitmap.PixelCount() != 0;
}

bool TImageDirector::RenderComposition(const QString &path, TBitmap &bitmap, int depth)
{
    const TCallScope scope(*this);
    DirInf.SettingsPath = path;
    const std::optional<QByteArray> bytes = TFileSystem::ReadFile(path, nullptr, MaxSettingsFileBytes);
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
        Director.FPictures.Clear();
}

const TBitmap *TImageDirector::TPictureMemo::Find(const QString &path) const
{
    const auto it = FEntries.find(path);
    return it == FEntries.end() ? nullptr : &it->second;
}

void TImageDirector::TPictureMemo::Keep(const QString &path, const TBitmap &picture)
{
    if (FPixels + picture.PixelCount() > MaxPixels || FEntries.count(path))
        return;
    FPixels += picture.PixelCount();
    FEntries.emplace(path, TBitmap(picture));
}

void TImageDirector::TPictureMemo::Clear()
{
    FEntries.clear();
    FPixels = 0;
}

bool TImageDirector::Budget(std::int64_t pixels)
{
    FPixelWork += std::max<std::int64_t>(pixels, 0);
    return FPixelWork <= PixelWorkLimit;
}
