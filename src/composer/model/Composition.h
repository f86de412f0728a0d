#pragma once
// The composition a view window edits: the ordered parts (entry 0 drawn first, at the bottom), the
// background and the whole-picture decoration, with the undo stack of every edit made to them.
// Windows show it and edit it only by pushing commands (CompositionCommands.h); the mutators below
// are the commands' hands and signal each change, so every view stays in step with one truth.
//
// Selection and the current part are view state shared by the windows: they change without undo.

#include "composer/model/LayerFlags.h"
#include "engine/EDDirector.h"
#include "engine/ImageInfo.h"
#include "pixels/Bitmap.h"
#include "pixels/Scene.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <cstdint>
#include <memory>
#include <vector>

// One part: its cell settings (one hold), its picture (effects applied; its Transparent flag follows
// the layout) and the section it was read from.
struct TCompositionPart {
    TPartId Id = 0;
    TImageInfoPtr Info;
    TBitmap Picture;
    TEDDirector::TSectionSource Source;

    const TCellLayout &Layout() const { return Info->Layout; }
    const QString &Name() const { return Info->SectionName; }
    // Where the part is drawn on the composition (empty when it draws nothing). Values from a file
    // can be anything; they are bounded far outside any scene so that the rectangle cannot wrap.
    QRect Bounds() const;
};

// New cell settings holding a copy of `source` (Assign), the caller their only holder.
TImageInfoPtr CopyInfo(const TImageInfo &source);

struct TCompositionBackground {
    QString FileName;         // as written in the settings; empty = none
    std::int8_t DirType = -1; // -1 = not written: none, or the renderer's default for a file
    int Width = SceneWidth;   // size of the composition area
    int Height = SceneHeight;
    TColorRef Color = kWhite;
    bool HasPicture = false;
    TBitmap Picture;
};

enum class TPartChange : std::uint8_t { Layout = 1, Picture = 2, Settings = 4, Name = 8 };

class TComposition : public QObject {
    Q_OBJECT
public:
    explicit TComposition(QObject *parent = nullptr);
    ~TComposition() override;

    int Count() const { return static_cast<int>(FParts.size()); }
    const TCompositionPart &Part(int index) const { return *FParts[static_cast<std::size_t>(index)]; }
    // -1 when absent.
    int IndexOf(TPartId id) const;
    const TCompositionPart *Find(TPartId id) const;
    // Index of the part of that name, Latin letter case ignored (as section names match); -1.
    int IndexOfName(const QString &name) const;
    QStringList Names() const;

    const TCompositionBackground &Background() const { return FBackground; }
    // The effect fields of the whole picture.
    const TImageInfo &Decoration() const { return *FDecoration; }
    // The [init] section the composition was read from.
    const TEDDirector::TSectionSource &InitSource() const { return FInitSource; }
    void SetInitSource(const TEDDirector::TSectionSource &source) { FInitSource = source; }

    QUndoStack *UndoStack() { return &FUndoStack; }
    const QUndoStack *UndoStack() const { return &FUndoStack; }

    // Selection: any number of parts; the current part is the one the fields show and edit.
    bool IsSelected(TPartId id) const { return FSelected.contains(id); }
    QList<TPartId> SelectedIds() const; // in list order
    TPartId Current() const { return FCurrent; }
    int CurrentIndex() const { return IndexOf(FCurrent); }
    void SetSelected(TPartId id, bool on);
    void ClearSelection();
    void SetCurrent(TPartId id);
    // The current part and the whole selection in one change (one signal); ids not in the
    // composition are left out.
    void SetSelection(TPartId current, const QList<TPartId> &selected);

    // Parts hidden in the view or locked against the mouse: editor state, never saved.
    TLayerFlags &Layers() { return FLayers; }
    const TLayerFlags &Layers() const { return FLayers; }
    bool IsHidden(TPartId id) const { return FLayers.IsHidden(id); }
    bool IsLocked(TPartId id) const { return FLayers.IsLocked(id); }

    // Generated names "パーツ名(n)": the counter and the names they avoid.
    QString NewPartName(const QStringList &alsoAvoid = {});
    int NameCounter = 0;
    QStringList UsedNames;

    TPartId NextId() { return ++FLastId; }

    // Mutators, for commands (and for filling a fresh composition without undo).
    void InsertPart(int index, std::unique_ptr<TCompositionPart> part);
    std::unique_ptr<TCompositionPart> TakePart(TPartId id);
    void MovePart(int from, int to);
    void SetLayout(TPartId id, const TCellLayout &layout);
    void SetSectionName(TPartId id, const QString &name);
    // Puts `part` in place of the part of the same id and returns the old one.
    std::unique_ptr<TCompositionPart> ReplacePart(std::unique_ptr<TCompositionPart> part);
    // Exchanges the background with `background`.
    void SwapBackground(TCompositionBackground &background);
    void SetDecoration(const TImageInfo &effects);
    // Everything back to a new composition; the undo history goes too.
    void Reset();

signals:
    void partInserted(TPartId id, int index);
    void partRemoved(TPartId id, int index, QRect bounds);
    void partMoved(TPartId id, int from, int to);
    // `oldBounds` is where the part was drawn before the change.
    void partChanged(TPartId id, TPartChange what, QRect oldBounds);
    void backgroundChanged();
    void decorationChanged();
    void selectionChanged();
    void compositionReset();

private:
    TCompositionPart *FindMutable(TPartId id);

    std::vector<std::unique_ptr<TCompositionPart>> FParts;
    TCompositionBackground FBackground;
    TImageInfoPtr FDecoration;
    TEDDirector::TSectionSource FInitSource;
    QSet<TPartId> FSelected;
    TPartId FCurrent = 0;
    TPartId FLastId = 0;
    TLayerFlags FLayers;
    QUndoStack FUndoStack;
};
