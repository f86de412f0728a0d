#pragma once
// The undoable edits of a composition. Each command keeps its own copies of what it restores
// (settings by Assign, pictures, whole parts it removed), never a pointer into the live list, and
// finds its parts again by id. The free functions at the end build and push them; windows call
// those and nothing else to change a composition.

#include "composer/model/Composition.h"

#include <QUndoCommand>

#include <memory>
#include <utility>
#include <vector>

// Merge ids: commands of one kind and one serial (a drag, a held key) become one undo step.
enum class TMergeKind : int { None = -1, Drag = 1, Nudge = 2, Fields = 3 };

struct TLayoutChange {
    TPartId Id = 0;
    TCellLayout Before;
    TCellLayout After;
};

class TLayoutsCommand : public QUndoCommand {
public:
    TLayoutsCommand(TComposition &composition, QList<TLayoutChange> changes, const QString &text,
                    TMergeKind kind = TMergeKind::None, int serial = 0);
    void redo() override;
    void undo() override;
    int id() const override { return static_cast<int>(FKind); }
    bool mergeWith(const QUndoCommand *other) override;
    bool IsDrag(int serial) const { return FKind == TMergeKind::Drag && FSerial == serial; }
    // The next undo also takes the command off the stack (a drag cancelled while it runs).
    void DropOnUndo() { FDropOnUndo = true; }

private:
    TComposition &FComposition;
    QList<TLayoutChange> FChanges;
    TMergeKind FKind;
    int FSerial;
    bool FDropOnUndo = false;
};

// Inserts parts (each at its index, in the order given); undo takes them out again.
class TInsertPartsCommand : public QUndoCommand {
public:
    TInsertPartsCommand(TComposition &composition, std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> parts,
                        const QString &text, QUndoCommand *parent = nullptr);
    void redo() override;
    void undo() override;

private:
    TComposition &FComposition;
    std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> FParts; // held while not in the list
    QList<TPartId> FIds;
};

// Removes parts; undo puts each back at its index.
class TRemovePartsCommand : public QUndoCommand {
public:
    TRemovePartsCommand(TComposition &composition, QList<TPartId> ids, const QString &text,
                        QUndoCommand *parent = nullptr);
    void redo() override;
    void undo() override;

private:
    TComposition &FComposition;
    QList<TPartId> FIds;
    std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> FRemoved; // ascending index
};

// Puts another part (same id) in place of one; undo and redo swap them.
class TReplacePartCommand : public QUndoCommand {
public:
    TReplacePartCommand(TComposition &composition, std::unique_ptr<TCompositionPart> part, const QString &text,
                        QUndoCommand *parent = nullptr);
    void redo() override { Swap(); }
    void undo() override { Swap(); }

private:
    void Swap();
    TComposition &FComposition;
    std::unique_ptr<TCompositionPart> FOther;
};

class TMovePartCommand : public QUndoCommand {
public:
    TMovePartCommand(TComposition &composition, int from, int to, const QString &text);
    void redo() override { FComposition.MovePart(FFrom, FTo); }
    void undo() override { FComposition.MovePart(FTo, FFrom); }

private:
    TComposition &FComposition;
    int FFrom;
    int FTo;
};

class TRenamePartCommand : public QUndoCommand {
public:
    TRenamePartCommand(TComposition &composition, TPartId id, const QString &name);
    void redo() override { FComposition.SetSectionName(FId, FAfter); }
    void undo() override { FComposition.SetSectionName(FId, FBefore); }

private:
    TComposition &FComposition;
    TPartId FId;
    QString FBefore;
    QString FAfter;
};

class TBackgroundCommand : public QUndoCommand {
public:
    TBackgroundCommand(TComposition &composition, TCompositionBackground background, const QString &text,
                       QUndoCommand *parent = nullptr);
    void redo() override { FComposition.SwapBackground(FOther); }
    void undo() override { FComposition.SwapBackground(FOther); }

private:
    TComposition &FComposition;
    TCompositionBackground FOther;
};

class TDecorationCommand : public QUndoCommand {
public:
    TDecorationCommand(TComposition &composition, const TImageInfo &effects, const QString &text,
                       QUndoCommand *parent = nullptr);
    void redo() override { FComposition.SetDecoration(*FAfter); }
    void undo() override { FComposition.SetDecoration(*FBefore); }

private:
    TComposition &FComposition;
    TImageInfoPtr FBefore;
    TImageInfoPtr FAfter;
};

// The edits, as the windows ask for them.
namespace CompositionEdit {

// A new part made from settings (one hold, consumed) and a picture: appended, or, when a part of
// that name exists (Latin letter case ignored), put in its place keeping its layout and taking the
// new name's spelling. Returns the id of the part added or replaced.
TPartId AddPart(TComposition &composition, TImageInfoPtr info, TBitmap picture,
                TEDDirector::TSectionSource source = {});
// One undo step however many parts; parts not in the list are skipped.
void DeleteParts(TComposition &composition, const QList<TPartId> &ids);
// New layouts for parts; unchanged ones are left out, and nothing is pushed when none changes.
void SetLayouts(TComposition &composition, const QList<std::pair<TPartId, TCellLayout>> &layouts, const QString &text,
                TMergeKind kind = TMergeKind::None, int serial = 0);
// Takes back the last step when it is the mouse drag of that serial, leaving no step behind.
void DropDrag(TComposition &composition, int serial);
// Exchanges the part at `index` with its neighbour `index + step` (step -1 up, +1 down).
bool MovePart(TComposition &composition, int index, int step);
// Moves the parts (in their list order, kept together) into the gap before the part at `gap`
// (Count(): after the last), as the same moves as MovePart, in one undo step.
bool MoveParts(TComposition &composition, const QList<TPartId> &ids, int gap);
void RenamePart(TComposition &composition, TPartId id, const QString &name);
void SetBackground(TComposition &composition, TCompositionBackground background, const QString &text);
void SetBackgroundSize(TComposition &composition, int width, int height);
void SetBackgroundColor(TComposition &composition, TColorRef color);
// A picture, or none, with the file it came from.
void SetBackgroundPicture(TComposition &composition, std::int8_t dirType, const QString &fileName,
                          const TBitmap *picture);
// The effect fields of `effects` (noise, filters, colour map, mask, turn, flip, mirror); the rest of
// the decoration, [init] alpha among it, is not an effect the author sets here and stays.
void SetDecoration(TComposition &composition, const TImageInfo &effects);

} // namespace CompositionEdit
