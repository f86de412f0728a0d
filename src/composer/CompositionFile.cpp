/*
 * Loads a settings document into the composer's composition and saves it back. LoadSettingsFile
 * reads the init section as background and decoration and each other section as a part, loading
 * pictures through TPictureLoad and renaming parts whose names clash. It then either pushes one
 * undoable step (merge) or replaces the composition and clears its undo history. InitSettings and
 * PartSettings turn the composition back into section settings, and SaveSettingsFile writes them
 * with each part's source section and marks the undo stack clean.
 */
#include "composer/CompositionFile.h"

#include "composer/PictureLoad.h"
#include "composer/model/CompositionCommands.h"
#include "effects/ABitmap.h"
#include "engine/ResolvePath.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/IniDocument.h"
#include "textfile/LatinText.h"

#include <QSet>

namespace {

// The section read as background and decoration. The part loop skips it, comparing
// case-insensitively, and it is recorded as the init source.
const QString kInit = QStringLiteral("init");

// Everything is read into this before the composition is touched, so a cancel midway leaves the
// composition unchanged. Each part is paired with its insertion index.
struct TLoadedFile {
    TCompositionBackground Background;
    TImageInfoPtr Decoration;
    std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> Parts;
};

} // namespace

TCompositionFile::TCompositionFile(TComposition &composition, TPathCtrl &paths)
    : FComposition(composition), FPaths(paths)
{
    if (!FPaths.ExeDir.isEmpty())
        FDirector.SetExeDir(FPaths.ExeDir);
}

bool TCompositionFile::LoadSettingsFile(const QString &path, bool merge, QString *error)
{
    // Reset on every call, so a notice or cancel from an earlier load does not linger.
    FLoadNotice.clear();
    FLoadCancelled = false;
    if (!TFileSystem::FileExists(path)) {
        if (error)
            *error = QStringLiteral("file not found");
        return false;
    }
    // On failure, ReadSettingsDocument sets error itself.
    const std::shared_ptr<const TIniDocument> document = TEDDirector::ReadSettingsDocument(path, error);
    if (!document)
        return false;
    if (!FPaths.ExeDir.isEmpty())
        FDirector.SetExeDir(FPaths.ExeDir);

    const QString baseDir = TEDDirector::ResolveBaseDir(path);
    TDirInf request;
    request.BaseDir = baseDir;
    request.ExeDir = FDirector.GetExeDir();
    request.SettingsPath = path;
    TPictureLoad pictures(FDirector);

    TLoadedFile loaded;
    const TImageInfoPtr init(TEDDirector::ReadInit(*document));
    request.FileName = init->FileName;
    request.DirType = init->DirType;
    TCompositionBackground &background = loaded.Background;
    background.FileName = init->FileName;
    background.DirType = init->DirType;
    background.Color = init->Color;
    // A picture is loaded only when the section names a file.
    background.HasPicture =
        !init->FileName.isEmpty() && pictures.Load(baseDir, ResolvePath(request), background.Picture, 1);
    pictures.Done(true);
    if (!background.HasPicture)
        background.Picture = TBitmap();
    // -1 means the file leaves the size open, so the picture's size is used, else the scene's. For
    // example, width -1 with no picture gives SceneWidth.
    background.Width = init->Layout.Width != -1 ? init->Layout.Width
                                                : (background.HasPicture ? background.Picture.Width() : SceneWidth);
    background.Height = init->Layout.Height != -1 ? init->Layout.Height
                                                  : (background.HasPicture ? background.Picture.Height() : SceneHeight);
    loaded.Decoration = CopyInfo(*init);

    // Names are compared through a hash: a file of many thousand sections must not cost their square.
    QSet<QString> taken;
    // When merging, existing part names are taken too, so added sections never share a name with
    // them.
    if (merge) {
        for (const QString &name : FComposition.Names())
            taken.insert(LowerLatin(name));
    }
    const QStringList sections = document->Sections();
    for (qsizetype done = 0; done < sections.size(); ++done) {
        // When Progress returns false, FLoadCancelled is set and error is cleared, so the caller
        // can tell a cancel from a failure.
        if (Progress && !Progress(int(done), int(sections.size()))) {
            FLoadCancelled = true;
            if (error)
                error->clear();
            return false;
        }
        const QString &section = sections[done];
        if (SameTextLatin(section, kInit))
            continue;
        auto part = std::make_unique<TCompositionPart>();
        part->Info.reset(TEDDirector::ReadPart(*document, section));
        TImageInfo &info = *part->Info;
        request.FileName = info.FileName;
        request.DirType = info.DirType;
        // When the load fails, a picture of the part's colour is filled if both layout sizes are
        // positive; otherwise the part stays empty.
        if (!pictures.Load(baseDir, ResolvePath(request), part->Picture, 1)) {
            part->Picture = TBitmap();
            if (info.Layout.Width > 0 && info.Layout.Height > 0)
                pictures.Fill(info.Layout.Width, info.Layout.Height, info.Color, part->Picture);
        }
        pictures.Done();
        TEDDirector::ApplyPartEffects(info.AddRef(), part->Picture);
        // Sizes the file leaves open are the picture's as finally shown: after the clip and the turn,
        // as the renderer takes them.
        if (!part->Picture.Empty()) {
            if (info.Layout.Width == -1)
                info.Layout.Width = part->Picture.Width();
            if (info.Layout.Height == -1)
                info.Layout.Height = part->Picture.Height();
        }
        // Names are compared case-folded, so for sections "Face" and "face" the second gets names
        // from NewPartName until one is free.
        QString folded = LowerLatin(section);
        while (taken.contains(folded)) {
            info.SectionName = FComposition.NewPartName();
            folded = LowerLatin(info.SectionName);
        }
        taken.insert(folded);
        part->Source = {document, section};
        part->Id = FComposition.NextId();
        // Index is the current count plus the parts loaded so far, so new parts follow the
        // existing ones in file order.
        loaded.Parts.emplace_back(FComposition.Count() + static_cast<int>(loaded.Parts.size()), std::move(part));
    }
    FLoadNotice = pictures.Notice(QStringLiteral("読み込みました"));

    FPaths.SubPath.clear();
    FPaths.EditedFile = path;
    FPaths.BrowseDir = FPaths.ScenarioDir;
    if (merge) {
        // One parent command with three children, so a single undo reverts the whole merge.
        auto *step = new QUndoCommand(QStringLiteral("設定ファイルの読み込み"));
        new TBackgroundCommand(FComposition, std::move(loaded.Background), QString(), step);
        new TDecorationCommand(FComposition, *loaded.Decoration, QString(), step);
        new TInsertPartsCommand(FComposition, std::move(loaded.Parts), QString(), step);
        FComposition.UndoStack()->push(step);
    } else {
        // Runs first, while the old composition is still intact.
        if (BeforeReplace)
            BeforeReplace();
        FComposition.Reset();
        FComposition.SwapBackground(loaded.Background);
        FComposition.SetDecoration(*loaded.Decoration);
        for (auto &[index, part] : loaded.Parts)
            FComposition.InsertPart(index, std::move(part));
        // A replace cannot be undone, so the old history is dropped.
        FComposition.UndoStack()->clear();
    }
    FComposition.SetInitSource({document, kInit});
    FPaths.SettingsFile = path;
    return true;
}

