/*
 * Loads files into bitmaps by extension and keeps every load within the limits of one call.
 * LoadFile catches allocation failure and passes LoadInto's reason on; LoadInto sends each file to
 * the bitmap or JPEG reader, the text renderer, a nested composition, a capture or the sound
 * player. Each entry point opens a TCallScope that resets the work counters when it is the
 * outermost call and clears the file memo when that call ends, so Budget and ReadDocument count
 * pixels and bytes across all nested loads. TFileMemo stands between LoadInto and the disk,
 * answering existence per file key and handing out kept pictures; a TWorkScope holds one call
 * scope open over many loads and marks each as sharing.
 */
#include "engine/ImageDirector.h"

#include "engine/FileKey.h"
#include "engine/SettingsKeys.h"
#include "pixels/BmpCodec.h"
#include "pixels/JpegCodec.h"
#include "pixels/PictureFile.h"
#include "pixels/PixelMemory.h"
#include "system/AnimationHost.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/SoundPlayer.h"
#include "text/TagText.h"
#include "text/TextImage.h"
#include "textfile/IniDocument.h"
#include "textfile/LatinText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Empty when no application object exists yet, since the program's folder is asked of it.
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
        // Cleared first so a reason left by an earlier call is not reported for this one;
        // LoadInto's own reason wins over FFailure when both are set.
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

bool TImageDirector::LoadFileFrom(const QString &baseDir, const QString &path, TBitmap &bitmap, int depth,
                                  QString *error)
{
    SetBaseDir(baseDir);
    return LoadFile(path, bitmap, depth, error);
}

bool TImageDirector::RenderSettingsBytes(const QString &baseDir, const QByteArray &bytes, const QString &asPath,
                                         TBitmap &out, QString *error)
{
    Q_ASSERT(FActiveCalls == 0);
    if (LowerLatin(TLogicalPath::ExtractFileExt(asPath)) != u".lyr1") {
        if (error)
            *error = QStringLiteral("not a settings file");
        return false;
    }
    // A path that names nothing here (empty key) stands in for nothing: not found, as for the file.
    FFiles.StandInKey = TFileKey::Of(asPath);
    FStandInBytes = bytes;
    const bool drawn = LoadFileFrom(baseDir, asPath, out, 0, error);
    // Cleared after the load, when the memo was already emptied by the closing scope, so later
    // renderings read the disk again.
    FFiles.StandInKey.clear();
    FStandInBytes.clear();
    return drawn;
}

TImageDirector::TLoad TImageDirector::LoadInto(const QString &path, TBitmap &bitmap, int depth, QString *error)
{
    const TCallScope scope(*this);
    // Taken and reset at once, so only this load shares; files nested inside it, such as the cells
    // of a settings file, fall back to the memo's usual keeping rule.
    const bool share = std::exchange(FShareNext, false);
    // Depth is checked before existence, so at depth 8 even a missing file reports the nesting.
    if (depth >= MaxDepth || !FFiles.Exists(path)) {
        if (error)
            *error = depth >= MaxDepth ? QStringLiteral("nested too deeply") : QStringLiteral("file not found");
        return TLoad::NotLoaded;
    }
    const QString ext = LowerLatin(TLogicalPath::ExtractFileExt(path));
    if (ext == u".bmp" || ext == u".jpg" || ext == u".jpeg") {
        // A kept picture is still charged in full against the pixel budget each time it is used,
        // so a file named by many cells costs that many pictures of work.
        if (const TBitmap *kept = FFiles.KeptPicture(path)) {
            if (!Budget(kept->PixelCount()))
                return TooMuchWork(error);
            if (share) {
                TBitmap copy(*kept);
                bitmap.ReplaceImage(std::move(copy));
                return TLoad::Loaded;
            }
            // Into the bitmap's own buffer when the size allows: no allocation per cell.
            bitmap.SetSizeUninitialized(kept->Width(), kept->Height());
            // An empty picture copies nothing; otherwise 4 bytes go per pixel, so 100 by 50 copies
            // 20000 bytes.
            if (kept->PixelCount() > 0)
                std::memcpy(bitmap.Bits(), kept->Bits(), static_cast<std::size_t>(kept->PixelCount()) * 4);
            return TLoad::Loaded;
        }
        TLoad result;
        if (ext == u".bmp") {
            result = LoadBmp(path, bitmap, error);
        } else {
            // The header first: the work is counted before anything is decoded.
            if (!Budget(DeclaredJpegPixels(path)))
                return TooMuchWork(error);
            result = LoadJpeg(path, bitmap, error) ? TLoad::Loaded : TLoad::NotLoaded;
        }
        // Only a successful decoding is recorded; a damaged or refused file leaves the memo as it
        // was, so the next cell naming it tries the disk again.
        if (result == TLoad::Loaded)
            FFiles.Decoded(path, bitmap, share);
        return result;
    }
    if (ext == u".txt" || ext == u".scrb")
        return LoadText(path, bitmap, error) ? TLoad::Loaded : TLoad::NotLoaded;
    if (ext == u".lyr1") {
        // Checked before rendering, so a call already at a limit, or stopped, refuses the nested
        // file outright; each nested settings file counts one rendering whatever it draws.
        if (FRenderings >= RenderingLimit || FPixelWork >= PixelWorkLimit || FReadBytes >= ReadLimit || Stopped())
            return TooMuchWork(error);
        ++FRenderings;
        return RenderComposition(path, bitmap, depth + 1) ? TLoad::Loaded : TLoad::NotLoaded;
    }
    if (ext == u".shot")
        return LoadCapture(path, bitmap, depth + 1) ? TLoad::Loaded : TLoad::NotLoaded;
    if (ext == u".wav") {
        if (PlaySounds)
            SoundPlayer()->PlayAsync(TFileSystem::NativePath(path));
        // A sound never yields a picture, so it counts as not loaded even when played.
        return TLoad::NotLoaded;
    }
    if (error)
        *error = QStringLiteral("unknown kind of file");
    return TLoad::NotLoaded;
}

