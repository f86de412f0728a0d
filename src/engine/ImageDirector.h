#pragma once
// TImageDirector turns a file into a picture. A settings file (.lyr1) is rendered: its background,
// then every cell in file order through a fixed pipeline of clipping, effects, scaling and a paint
// mode; pictures, text documents, capture documents and other settings files are loaded the same
// way, so settings files nest inside each other (at most 8 levels).
//
// One renderer belongs to one window (or one command-line run). Between renderings it keeps the
// base folder, the settings path, the cache slots, the animation state and the paint request.
//
// Limits on outside input: a picture side above TBitmap::kMaxSide, or a negative size where a size
// is needed, makes that cell (or background) count as not loaded. One top-level call renders at most
// MaxNestedRenderings nested files, reads at most MaxReadBytes of settings, text and capture
// documents, and works on at most MaxPixelWork pixels. Each picture is counted by the size it
// declares (a picture file's header, a text document's drawing size, a capture's area, a fill's or
// a scaling's target) before it is decoded, drawn, filled or copied; a file or cell that would pass
// a limit counts as not loaded, and the rendering goes on with the cells that still fit.
//
// The editor loads many files for one open, merge or paste; a TWorkScope makes those loads one call
// as far as the limits go, and shares each picture file's pixels among all the parts that name it.

#include "effects/ADCanvas.h"
#include "engine/AnimeStep.h"
#include "engine/CacheBox.h"
#include "engine/DirInf.h"
#include "pixels/Bitmap.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class IAnimationHost;
class IEventPump;
class IRenderObserver;
class TIniDocument;

class TImageDirector {
public:
    static constexpr int MaxDepth = 8;
    static constexpr int MaxNestedRenderings = 4096;
    static constexpr std::int64_t MaxPixelWork = std::int64_t(1) << 30;
    // Real compositions and the documents they name are kilobytes each: hundreds of nested files
    // fit many times over, while a file named by many cells or a huge one cannot be parsed again
    // and again.
    static constexpr qint64 MaxReadBytes = qint64(32) * 1024 * 1024;
    // A settings file larger than this is not a composition anyone wrote; reading it would only cost.
    static constexpr qint64 MaxSettingsFileBytes = qint64(16) * 1024 * 1024;
    // The reason a file or cell gives when it would pass a work limit of the call.
    static inline const QString WorkLimitReason = QStringLiteral("too much work in one rendering");

    TImageDirector();
    virtual ~TImageDirector();
    TImageDirector(const TImageDirector &) = delete;
    TImageDirector &operator=(const TImageDirector &) = delete;

    void SetBaseDir(const QString &folder) { DirInf.BaseDir = folder; }
    QString GetBaseDir() const { return DirInf.BaseDir; }
    void SetExeDir(const QString &folder) { DirInf.ExeDir = folder; }
    QString GetExeDir() const { return DirInf.ExeDir; }
    QString GetSettingsPath() const { return DirInf.SettingsPath; }

    // Loads any supported file into `bitmap` by its extension. `depth` is the caller's nesting depth
    // (0 for a file a window shows). False for a missing file, an unknown extension, a sound, too
    // deep a nesting or a file that cannot be read; `error` then says why when it is known.
    bool LoadFile(const QString &path, TBitmap &bitmap, int depth, QString *error = nullptr);
    // As LoadFile, with the base folder given with the call (it is set first, and stays set): a
    // rendering raises the stored base folder by the file's "dirdepth", so a renderer that loads
    // again without setting it would look that many folders too high.
    bool LoadFileFrom(const QString &baseDir, const QString &path, TBitmap &bitmap, int depth = 0,
                      QString *error = nullptr);

    // Renders a settings file into `bitmap`; called by LoadFile with depth + 1. On failure the
    // bitmap keeps what was drawn until then.
    bool RenderComposition(const QString &path, TBitmap &bitmap, int depth);

    // Renders a settings document held in memory exactly as LoadFileFrom(baseDir, asPath, out, 0)
    // renders the file at `asPath` when it holds `bytes`: "dirdepth" raises the base folder, cells
    // resolve against `asPath`'s folder, and a cell or nested file that names `asPath`, under any
    // spelling, meets these bytes (skipped as the file itself, or nested within the depth limit),
    // whatever lies on disk there. So the editor draws what a save would give before it saves.
    // `asPath` names a settings file (.lyr1). Not for use inside a work scope.
    bool RenderSettingsBytes(const QString &baseDir, const QByteArray &bytes, const QString &asPath, TBitmap &out,
                             QString *error = nullptr);

    // The four replaceable operations, in the order the editor's subclass knows them.
    // Takes a picture of the live scene as a capture document describes it.
    virtual bool LoadCapture(const QString &path, TBitmap &bitmap, int depth);
    // Decodes a JPEG file (the renderer's floating-point inverse DCT); `error` gets the decoder's
    // reason for a failure.
    virtual bool LoadJpeg(const QString &path, TBitmap &bitmap, QString *error = nullptr);
    // Plays an animation step on the host; returns at once without one.
    virtual void Animate(const TBitmap &picture, const TAnimeStep &step);
    // Draws one frame on the host.
    virtual void PaintFrame(const TBitmap &picture, const TAnimeStep &step);

