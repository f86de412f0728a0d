#pragma once
// Clearing a composition as one undoable step, and the state beside the parts that edits change:
// the generated-name counter with the names it avoids, and the [init] section the composition was
// read from. A clear resets the naming and keeps the [init] section; a paste, a merge or a
// replacement that spends name numbers records that state with its commands, so that undo gives
// back the composition and its naming exactly as they were.

#include "composer/model/Composition.h"

#include <QUndoCommand>

struct TSideState {
    int NameCounter = 0;
    QStringList UsedNames;
    TEDDirector::TSectionSource InitSource;
};

TSideState SideStateOf(const TComposition &composition);

// Sets `after` on redo and `before` on undo.
class TSideStateCommand : public QUndoCommand {
public:
    TSideStateCommand(TComposition &composition, TSideState before, TSideState after, QUndoCommand *parent = nullptr);
    void redo() override { Apply(FAfter); }
    void undo() override { Apply(FBefore); }

private:
    void Apply(const TSideState &state);
    TComposition &FComposition;
    TSideState FBefore;
    TSideState FAfter;
};

namespace CompositionEdit {

// Every part, the background (its size stays: the author's setting, not the file's), the
// decoration and the naming back to a new composition's, as one undo step. The [init] section
// stays, so that a save of the file keeps the keys no edit touched.
void Clear(TComposition &composition);
// Pushes a step that takes the side state from `before` to what it is now; nothing when equal.
void RecordSideState(TComposition &composition, const TSideState &before);

} // namespace CompositionEdit
