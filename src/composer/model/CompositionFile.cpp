#include "composer/model/CompositionFile.h"

#include "composer/model/ClearCommands.h"
#include "composer/model/CompositionCommands.h"
#include "composer/model/CompositionPlace.h"
#include "composer/model/PictureLoad.h"
#include "effects/ABitmap.h"
#include "engine/FileKey.h"
#include "engine/SettingsKeys.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/IniDocument.h"
#include "textfile/LatinText.h"

#include <QSet>

namespace {

const QString kInit = QStringLiteral("init");

// A size the source section leaves open (missing, or -1) is to the renderer the size of whatever it
// loads there, which need not be the picture the editor shows (a cache slot's, say). While the part
// is still drawn at its picture's own size, the size stays open, as the author left it.
bool IsOpenSize(const TEDDirector::TSectionSource &source, QStringView key)
{
    return source.Document && source.Document->ReadInteger(source.Section, key, -1) == -1;
}

void KeepOpenSizes(TImageInfo &saved, const TCompositionPart &part)
{
    if (part.Picture.Empty())
        return;
    // The file holds a size as before the turn.
    const bool turned = saved.Turn == 1 || saved.Turn == 2;
    if (saved.Layout.Width == (turned ? part.Picture.Height() : part.Picture.Width()) &&
        IsOpenSize(part.Source, SettingsKey::Width))
        saved.Layout.Width = -1;
    if (saved.Layout.Height == (turned ? part.Picture.Width() : part.Picture.Height()) &&
        IsOpenSize(part.Source, SettingsKey::Height))
        saved.Layout.Height = -1;
}

// The background's open size: its picture's before the clip, or the scene's without a picture.
void KeepOpenBackgroundSize(TImageInfo &init, const TCompositionBackground &background,
                            const TEDDirector::TSectionSource &source)
{
    const bool picture = background.HasPicture && !background.Picture.Empty();
    if (init.Layout.Width == (picture ? background.Picture.Width() : SceneWidth) &&
        IsOpenSize(source, SettingsKey::BackWidth))
        init.Layout.Width = -1;
    if (init.Layout.Height == (picture ? background.Picture.Height() : SceneHeight) &&
        IsOpenSize(source, SettingsKey::BackHeight))
        init.Layout.Height = -1;
}

// "dirdepth" makes the scenario folder the base folder of files below it. A file saved elsewhere, or
// while no scenario is open, keeps the depth it was read with: its base folder is not the editor's
// to move.
int SavedDirDepth(const QString &path, const QString &scenarioDir, const TEDDirector::TSectionSource &initSource)
{
    const QString folder = TLogicalPath::ExtractFileDir(path);
    if (!scenarioDir.isEmpty()) {
        const int depth = TEDDirector::SettingsDepth(folder, scenarioDir);
        if (depth > 0 || SameTextLatin(folder, scenarioDir) || TFileKey::Same(folder, scenarioDir))
            return depth;
    }
    return initSource.Document ? initSource.Document->ReadInteger(initSource.Section, SettingsKey::DirDepth, 0) : 0;
}

} // namespace

struct TCompositionFile::TLoadedFile {
    TCompositionBackground Background;
    TImageInfoPtr Decoration;
    std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> Parts;
};

TCompositionFile::TCompositionFile(TComposition &composition, TPathCtrl &paths)
    : FComposition(composition), FPaths(paths)
{
    if (!FPaths.ExeDir.isEmpty())
        FDirector.SetExeDir(FPaths.ExeDir);
}

// Reads the whole file before anything changes, so a load that fails or is cancelled leaves the
// composition, its history and the path state as they were.
bool TCompositionFile::LoadSettingsFile(const QString &path, bool merge, QString *error)
{
    FLoadNotice.clear();
    FLoadCancelled = false;
    const std::shared_ptr<const TIniDocument> document = ReadDocument(path, error);
    if (!document)
        return false;
    return LoadDocument(document, path, merge, error);
}

bool TCompositionFile::LoadSettingsBytes(const QByteArray &bytes, const QString &path, QString *error)
{
    FLoadNotice.clear();
    FLoadCancelled = false;
    if (!FPaths.ExeDir.isEmpty())
        FDirector.SetExeDir(FPaths.ExeDir);
    return LoadDocument(std::make_shared<const TIniDocument>(TIniDocument::FromBytes(bytes)), path, false, error);
}

bool TCompositionFile::LoadDocument(const std::shared_ptr<const TIniDocument> &document, const QString &path,
                                    bool merge, QString *error)
{
    // Files are found and drawn as the renderer finds and draws them when it renders this file.
    const TCompositionPlace place = TCompositionPlace::OfSettingsFile(FDirector.GetExeDir(), path);
    TPictureLoad pictures(FDirector);
    TLoadedFile loaded = ReadBackground(*document, place, pictures);
    // Names generated for clashing cells spend numbers: the merge's undo gives them back.
    const TSideState before = SideStateOf(FComposition);
    if (!ReadCells(document, place, pictures, merge, loaded)) {
        FLoadCancelled = true;
        if (error)
            error->clear();
        return false;
    }
    FLoadNotice = pictures.Notice(QStringLiteral("読み込みました"));

    FPaths.SubPath.clear();
    FPaths.EditedFile = path;
    FPaths.BrowseDir = FPaths.ScenarioDir;
    if (merge)
        MergeLoaded(loaded, before, document);
    else
        ReplaceWithLoaded(loaded, document);
    FPaths.SettingsFile = path;
    return true;
}