    // Draws a tagged-text or plain-text document.
    bool LoadText(const QString &path, TBitmap &bitmap, QString *error = nullptr);

    // Waits `wait` milliseconds, or for a click; false when the user stops playback.
    bool Pause(std::int32_t wait, bool untilClick, const QString &cursorName);
    void InitHost();
    void ResetAnimation();
    void RestoreUnderFrame();

    // Sound cells are played (true at creation; the editor's subclass clears it).
    bool PlaySounds = true;
    bool HostActive = false;
    bool HostReady = false;
    std::uint8_t LastFrameMode = 0;
    QPoint LastFramePos;

    // Work limits of one top-level call (see the class comment); lower ones serve tests and fuzzing.
    int RenderingLimit = MaxNestedRenderings;
    std::int64_t PixelWorkLimit = MaxPixelWork;
    qint64 ReadLimit = MaxReadBytes;

    // Set by another thread to end the current call early: every picture, fill and nested file
    // after that counts as refused by the limits, so the call returns soon with a picture the
    // caller is to drop. nullptr, the default, for none. The caller keeps ownership.
    const std::atomic<bool> *Stop = nullptr;

    // Told of every file a settings file names while this renderer draws (see RenderObserver.h);
    // nullptr, the default, for none. The caller keeps ownership.
    IRenderObserver *Observer = nullptr;

    // A capture document's save name may lead into sub-folders of the document's folder, never
    // out of it: no drive, no root, no "..", no empty component.
    static bool CaptureSaveNameStaysInFolder(const QString &name);

    // Sets up a host directly (the composer's animation preview); nullptr removes it. Whatever was
    // kept of an earlier host (screen copy, the picture under the last frame) is dropped.
    void SetHost(IAnimationHost *host, IEventPump *pump);

protected:
    // The outcome of loading one file inside a rendering: a damaged picture ends the rendering,
    // anything else that fails only leaves the cell unloaded.
    enum class TLoad { Loaded, NotLoaded, Damaged };
    TLoad LoadInto(const QString &path, TBitmap &bitmap, int depth, QString *error);
    TLoad LoadBmp(const QString &path, TBitmap &bitmap, QString *error);
    // Why the last rendering or capture of the call failed, where no caller could be told (set by
    // the background and the capture; LoadFile passes it on).
    QString FFailure;
    // Counts a refusal by the limits and says so in `error`.
    TLoad TooMuchWork(QString *error);
    // A capture document's one section, and the scene area it takes: x and y below 0 count as 0, a
    // width below 1 reaches the scene's right edge, a height below 1 its bottom.
    static inline const QString CaptureSection = QStringLiteral("shot:init");
    static QRect CaptureArea(const TIniDocument &doc);
    // A capture document read within the call's limits (empty when it cannot be read).
    TIniDocument ReadCaptureDocument(const QString &path);
    // The pixels a JPEG file's header declares; 0 when it cannot be read.
    static std::int64_t DeclaredJpegPixels(const QString &path);
    // Counts `pixels` of work against the limit of the current call; false, counting nothing (but
    // the refusal), when they would pass it.
    bool Budget(std::int64_t pixels);
    // Reads a document of the current call, counting its bytes against the read limit; nullopt
    // (with `error` set) when it is missing, larger than `maxBytes` or would pass the limit.
    std::optional<QByteArray> ReadDocument(const QString &path, qint64 maxBytes, QString *error);

    std::unique_ptr<TCacheBox> Cache;
    TDirInf DirInf;
    std::unique_ptr<TBitmap> UnderFrame;
    std::unique_ptr<TBitmap> ScreenCopy;
    TPaintInf FPaint;
    TADCanvas FCanvas;
    // The host while it lives; when it has gone, everything kept of it is dropped and playback
    // stops.
    IAnimationHost *LiveHost();
    // One frame drawn on `surface`: through `screenCopy` (the renderer's copy of the host's scene)
    // when there is one, else directly; `host` shows the changed area.
    void PaintFrameOn(TBitmap &surface, TBitmap *screenCopy, IAnimationHost &host, const TBitmap &picture,
                      const TAnimeStep &step);

    IAnimationHost *FHost = nullptr;
    std::weak_ptr<const void> FHostLifetime;
    IEventPump *FPump = nullptr;

    // Counts the calls in progress, so that the first one resets the work counters.
    struct TCallScope {
        explicit TCallScope(TImageDirector &director);
        ~TCallScope();
        TCallScope(const TCallScope &) = delete;
        TCallScope &operator=(const TCallScope &) = delete;
        TImageDirector &Director;
    };

public:
    // One set of work limits for every load made while the scope lives (an editor's open, merge or
    // paste), as for the cells of one rendering. A picture file loaded through the scope is decoded
    // once: each later load of that file, under any spelling, gets the same pixels (a copy sharing
    // them), counted again against the limits. Nothing is kept once the scope ends.
    class TWorkScope {
    public:
        explicit TWorkScope(TImageDirector &director);
        TWorkScope(const TWorkScope &) = delete;
        TWorkScope &operator=(const TWorkScope &) = delete;

