/*
 * Builds the undo steps that clear a composition and that record its naming state. SideStateOf
 * takes a snapshot of the name counter, the used names and the [init] source, and
 * TSideStateCommand moves the composition between two such snapshots. Clear hangs the removal,
 * background, decoration and side-state commands under one parent, so one undo restores all of
 * them together. RecordSideState compares a snapshot taken before an edit with the state after it.
 */
#include "composer/model/ClearCommands.h"

#include "composer/model/CompositionCommands.h"

namespace {

bool SameState(const TSideState &a, const TSideState &b)
{
    // The [init] source is compared by its Document and Section fields, one by one.
    return a.NameCounter == b.NameCounter && a.UsedNames == b.UsedNames &&
           a.InitSource.Document == b.InitSource.Document && a.InitSource.Section == b.InitSource.Section;
}

} // namespace

TSideState SideStateOf(const TComposition &composition)
{
    return {composition.NameCounter, composition.UsedNames, composition.InitSource()};
}

TSideStateCommand::TSideStateCommand(TComposition &composition, TSideState before, TSideState after,
                                     QUndoCommand *parent)
    : QUndoCommand(parent), FComposition(composition), FBefore(std::move(before)), FAfter(std::move(after))
{
}

void TSideStateCommand::Apply(const TSideState &state)
{
    FComposition.NameCounter = state.NameCounter;
    FComposition.UsedNames = state.UsedNames;
    FComposition.SetInitSource(state.InitSource);
}

namespace CompositionEdit {

void Clear(TComposition &composition)
{
    auto *clear = new QUndoCommand(QStringLiteral("クリア"));
    QList<TPartId> ids;
    // The ids are gathered before anything is pushed; the removal command takes them all when the
    // parent is pushed.
    for (int i = 0; i < composition.Count(); ++i)
        ids.append(composition.Part(i).Id);
    new TRemovePartsCommand(composition, ids, QString(), clear);
    TCompositionBackground fresh;
    fresh.Width = composition.Background().Width;
    fresh.Height = composition.Background().Height;
    new TBackgroundCommand(composition, std::move(fresh), QString(), clear);
    // A freshly created info serves as the decoration with no effects.
    const TImageInfoPtr noEffects(TImageInfo::Create());
    new TDecorationCommand(composition, *noEffects, QString(), clear);
    // Save still writes the file the composition came from: its [init] keys that no edit touches
    // (comment, smooth, clip, animation) stay.
    TSideState cleared;
    cleared.InitSource = composition.InitSource();
    // The before state is taken now, before the push runs any child, so undo restores the naming
    // the composition had.
    new TSideStateCommand(composition, SideStateOf(composition), std::move(cleared), clear);
    // Pushing runs each child's redo in the order the children were created: removal, background,
    // decoration, naming.
    composition.UndoStack()->push(clear);
}

void RecordSideState(TComposition &composition, const TSideState &before)
{
    TSideState now = SideStateOf(composition);
    // An edit that spent no names pushes nothing, so the history gains no empty step.
    if (!SameState(before, now))
        composition.UndoStack()->push(new TSideStateCommand(composition, before, std::move(now)));
}

} // namespace CompositionEdit
