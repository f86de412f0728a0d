/*
 * Implements the undo commands over a composition and the CompositionEdit helpers that build and
 * push them. Each command keeps what it needs to go both ways: layout commands keep a Before and
 * After pair for each part, insert and remove commands own the parts that are out of the
 * composition, and replace and background commands hold the other value and swap it in. The
 * helpers check their input against the composition first and push nothing when nothing would
 * change. Pushing runs redo at once, so a helper's change is visible when it returns.
 */
#include "composer/model/CompositionCommands.h"

#include "composer/model/ClearCommands.h"

#include <algorithm>

TLayoutsCommand::TLayoutsCommand(TComposition &composition, QList<TLayoutChange> changes, const QString &text,
                                 TMergeKind kind, int serial)
    : QUndoCommand(text), FComposition(composition), FChanges(std::move(changes)), FKind(kind), FSerial(serial)
{
}

void TLayoutsCommand::redo()
{
    // Each part appears once in FChanges, so the order only decides the order of the signals.
    for (const TLayoutChange &change : std::as_const(FChanges))
        FComposition.SetLayout(change.Id, change.After);
}

void TLayoutsCommand::undo()
{
    // Undo walks backwards, the mirror of redo.
    for (auto it = FChanges.crbegin(); it != FChanges.crend(); ++it)
        FComposition.SetLayout(it->Id, it->Before);
    // The stack deletes a command that is obsolete after its undo.
    if (FDropOnUndo)
        setObsolete(true);
}

bool TLayoutsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const TLayoutsCommand *>(other);
    // Steps marked None never merge; others merge only with the same kind and serial. Example: a
    // drag moving part A from (0,0) to (5,0), then to (9,0), becomes one step from (0,0) to (9,0).
    if (FKind == TMergeKind::None || next->FKind != FKind || next->FSerial != FSerial)
        return false;
    // The earliest Before of each part stays, the latest After wins.
    for (const TLayoutChange &change : next->FChanges) {
        const auto same = [&](const TLayoutChange &c) { return c.Id == change.Id; };
        const auto it = std::find_if(FChanges.begin(), FChanges.end(), same);
        if (it == FChanges.end())
            FChanges.append(change);
        else
            it->After = change.After;
    }
    return true;
}

TInsertPartsCommand::TInsertPartsCommand(TComposition &composition,
                                         std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> parts,
                                         const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), FComposition(composition), FParts(std::move(parts))
{
    // The ids are kept apart because the parts leave FParts during redo.
    for (const auto &entry : FParts)
        FIds.append(entry.second->Id);
}

void TInsertPartsCommand::redo()
{
    // Each index is applied in turn, so it is the part's position once the parts before it are in.
    // Until undo, the entries hold empty pointers.
    for (auto &entry : FParts)
        FComposition.InsertPart(entry.first, std::move(entry.second));
}

void TInsertPartsCommand::undo()
{
    // Taking the parts back in reverse puts each one into its own slot, ready for the next redo.
    for (qsizetype i = FIds.size() - 1; i >= 0; --i)
        FParts[static_cast<std::size_t>(i)].second = FComposition.TakePart(FIds[i]);
}

TRemovePartsCommand::TRemovePartsCommand(TComposition &composition, QList<TPartId> ids, const QString &text,
                                         QUndoCommand *parent)
    : QUndoCommand(text, parent), FComposition(composition), FIds(std::move(ids))
{
}

void TRemovePartsCommand::redo()
{
    QList<std::pair<int, TPartId>> byIndex;
    QSet<TPartId> seen;
    for (TPartId id : std::as_const(FIds)) {
        const int index = FComposition.IndexOf(id);
        // Ids that are missing or repeated are skipped, so each part is taken once.
        if (index >= 0 && !seen.contains(id)) {
            seen.insert(id);
            byIndex.append({index, id});
        }
    }
    // Example: ids at indexes 5, 1 and 3 are sorted to 1, 3, 5 and taken at 5, 3, 1, and each
    // index recorded is still correct when taken.
    std::sort(byIndex.begin(), byIndex.end());
    FRemoved.clear();
    FRemoved.resize(static_cast<std::size_t>(byIndex.size()));
    // From the last to the first, so that the indexes kept are those to restore in ascending order.
    for (qsizetype i = byIndex.size() - 1; i >= 0; --i)
        FRemoved[static_cast<std::size_t>(i)] = {byIndex[i].first, FComposition.TakePart(byIndex[i].second)};
}

void TRemovePartsCommand::undo()
{
    // Inserting in ascending order at the recorded indexes rebuilds the original positions
    // exactly.
    for (auto &entry : FRemoved)
        FComposition.InsertPart(entry.first, std::move(entry.second));
    FRemoved.clear();
}

TReplacePartCommand::TReplacePartCommand(TComposition &composition, std::unique_ptr<TCompositionPart> part,
                                         const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), FComposition(composition), FOther(std::move(part))
{
}

