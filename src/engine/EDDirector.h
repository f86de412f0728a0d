#pragma once
// TEDDirector is the renderer as the composer uses it: it reads a settings file into cell settings
// for editing and writes them back with the editor's rules, runs the editor's own picture pipeline
// for single parts, and decodes JPEG files with the fast integer inverse DCT. It plays no sounds,
// and outside the animation preview its animation steps find no host.

#include "engine/ImageDirector.h"
#include "engine/ImageInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TIniDocument;

class TEDDirector : public TImageDirector {
public:
    TEDDirector();

    // New cell settings from [init] / from one cell section (the caller holds them, RefCount 0).
    // Values mean what they mean to the renderer: an unreadable colour is white (-1), an effect
    // number no field can hold is 0, and a dirtype the section leaves out is -1, which resolves as
    // the renderer's default (1) and which a save leaves out again.
    static TImageInfo *ReadInit(const TIniDocument &reader);
    static TImageInfo *ReadPart(const TIniDocument &reader, const QString &sectionName);

    // Write [init] / the part's section with the editor's key rules and orders. Both consume
    // `info`. False, with `error` naming the character, when a text cannot be written in CP932;
    // what was written before stays in the document.
    static bool WriteInit(TIniDocument &writer, TImageInfo *info, QString *error = nullptr);
    static bool WritePart(TIniDocument &writer, TImageInfo *info, QString *error = nullptr);

    // Keeps only "init" and the named sections, in that order.
    static void ReorderSections(TIniDocument &document, const QStringList &partNames);

    // The folder of a settings file raised by its "dirdepth" levels.
    static QString ResolveBaseDir(const QString &settingsFile);
    // [init] comment of a settings file; empty when the file is missing.
    static QString ReadComment(const QString &settingsFile);
    // Levels from `folder` up to `scenarioDir` (letter case ignored, or the same folder by its file
    // key), or 0 when a drive root or the top comes first.
    static int SettingsDepth(const QString &folder, const QString &scenarioDir);

    // The editor's pipeline for one part's picture; consumes `info` (a turn swaps its layout size).
    static void ApplyPartEffects(TImageInfo *info, TBitmap &bitmap);

    // Where a section came from: the settings document it was read from and its name there. A part
    // made in the editor has no document.
    struct TSectionSource {
        std::shared_ptr<const TIniDocument> Document;
        QString Section;
    };

    // Saves a whole composition to `path`, replacing the file atomically. The saved file is built
    // from the sources, not from what `path` holds: [init] starts from the lines of `initSource`'s
    // section, and each part's section (named by its SectionName, in list order) from the lines
    // of its own source section, whichever document that is (the file being overwritten, another
    // file for Save As, or several files for a composition merged from two). The editor's keys
    // are then written over them by WriteInit and WritePart, so every other key and line of a
    // source section (animation, waits, smooth, visible, cache keys, comment, unknown keys,
    // comments) travels byte for byte, also under a new part name. A part without a source
    // document, or whose section is missing there, starts from an empty section. Nothing else is
    // kept: sections of parts deleted since the load, other sections of the source documents and
    // the lines before the first section are dropped, as the reorder of the in-place save drops
    // them. A part whose name was already used (letters compared without case) adds no second
    // section; its keys go to the first. `partSources` holds one source per part. Consumes `init`
    // and every part, also on failure; false with `error` when a name or value cannot be written
    // in CP932 or the file cannot be written.
    static bool SaveComposition(const QString &path, TImageInfo *init, const TSectionSource &initSource,
                                const QList<TImageInfo *> &parts, const QList<TSectionSource> &partSources,
                                QString *error = nullptr);
    // The bytes SaveComposition writes, built in memory (SaveComposition is this and an atomic
    // write). Consumes `init` and every part as it does; nullopt with `error` when a name or value
    // cannot be written in CP932.
    static std::optional<QByteArray> ComposeSettings(TImageInfo *init, const TSectionSource &initSource,
                                                     const QList<TImageInfo *> &parts,
                                                     const QList<TSectionSource> &partSources,
                                                     QString *error = nullptr);

    // A whole settings file read once, for the editor to take its parts and their sources from;
    // nullptr with `error` set when it is missing, unreadable or too large.
    static std::shared_ptr<const TIniDocument> ReadSettingsDocument(const QString &path, QString *error = nullptr);

    bool LoadJpeg(const QString &path, TBitmap &bitmap, QString *error = nullptr) override;

    // The view image the animation preview plays on and captures copy from (not owned); nullptr:
    // none (captures then give no picture). Forgotten when the view image goes.
    void SetViewImage(IAnimationHost *view);
    IAnimationHost *ViewImage();
    // The editor's variants: frames are drawn on the view image itself (no screen copy), and a
    // capture copies the view image (copymode 3: white) and never saves.
    void PaintFrame(const TBitmap &picture, const TAnimeStep &step) override;
    bool LoadCapture(const QString &path, TBitmap &bitmap, int depth) override;

    // "$" and six upper-case hexadecimal digits of 0xRRGGBB.
    static QString ColorText(TColorRef color);

private:
    IAnimationHost *FViewImage = nullptr;
    std::weak_ptr<const void> FViewImageLifetime;
};
