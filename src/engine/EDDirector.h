#pragma once
// TEDDirector is the renderer as the composer uses it: it reads a settings file into cell settings
// for editing and writes them back with the editor's rules, runs the editor's own picture pipeline
// for single parts, and decodes JPEG files with the fast integer inverse DCT. It plays no sounds,
// and outside the animation preview its animation steps find no host.

#include "engine/ImageDirector.h"
#include "engine/ImageInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class TIniDocument;

class TEDDirector : public TImageDirector {
public:
    TEDDirector();

    // New cell settings from [init] / from one cell section (the caller holds them, RefCount 0).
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
    // Levels from `folder` up to `scenarioDir` (letter case ignored), or 0 when a drive root or
    // the top comes first.
    static int SettingsDepth(const QString &folder, const QString &scenarioDir);

    // The editor's pipeline for one part's picture; consumes `info` (a turn swaps its layout size).
    static void ApplyPartEffects(TImageInfo *info, TBitmap &bitmap);

    // Saves a whole composition: [init] from `init`, then each part in list order, the sections
    // reordered to the list, and the file replaced atomically. Keys the editor does not write
    // survive with their bytes. Consumes `init` and every part.
    static bool SaveComposition(const QString &path, TImageInfo *init, const QList<TImageInfo *> &parts,
                                QString *error = nullptr);

    bool LoadJpeg(const QString &path, TBitmap &bitmap, QString *error = nullptr) override;

    // "$" and six upper-case hexadecimal digits of 0xRRGGBB.
    static QString ColorText(TColorRef color);
};