void TReplacePartCommand::Swap()
{
    // The same call serves redo and undo: each swap hands back the part the other call needs.
    FOther = FComposition.ReplacePart(std::move(FOther));
}

TMovePartCommand::TMovePartCommand(TComposition &composition, int from, int to, const QString &text)
    : QUndoCommand(text), FComposition(composition), FFrom(from), FTo(to)
{
}

TRenamePartCommand::TRenamePartCommand(TComposition &composition, TPartId id, const QString &name)
    : QUndoCommand(QStringLiteral("名前の変更")), FComposition(composition), FId(id),
      FBefore(composition.Find(id) ? composition.Find(id)->Name() : QString()), FAfter(name)
{
}

TBackgroundCommand::TBackgroundCommand(TComposition &composition, TCompositionBackground background,
                                       const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), FComposition(composition), FOther(std::move(background))
{
}

TDecorationCommand::TDecorationCommand(TComposition &composition, const TImageInfo &effects, const QString &text,
                                       QUndoCommand *parent)
    : QUndoCommand(text, parent), FComposition(composition), FBefore(CopyInfo(composition.Decoration())),
      FAfter(CopyInfo(effects))
{
}

namespace CompositionEdit {

TPartId AddPart(TComposition &composition, TImageInfoPtr info, TBitmap picture, TEDDirector::TSectionSource source)
{
    auto part = std::make_unique<TCompositionPart>();
    part->Picture = std::move(picture);
    // The top-left pixel becomes the transparent colour.
    part->Picture.SetTransparentColor(part->Picture.Pixel(0, 0));
    part->Source = std::move(source);
    // A part whose name matches an existing one, ignoring Latin letter case, replaces that part
    // instead of being added.
    const int existing = composition.IndexOfName(info->SectionName);
    if (existing < 0) {
        part->Id = composition.NextId();
        part->Info = std::move(info);
        const TPartId id = part->Id;
        std::vector<std::pair<int, std::unique_ptr<TCompositionPart>>> parts;
        // A new part goes to the end of the list, on top of the drawing.
        parts.emplace_back(composition.Count(), std::move(part));
        composition.UndoStack()->push(
            new TInsertPartsCommand(composition, std::move(parts), QStringLiteral("パーツの追加")));
        return id;
    }
    const TCompositionPart &old = composition.Part(existing);
    // The replacement takes the old part's layout and id, so it stays where the old one was.
    info->Layout = old.Layout();
    part->Id = old.Id;
    // The replacement is written from the replaced part's section, so that only the keys the
    // editor writes change.
    if (!part->Source.Document)
        part->Source = old.Source;
    part->Info = std::move(info);
    const TPartId id = part->Id;
    auto *step = new QUndoCommand(QStringLiteral("パーツの置き換え"));
    const QString name = part->Name();
    new TReplacePartCommand(composition, std::move(part), QString(), step);
    // A name with the generated names' prefix is recorded as used and the counter advances, inside
    // the same step, so that undo restores the naming too.
    if (name.startsWith(QStringLiteral("パーツ"))) {
        const TSideState before = SideStateOf(composition);
        TSideState after = before;
        after.UsedNames.append(name);
        ++after.NameCounter;
        new TSideStateCommand(composition, before, std::move(after), step);
    }
    composition.UndoStack()->push(step);
    return id;
}

void DeleteParts(TComposition &composition, const QList<TPartId> &ids)
{
    QList<TPartId> present;
    // Missing ids are dropped; with none left, nothing is pushed.
    for (TPartId id : ids) {
        if (composition.IndexOf(id) >= 0)
            present.append(id);
    }
    if (!present.isEmpty())
        composition.UndoStack()->push(new TRemovePartsCommand(composition, present, QStringLiteral("パーツの削除")));
}

void SetLayouts(TComposition &composition, const QList<std::pair<TPartId, TCellLayout>> &layouts, const QString &text,
                TMergeKind kind, int serial)
{
    // One change per part, the last layout given for it winning, so that merging stays exact.
    QList<TLayoutChange> changes;
    for (const auto &[id, layout] : layouts) {
        const TCompositionPart *part = composition.Find(id);
        if (!part)
            continue;
        const auto same = [id = id](const TLayoutChange &c) { return c.Id == id; };
        // A later layout for the same part replaces an earlier one. Example: A to L1 then A to L2
        // gives one change from A's current layout to L2, and none at all when L2 equals that
        // layout.
        changes.removeIf(same);
        if (!(part->Layout() == layout))
            changes.append({id, part->Layout(), layout});
    }
    if (!changes.isEmpty())
        composition.UndoStack()->push(new TLayoutsCommand(composition, std::move(changes), text, kind, serial));
}

void DropDrag(TComposition &composition, int serial)
{
    QUndoStack *stack = composition.UndoStack();
    // Index 0 means nothing can be undone, so there is no drag step to drop.
    if (stack->index() == 0)
        return;
    // Only the drag's own step, which is the last one: nothing else is pushed while the mouse drags.
    auto *last = dynamic_cast<TLayoutsCommand *>(const_cast<QUndoCommand *>(stack->command(stack->index() - 1)));
    if (!last || !last->IsDrag(serial))
        return;
    last->DropOnUndo();
    // The undo restores the Before layouts, and the step, now obsolete, is removed from the
    // history.
    stack->undo();
}

bool MovePart(TComposition &composition, int index, int step)
{
    const int to = index + step;
    // Example: step +1 moves a part one place up; the top part cannot move up and false is
    // returned.
    if (index < 0 || index >= composition.Count() || to < 0 || to >= composition.Count())
        return false;
    composition.UndoStack()->push(new TMovePartCommand(composition, index, to, QStringLiteral("順序の変更")));
    return true;
}

bool MoveParts(TComposition &composition, const QList<TPartId> &ids, int gap)
{
    QList<TPartId> order, before, moved, after;
    for (int i = 0; i < composition.Count(); ++i) {
        const TPartId id = composition.Part(i).Id;
        order.append(id);
        (ids.contains(id) ? moved : i < gap ? before : after).append(id);
    }
    const QList<TPartId> wanted = before + moved + after;
    QList<std::pair<int, int>> steps;
    for (int i = 0; i < wanted.size(); ++i) {
        // The steps are planned on a copy of the order, replaying exactly what the commands will
        // do. Example: with A B C D, D moved and a gap of 1, the wanted order is A D B C, which
        // needs the single step from 3 to 1.
        const int from = static_cast<int>(order.indexOf(wanted[i]));
        if (from != i) {
            order.move(from, i);
            steps.append({from, i});
        }
    }
    if (steps.isEmpty())
        return false;
    const QString text = QStringLiteral("順序の変更");
    QUndoStack *stack = composition.UndoStack();
    // A macro is used only for several steps, so one undo reverts the whole move.
    if (steps.size() > 1)
        stack->beginMacro(text);
    for (const auto &[from, to] : std::as_const(steps))
        stack->push(new TMovePartCommand(composition, from, to, text));
    if (steps.size() > 1)
        stack->endMacro();
    return true;
}

void RenamePart(TComposition &composition, TPartId id, const QString &name)
{
    const TCompositionPart *part = composition.Find(id);
    // Only presence and a real difference are checked before pushing.
    if (part && part->Name() != name)
        composition.UndoStack()->push(new TRenamePartCommand(composition, id, name));
}

void SetBackground(TComposition &composition, TCompositionBackground background, const QString &text)
{
    composition.UndoStack()->push(new TBackgroundCommand(composition, std::move(background), text));
}

namespace {

TCompositionBackground CopyBackground(const TComposition &composition)
{
    // Returns a full copy, picture included, for the setters to change.
    return composition.Background();
}

} // namespace

void SetBackgroundSize(TComposition &composition, int width, int height)
{
    const TCompositionBackground &current = composition.Background();
    // An unchanged size pushes no step.
    if (current.Width == width && current.Height == height)
        return;
    TCompositionBackground next = CopyBackground(composition);
    next.Width = width;
    next.Height = height;
    SetBackground(composition, std::move(next), QStringLiteral("背景サイズ"));
}

void SetBackgroundColor(TComposition &composition, TColorRef color)
{
    if (composition.Background().Color == color)
        return;
    TCompositionBackground next = CopyBackground(composition);
    next.Color = color;
    SetBackground(composition, std::move(next), QStringLiteral("背景色"));
}

void SetBackgroundPicture(TComposition &composition, std::int8_t dirType, const QString &fileName,
                          const TBitmap *picture)
{
    TCompositionBackground next = CopyBackground(composition);
    next.DirType = dirType;
    next.FileName = fileName;
    // A null picture gives an empty bitmap and HasPicture false. This setter always pushes, even
    // when nothing changes.
    next.HasPicture = picture != nullptr;
    next.Picture = picture ? *picture : TBitmap();
    SetBackground(composition, std::move(next),
                  picture || !fileName.isEmpty() ? QStringLiteral("背景画像") : QStringLiteral("背景のクリア"));
}

void SetDecoration(TComposition &composition, const TImageInfo &effects)
{
    // Only the effect fields listed below are taken from `effects`; all others keep the current
    // decoration's values.
    const TImageInfoPtr next = CopyInfo(composition.Decoration());
    next->NoiseType = effects.NoiseType;
    next->NoisePoint = effects.NoisePoint;
    next->Filter = effects.Filter;
    next->Mask = effects.Mask;
    next->ColorMap = effects.ColorMap;
    next->ColorExchange = effects.ColorExchange;
    next->Turn = effects.Turn;
    next->Flip = effects.Flip;
    next->Mirror = effects.Mirror;
    composition.UndoStack()->push(new TDecorationCommand(composition, *next, QStringLiteral("画像の修飾")));
}

} // namespace CompositionEdit