std::shared_ptr<const TIniDocument> TCompositionFile::ReadDocument(const QString &path, QString *error)
{
    if (!TFileSystem::FileExists(path)) {
        if (error)
            *error = QStringLiteral("ファイルが見つかりません。");
        return nullptr;
    }
    std::shared_ptr<const TIniDocument> document = TEDDirector::ReadSettingsDocument(path, error);
    if (document && !FPaths.ExeDir.isEmpty())
        FDirector.SetExeDir(FPaths.ExeDir);
    return document;
}

// [init]: the background's file, picture and size (a size left open is the picture's, or the
// scene's without one), and the decoration.
TCompositionFile::TLoadedFile TCompositionFile::ReadBackground(const TIniDocument &document,
                                                               const TCompositionPlace &place, TPictureLoad &pictures)
{
    TLoadedFile loaded;
    const TImageInfoPtr init(TEDDirector::ReadInit(document));
    TCompositionBackground &background = loaded.Background;
    background.FileName = init->FileName;
    background.DirType = init->DirType;
    background.Color = init->Color;
    LoadBackgroundPicture(background, init->Layout, place, pictures);
    loaded.Decoration = CopyInfo(*init);
    return loaded;
}

// The background's picture, and a size the file leaves open (-1 in `layout`) as the picture's, or
// the scene's without one.
void TCompositionFile::LoadBackgroundPicture(TCompositionBackground &background, const TCellLayout &layout,
                                             const TCompositionPlace &place, TPictureLoad &pictures)
{
    background.HasPicture =
        !background.FileName.isEmpty() &&
        pictures.Load(place.BaseDir(), place.Resolve(background.FileName, background.DirType), background.Picture, 1);
    pictures.Done(true);
    if (!background.HasPicture)
        background.Picture = TBitmap();
    background.Width =
        layout.Width != -1 ? layout.Width : (background.HasPicture ? background.Picture.Width() : SceneWidth);
    background.Height =
        layout.Height != -1 ? layout.Height : (background.HasPicture ? background.Picture.Height() : SceneHeight);
}

TCompositionBackground TCompositionFile::ReloadBackground(const TComposition &composition,
                                                          const TCompositionPlace &place, TPictureLoad &pictures)
{
    const TImageInfoPtr init = InitSettings(composition);
    KeepOpenBackgroundSize(*init, composition.Background(), composition.InitSource());
    TCompositionBackground background = composition.Background();
    LoadBackgroundPicture(background, init->Layout, place, pictures);
    return background;
}

// Every section but [init], in file order, as a part; a name already taken (by the composition a
// merge joins, or by an earlier section) gets a generated one. False when Progress cancels.
bool TCompositionFile::ReadCells(const std::shared_ptr<const TIniDocument> &document, const TCompositionPlace &place,
                                 TPictureLoad &pictures, bool merge, TLoadedFile &loaded)
{
    // Names are compared through a hash: a file of many thousand sections must not cost their square.
    QSet<QString> taken;
    if (merge) {
        for (const QString &name : FComposition.Names())
            taken.insert(LowerLatin(name));
    }
    const QStringList sections = document->Sections();
    for (qsizetype done = 0; done < sections.size(); ++done) {
        if (Progress && !Progress(int(done), int(sections.size())))
            return false;
        const QString &section = sections[done];
        if (SameTextLatin(section, kInit))
            continue;
        std::unique_ptr<TCompositionPart> part = ReadCell(*document, section, place, pictures);
        QString folded = LowerLatin(section);
        while (taken.contains(folded)) {
            part->Info->SectionName = FComposition.NewPartName();
            folded = LowerLatin(part->Info->SectionName);
        }
        taken.insert(folded);
        part->Source = {document, section};
        part->Id = FComposition.NextId();
        loaded.Parts.emplace_back(FComposition.Count() + static_cast<int>(loaded.Parts.size()), std::move(part));
    }
    return true;
}

// One cell: its settings, its picture (a plain-colour stand-in of its size when the file gives
// none) through the editor's pipeline, and the sizes the file leaves open.
std::unique_ptr<TCompositionPart> TCompositionFile::ReadCell(const TIniDocument &document, const QString &section,
                                                             const TCompositionPlace &place, TPictureLoad &pictures)
{
    auto part = std::make_unique<TCompositionPart>();
    part->Info.reset(TEDDirector::ReadPart(document, section));
    LoadCellPicture(*part, place, pictures);
    return part;
}