TImageDirector::TLoad TImageDirector::TooMuchWork(QString *error)
{
    // Every refusal is counted, so a work scope's Refusals tells its caller that some load was cut
    // short.
    ++FRefusals;
    if (error)
        *error = WorkLimitReason;
    return TLoad::NotLoaded;
}

namespace {

// Enough for the file header and the largest info header of a bitmap file.
constexpr qint64 kBmpHeadBytes = 14 + 124;
// More than the largest picture the bitmap reader takes (kMaxSide squared at 32 bits) can need.
constexpr qint64 kMaxBmpBytes = qint64(1) << 31;
// Where a JPEG frame header lies in all but files with large metadata in front.
constexpr qint64 kJpegHeadBytes = 64 * 1024;

// Reads up to `count` more bytes of `file` onto `bytes`; false on a read error.
bool ReadMore(QFile &file, QByteArray &bytes, qint64 count)
{
    // The buffer grows by `count` and is cut back to what arrived: asking 138 bytes of a 100-byte
    // file adds 100 bytes and still returns true, since the end of the file is not an error.
    const qsizetype start = bytes.size();
    bytes.resize(start + static_cast<qsizetype>(count));
    qsizetype filled = start;
    while (filled < bytes.size()) {
        // Loops because one read may return fewer bytes than asked before the end is reached.
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += static_cast<qsizetype>(got);
    }
    bytes.truncate(filled);
    return true;
}

} // namespace

TImageDirector::TLoad TImageDirector::LoadBmp(const QString &path, TBitmap &bitmap, QString *error)
{
    // The headers are read first, so that a picture refused by its declared size is never read
    // whole (mapping it instead would cost more than reading for the small pictures of a scene).
    QFile file(TFileSystem::NativePath(path));
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !ReadMore(file, bytes, kBmpHeadBytes)) {
        if (error)
            *error = file.errorString();
        return TLoad::NotLoaded;
    }
    qint64 width = 0, rows = 0;
    // When the header cannot be parsed the size checks are skipped, and Decode reports the damage
    // after the full read.
    if (TBmpCodec::DeclaredSize(bytes, width, rows)) {
        if (width > TBitmap::kMaxSide || rows > TBitmap::kMaxSide) {
            ++FRefusals;
            if (error)
                *error = QStringLiteral("picture too large");
            return TLoad::NotLoaded;
        }
        // A negative declared width is charged as no work.
        if (!Budget(std::max<qint64>(width, 0) * rows))
            return TooMuchWork(error);
    }
    // Checked before the rest is read, so an oversize file costs only the reading of its headers.
    if (file.size() > kMaxBmpBytes) {
        if (error)
            *error = QStringLiteral("picture file too large");
        return TLoad::NotLoaded;
    }
    // The rest goes onto the header bytes already held, so Decode sees the whole file in one
    // buffer.
    const qint64 rest = file.size() - bytes.size();
    if (rest > 0 && !ReadMore(file, bytes, rest)) {
        if (error)
            *error = file.errorString();
        return TLoad::NotLoaded;
    }
    // A decode failure is Damaged, which ends the whole rendering, unlike the other failures here.
    return TBmpCodec::Decode(bytes, bitmap, error) ? TLoad::Loaded : TLoad::Damaged;
}