TImageInfoPtr TCompositionFile::InitSettings(const TComposition &composition)
{
    TImageInfoPtr init = CopyInfo(composition.Decoration());
    const TCompositionBackground &background = composition.Background();
    init->FileName = background.FileName;
    init->DirType = background.DirType;
    init->Layout.Width = background.Width;
    init->Layout.Height = background.Height;
    init->Color = background.Color;
    init->SectionName.clear();
    return init;
}

TImageInfoPtr TCompositionFile::PartSettings(const TCompositionPart &part)
{
    TImageInfoPtr info = CopyInfo(*part.Info);
    // For Turn values 1 and 2, width and height are written swapped.
    if (info->Turn == 1 || info->Turn == 2)
        std::swap(info->Layout.Width, info->Layout.Height);
    return info;
}

bool TCompositionFile::SaveSettingsFile(const QString &path, QString *error)
{
    TImageInfoPtr init = InitSettings(FComposition);
    // 0 without a scenario folder; otherwise SettingsDepth of the save folder relative to the
    // scenario folder.
    init->DirDepth = FPaths.ScenarioDir.isEmpty()
                         ? 0
                         : TEDDirector::SettingsDepth(TLogicalPath::ExtractFileDir(path), FPaths.ScenarioDir);
    QList<TImageInfo *> parts;
    QList<TEDDirector::TSectionSource> sources;
    for (int i = 0; i < FComposition.Count(); ++i) {
        parts.append(PartSettings(FComposition.Part(i)).release());
        // The sources are kept in the same order as the parts, one for each.
        sources.append(FComposition.Part(i).Source);
    }
    if (!TEDDirector::SaveComposition(path, init.release(), FComposition.InitSource(), parts, sources, error))
        return false;
    // Marked clean only after a successful save.
    FComposition.UndoStack()->setClean();
    FPaths.SettingsFile = path;
    return true;
}