std::unique_ptr<TCompositionPart> TCompositionFile::ReloadPart(const TCompositionPart &part,
                                                               const TCompositionPlace &place, TPictureLoad &pictures,
                                                               bool *loaded)
{
    auto fresh = std::make_unique<TCompositionPart>();
    fresh->Id = part.Id;
    fresh->Source = part.Source;
    fresh->Info = PartSettings(part);
    KeepOpenSizes(*fresh->Info, part);
    const bool picture = LoadCellPicture(*fresh, place, pictures);
    if (loaded)
        *loaded = picture;
    return fresh;
}

// A cell's picture from its settings as the file holds them (sizes before the turn, -1 when open).
bool TCompositionFile::LoadCellPicture(TCompositionPart &part, const TCompositionPlace &place, TPictureLoad &pictures)
{
    TImageInfo &info = *part.Info;
    const bool loaded = pictures.Load(place.BaseDir(), place.Resolve(info.FileName, info.DirType), part.Picture, 1);
    if (!loaded) {
        part.Picture = TBitmap();
        if (info.Layout.Width > 0 && info.Layout.Height > 0)
            pictures.Fill(info.Layout.Width, info.Layout.Height, info.Color, part.Picture);
    }
    pictures.Done();
    TEDDirector::ApplyPartEffects(info.AddRef(), part.Picture);
    // Sizes the file leaves open are the picture's as finally shown: after the clip and the turn,
    // as the renderer takes them.
    if (!part.Picture.Empty()) {
        if (info.Layout.Width == -1)
            info.Layout.Width = part.Picture.Width();
        if (info.Layout.Height == -1)
            info.Layout.Height = part.Picture.Height();
    }
    return loaded;
}

// The cells and the background join the composition being edited as one undo step; the other
// [init] keys stay those of its own file, or, for a composition no file was read for, come with the
// background from this one.
void TCompositionFile::MergeLoaded(TLoadedFile &loaded, const TSideState &before,
                                   const std::shared_ptr<const TIniDocument> &document)
{
    TSideState after = SideStateOf(FComposition);
    if (!after.InitSource.Document)
        after.InitSource = {document, kInit};
    auto *step = new QUndoCommand(QStringLiteral("設定ファイルの読み込み"));
    new TBackgroundCommand(FComposition, std::move(loaded.Background), QString(), step);
    new TDecorationCommand(FComposition, *loaded.Decoration, QString(), step);
    new TInsertPartsCommand(FComposition, std::move(loaded.Parts), QString(), step);
    new TSideStateCommand(FComposition, before, std::move(after), step);
    FComposition.UndoStack()->push(step);
}

// The file becomes the composition, with a history that starts clean.
void TCompositionFile::ReplaceWithLoaded(TLoadedFile &loaded, const std::shared_ptr<const TIniDocument> &document)
{
    if (BeforeReplace)
        BeforeReplace();
    FComposition.Reset();
    FComposition.SwapBackground(loaded.Background);
    FComposition.SetDecoration(*loaded.Decoration);
    for (auto &[index, part] : loaded.Parts)
        FComposition.InsertPart(index, std::move(part));
    FComposition.UndoStack()->clear();
    FComposition.SetInitSource({document, kInit});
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
    if (info->Turn == 1 || info->Turn == 2)
        std::swap(info->Layout.Width, info->Layout.Height);
    return info;
}

bool TCompositionFile::SaveSettingsFile(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = SettingsBytes(path, error);
    if (!bytes || !TFileSystem::WriteFileAtomic(path, *bytes, error))
        return false;
    FComposition.UndoStack()->setClean();
    FPaths.SettingsFile = path;
    return true;
}

std::optional<QByteArray> TCompositionFile::SettingsBytes(const QString &path, QString *error) const
{
    return Snapshot(path).Compose(error);
}

TSettingsSnapshot TCompositionFile::Snapshot(const QString &path, const QSet<TPartId> &leftOut) const
{
    TSettingsSnapshot snapshot;
    snapshot.Init = InitSettings(FComposition);
    snapshot.Init->DirDepth = SavedDirDepth(path, FPaths.ScenarioDir, FComposition.InitSource());
    KeepOpenBackgroundSize(*snapshot.Init, FComposition.Background(), FComposition.InitSource());
    snapshot.InitSource = FComposition.InitSource();
    snapshot.Parts.reserve(size_t(FComposition.Count()));
    snapshot.Sources.reserve(FComposition.Count());
    for (int i = 0; i < FComposition.Count(); ++i) {
        const TCompositionPart &part = FComposition.Part(i);
        if (leftOut.contains(part.Id))
            continue;
        TImageInfoPtr saved = PartSettings(part);
        KeepOpenSizes(*saved, part);
        snapshot.Parts.push_back(std::move(saved));
        snapshot.Sources.append(part.Source);
    }
    return snapshot;
}

std::optional<QByteArray> TSettingsSnapshot::Compose(QString *error) const
{
    // The director consumes one hold on every object it is given; the snapshot keeps its own.
    QList<TImageInfo *> parts;
    parts.reserve(qsizetype(Parts.size()));
    for (const TImageInfoPtr &part : Parts)
        parts.append(part->AddRef());
    return TEDDirector::ComposeSettings(Init->AddRef(), InitSource, parts, Sources, error);
}