std::int64_t TImageDirector::DeclaredJpegPixels(const QString &path)
{
    const QString native = TFileSystem::NativePath(path);
    QFile file(native);
    QByteArray head;
    int width = 0, height = 0;
    // The frame header is looked for in the first 64 KiB only.
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && ReadMore(file, head, kJpegHeadBytes) &&
        TJpegCodec::DeclaredSize(head, width, height))
        return std::int64_t(width) * height;
    // Large metadata in front of the frame header: the whole file, mapped.
    TPictureFile whole;
    // The mapped whole file is tried only when the first read filled all 64 KiB; a shorter file
    // has already been searched whole.
    if (head.size() == kJpegHeadBytes && whole.Open(native, nullptr) &&
        TJpegCodec::DeclaredSize(whole.Bytes(), width, height))
        return std::int64_t(width) * height;
    // Zero passes Budget, so an unreadable header never keeps the decoder from running and giving
    // its reason.
    return 0; // unreadable: the decoder says why
}

bool TImageDirector::LoadJpeg(const QString &path, TBitmap &bitmap, QString *error)
{
    return TJpegCodec::Load(TFileSystem::NativePath(path), bitmap, TJpegDct::Float, error);
}

bool TImageDirector::LoadText(const QString &path, TBitmap &bitmap, QString *error)
{
    const TCallScope scope(*this);
    // Read through ReadDocument so the text's bytes count against the call's read limit.
    const std::optional<QByteArray> bytes = ReadDocument(path, TTextImage::MaxTextFileBytes, error);
    bool drawn = false;
    if (!bytes) {
        // Unless the read limit refused it, the text reader reports why the file cannot be read.
        if (ReadLimit - FReadBytes < TTextImage::MaxTextFileBytes) {
            TooMuchWork(error);
            return false;
        }
        drawn = TTextImage::RenderFile(path, bitmap, error);
    } else {
        bool admitted = true;
        // Render asks the budget for its drawing size before drawing; the lambda records the
        // answer, so a refusal by the limits is told apart from a render failure.
        drawn = TTextImage::Render(
            *bytes, bitmap, [this, &admitted](std::int64_t pixels) { return admitted = Budget(pixels); }, error);
        if (!admitted) {
            TooMuchWork(error);
            return false;
        }
    }
    if (!drawn)
        return false;
    // A document that draws nothing fails with its own reason, so an empty cell is never taken for
    // a loaded picture.
    if (bitmap.PixelCount() != 0)
        return true;
    if (error)
        *error = QStringLiteral("the document draws an empty picture");
    return false;
}

bool TImageDirector::RenderComposition(const QString &path, TBitmap &bitmap, int depth)
{
    const TCallScope scope(*this);
    // Set before the read, so it names this file even when the read fails.
    DirInf.SettingsPath = path;
    // The read failure goes to FFailure, which LoadFile passes on when LoadInto gives no reason.
    const std::optional<QByteArray> bytes = ReadDocument(path, MaxSettingsFileBytes, &FFailure);
    if (!bytes)
        return false;
    const TIniDocument doc = TIniDocument::FromBytes(*bytes);
    return RenderSections(doc, path, bitmap, depth);
}

std::optional<QByteArray> TImageDirector::ReadDocument(const QString &path, qint64 maxBytes, QString *error)
{
    // The allowance is the smaller of the per-file cap and what is left of the call's read limit,
    // never negative: with 30 MiB of 32 MiB read, a settings file may be at most 2 MiB.
    const qint64 allowed = std::min(maxBytes, std::max<qint64>(ReadLimit - FReadBytes, 0));
    std::optional<QByteArray> bytes;
    if (!FFiles.StandInKey.isEmpty() && FFiles.Key(path) == FFiles.StandInKey) {
        if (FStandInBytes.size() <= allowed)
            bytes = FStandInBytes;
        else if (error)
            *error = TFileSystem::TooLargeReason(path, allowed);
    } else {
        bytes = TFileSystem::ReadFile(path, error, allowed);
    }
    // Only bytes actually returned are counted; a refused or failed read costs nothing.
    if (bytes)
        FReadBytes += bytes->size();
    return bytes;
}