        // As the director's LoadFileFrom, sharing picture files as said above.
        bool LoadFileFrom(const QString &baseDir, const QString &path, TBitmap &bitmap, int depth,
                          QString *error = nullptr);
        // Counts work the caller does itself (a fill of `pixels`); false, counting nothing, when it
        // would pass the limit.
        bool Admit(std::int64_t pixels) { return FCall.Director.Budget(pixels); }
        // How often the limits have refused a picture, a fill or a nested file within the scope; a
        // load that raised it was cut short or refused.
        int Refusals() const { return FCall.Director.FRefusals; }

    private:
        TCallScope FCall;
    };

private:
    // Loads the file DirInf names for `section` of the settings file `path`, unless it is that file
    // itself, and tells the observer what came of it.
    TLoad LoadNamed(const QString &path, const QString &section, TBitmap &target, int depth);
    bool RenderSections(const TIniDocument &doc, const QString &path, TBitmap &bitmap, int depth);
    bool DrawBackground(const TIniDocument &doc, const QString &path, TBitmap &bitmap, int depth);
    // One cell of a settings file onto `bitmap`, through `work`; its steps in their fixed order.
    struct TSectionReader;
    bool DrawCell(const TIniDocument &doc, const QString &section, const QString &path, TBitmap &bitmap, TBitmap &work,
                  int depth);
    TLoad LoadCellPicture(const TSectionReader &cell, const QString &section, const QString &path, TBitmap &work,
                          int depth);
    static QSize ClipCellPicture(const TSectionReader &cell, TBitmap &work);
    static void ApplyCellEffects(const TSectionReader &cell, TBitmap &work);
    bool TurnAndScaleCellPicture(const TSectionReader &cell, TBitmap &work, QSize size);
    void MaskAndKeepCellPicture(const TSectionReader &cell, TBitmap &work);
    void AnimateAndPaintCell(const TIniDocument &doc, const QString &section, const TSectionReader &cell,
                             TBitmap &bitmap, const TBitmap &work);
    void WaitOnlyStep(const TIniDocument &doc, const QString &section);
    void ApplyWholePictureEffects(const TIniDocument &doc, TBitmap &bitmap);
    TAnimeStep BuildStep(const TIniDocument &doc, const QString &section, const TBitmap &picture, QPoint position,
                         bool isInit) const;

    // Files met during the current top-level call: each path's file key (TFileKey) and whether the
    // file exists, asked of the file system once per path; and decoded pictures by file, so that a
    // file many cells name (under any spelling) is read and decoded once or twice. A small picture
    // is kept at its first decoding, since a copy costs less than reading the file again; a large
    // one only at its second, so that a large picture named once (the usual background) is never
    // copied. Cleared when the call ends, so a file changed between two renderings is read again.
    class TFileMemo {
    public:
        static constexpr std::int64_t MaxPixels = std::int64_t(64) << 20;
        static constexpr std::int64_t SmallPixels = 65536;
        bool Exists(const QString &path);
        // The file key of `path` (empty when it names nothing here).
        const QString &Key(const QString &path) { return Find(path).Key; }
        // A file of this key counts as existing, whatever the disk says (empty: none).
        QString StandInKey;
        // Both paths name the same file.
        bool Same(const QString &a, const QString &b);
        // The kept picture of `path`, or nullptr.
        const TBitmap *KeptPicture(const QString &path);
        // Records a decoding of `path`, keeping a copy when the rule above says so, or at once and
        // whatever its size when `share` (a load of a work scope: the copy shares the pixels the
        // caller keeps anyway, and the limits bound what one scope decodes).
        void Decoded(const QString &path, const TBitmap &picture, bool share);
        void Clear();

    private:
        struct TEntry {
            bool Exists = false;
            int Decodings = 0;
            std::unique_ptr<TBitmap> Picture;
        };
        struct TPathInfo {
            QString Key; // empty: the path names nothing here
            TEntry *Entry = nullptr;
        };
        const TPathInfo &Find(const QString &path);
        std::unordered_map<QString, TPathInfo> FPaths;
        std::unordered_map<QString, TEntry> FEntries; // by file key
        std::int64_t FPixels = 0;
    };
    TFileMemo FFiles;
    // The settings document RenderSettingsBytes draws, standing in for the file of the memo's
    // StandInKey.
    QByteArray FStandInBytes;
    bool Stopped() const { return Stop && Stop->load(std::memory_order_relaxed); }

    // The next LoadInto comes from a work scope (and shares a picture file's pixels).
    bool FShareNext = false;
    // Work counters of the current top-level call.
    int FActiveCalls = 0;
    int FRefusals = 0;
    int FRenderings = 0;
    std::int64_t FPixelWork = 0;
    qint64 FReadBytes = 0;
};