// Work counters run per top-level call: a call made while no other is in progress starts them.
TImageDirector::TCallScope::TCallScope(TImageDirector &director) : Director(director)
{
    // Only the outermost scope resets the counters; nested renderings and the loads of a work
    // scope add to them.
    if (Director.FActiveCalls++ == 0) {
        Director.FRefusals = 0;
        Director.FRenderings = 0;
        Director.FPixelWork = 0;
        Director.FReadBytes = 0;
    }
}

TImageDirector::TCallScope::~TCallScope()
{
    // The memo lives exactly as long as the outermost call, so a file changed between two calls is
    // read again.
    if (--Director.FActiveCalls == 0)
        Director.FFiles.Clear();
}

const TImageDirector::TFileMemo::TPathInfo &TImageDirector::TFileMemo::Find(const QString &path)
{
    // Looked up by the exact spelling first, so the key is worked out once per spelling.
    const auto found = FPaths.find(path);
    if (found != FPaths.end())
        return found->second;
    TPathInfo info;
    info.Key = TFileKey::Of(path);
    if (!info.Key.isEmpty()) {
        const auto [entry, added] = FEntries.try_emplace(info.Key);
        if (added)
            entry->second.Exists = info.Key == StandInKey || TFileSystem::FileExists(path);
        info.Entry = &entry->second;
    }
    // The returned reference stays valid as more paths are added, since unordered_map never moves
    // its elements on insertion; the Entry pointers into FEntries rely on the same.
    return FPaths.emplace(path, std::move(info)).first->second;
}

bool TImageDirector::TFileMemo::Exists(const QString &path)
{
    const TPathInfo &info = Find(path);
    return info.Entry && info.Entry->Exists;
}

bool TImageDirector::TFileMemo::Same(const QString &a, const QString &b)
{
    // Identical strings are the same file without working out any key, even when they name nothing
    // here.
    if (a == b)
        return true;
    const QString &key = Find(a).Key;
    return !key.isEmpty() && key == Find(b).Key;
}

const TBitmap *TImageDirector::TFileMemo::KeptPicture(const QString &path)
{
    const TEntry *entry = Find(path).Entry;
    return entry ? entry->Picture.get() : nullptr;
}

void TImageDirector::TFileMemo::Decoded(const QString &path, const TBitmap &picture, bool share)
{
    // A path that names nothing here has no entry, and nothing is kept for it.
    TEntry *entry = Find(path).Entry;
    if (!entry)
        return;
    ++entry->Decodings;
    // A shared load keeps the first copy whatever its size, and that copy is not counted in
    // FPixels.
    if (share && !entry->Picture) {
        entry->Picture = std::make_unique<TBitmap>(picture);
        return;
    }
    // Otherwise a picture is kept once: a small one (at most 65536 pixels, such as 200 by 200) at
    // its first decoding, a larger one (640 by 480 is 307200) only at its second, and neither when
    // it would push the kept total past 64 Mi pixels.
    if (entry->Picture || (entry->Decodings < 2 && picture.PixelCount() > SmallPixels) ||
        FPixels + picture.PixelCount() > MaxPixels)
        return;
    FPixels += picture.PixelCount();
    entry->Picture = std::make_unique<TBitmap>(picture);
}

void TImageDirector::TFileMemo::Clear()
{
    FPaths.clear();
    FEntries.clear();
    FPixels = 0;
}

bool TImageDirector::Budget(std::int64_t pixels)
{
    // Negative sizes are charged as zero.
    pixels = std::max<std::int64_t>(pixels, 0);
    // Compared by subtraction so no sum can overflow: with 100 pixels of the limit left, a request
    // of 200 is refused and nothing is added.
    if (pixels > PixelWorkLimit - FPixelWork || Stopped()) {
        ++FRefusals;
        return false;
    }
    FPixelWork += pixels;
    return true;
}

TImageDirector::TWorkScope::TWorkScope(TImageDirector &director) : FCall(director)
{
}

bool TImageDirector::TWorkScope::LoadFileFrom(const QString &baseDir, const QString &path, TBitmap &bitmap, int depth,
                                              QString *error)
{
    // The flag is consumed by the LoadInto this load reaches, and cleared afterwards so it cannot
    // outlast this one load.
    FCall.Director.FShareNext = true;
    const bool loaded = FCall.Director.LoadFileFrom(baseDir, path, bitmap, depth, error);
    FCall.Director.FShareNext = false;
    return loaded;
}
