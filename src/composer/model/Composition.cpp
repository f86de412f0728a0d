/*
 * Holds a composition's parts as owned pointers in draw order, together with its background, its
 * decoration, its selection and its undo stack. Parts are found by id or by name through linear
 * scans. Each mutator changes the state and then emits one signal that describes the change,
 * passing the old bounds where the area drawn before matters; commands call the mutators and views
 * follow the signals. The selection and the current id hold only ids of present parts, because the
 * setters drop unknown ids and TakePart drops the id it removes.
 */
#include "composer/model/Composition.h"

#include "textfile/LatinText.h"

#include <QSignalBlocker>

#include <algorithm>

TImageInfoPtr CopyInfo(const TImageInfo &source)
{
    TImageInfoPtr copy(TImageInfo::Create());
    copy->Assign(source);
    return copy;
}

QRect TCompositionPart::Bounds() const
{
    // 1 << 28 is 268435456, so X plus Width stays at most 2^29, far below the int limit, and right
    // and bottom cannot overflow.
    constexpr int limit = 1 << 28;
    const TCellLayout &l = Info->Layout;
    // A negative size is held at -1, which keeps the rectangle empty.
    return QRect(std::clamp(l.X, -limit, limit), std::clamp(l.Y, -limit, limit), std::clamp(l.Width, -1, limit),
                 std::clamp(l.Height, -1, limit));
}

TComposition::TComposition(QObject *parent) : QObject(parent), FDecoration(TImageInfo::Create())
{
}

TComposition::~TComposition()
{
    // Commands own removed parts; they go before the parts they may refer to by id. A composition
    // being destroyed tells no one: its followers may be going too.
    const QSignalBlocker quiet(&FUndoStack);
    FUndoStack.clear();
}

int TComposition::IndexOf(TPartId id) const
{
    // A linear scan, so each lookup by id costs time in proportion to the part count.
    for (std::size_t i = 0; i < FParts.size(); ++i) {
        if (FParts[i]->Id == id)
            return static_cast<int>(i);
    }
    return -1;
}

const TCompositionPart *TComposition::Find(TPartId id) const
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : FParts[static_cast<std::size_t>(index)].get();
}

TCompositionPart *TComposition::FindMutable(TPartId id)
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : FParts[static_cast<std::size_t>(index)].get();
}

int TComposition::IndexOfName(const QString &name) const
{
    for (std::size_t i = 0; i < FParts.size(); ++i) {
        // The first part that matches wins; names differing only in Latin letter case count as the
        // same.
        if (SameTextLatin(FParts[i]->Name(), name))
            return static_cast<int>(i);
    }
    return -1;
}

QStringList TComposition::Names() const
{
    QStringList names;
    for (const auto &part : FParts)
        names.append(part->Name());
    return names;
}

QList<TPartId> TComposition::SelectedIds() const
{
    QList<TPartId> ids;
    for (const auto &part : FParts) {
        // The parts are walked rather than the set, so the ids come out in list order.
        if (FSelected.contains(part->Id))
            ids.append(part->Id);
    }
    return ids;
}

void TComposition::SetSelected(TPartId id, bool on)
{
    // An unknown id, or a state that is already as asked, emits nothing.
    if (IndexOf(id) < 0 || FSelected.contains(id) == on)
        return;
    if (on)
        FSelected.insert(id);
    else
        FSelected.remove(id);
    emit selectionChanged();
}

void TComposition::ClearSelection()
{
    if (FSelected.isEmpty())
        return;
    FSelected.clear();
    emit selectionChanged();
}

void TComposition::SetCurrent(TPartId id)
{
    // An id not in the composition clears the current part, since 0 is never given as a part id.
    if (IndexOf(id) < 0)
        id = 0;
    if (FCurrent == id)
        return;
    FCurrent = id;
    emit selectionChanged();
}

void TComposition::SetSelection(TPartId current, const QList<TPartId> &selected)
{
    if (IndexOf(current) < 0)
        current = 0;
    QSet<TPartId> wanted;
    for (const TPartId id : selected) {
        if (IndexOf(id) >= 0)
            wanted.insert(id);
    }
    // Nothing changes and nothing is emitted when both already match, so a repeated call does not
    // refresh the views.
    if (current == FCurrent && wanted == FSelected)
        return;
    FCurrent = current;
    FSelected = std::move(wanted);
    emit selectionChanged();
}

QString TComposition::NewPartName(const QStringList &alsoAvoid)
{
    // Only UsedNames and `alsoAvoid` are checked, not the names of the parts present.
    const auto taken = [&](const QString &name) {
        const auto same = [&](const QString &other) { return SameTextLatin(other, name); };
        return std::any_of(UsedNames.cbegin(), UsedNames.cend(), same) ||
               std::any_of(alsoAvoid.cbegin(), alsoAvoid.cend(), same);
    };
    QString candidate;
    do {
        candidate = QStringLiteral("パーツ名(") + QString::number(NameCounter) + QLatin1Char(')');
        // The counter advances on every try. Example: at 3 with number 3 taken, number 3 is tried,
        // then number 4 is returned, and the counter ends at 5. The returned name is not added to
        // UsedNames.
        ++NameCounter;
    } while (taken(candidate));
    return candidate;
}

void TComposition::InsertPart(int index, std::unique_ptr<TCompositionPart> part)
{
    // Preconditions: a part is given, its id is not 0, and no part already has that id.
    Q_ASSERT(part && part->Id != 0 && IndexOf(part->Id) < 0);
    // Out-of-range indexes are pulled in, so a large index appends the part on top.
    index = std::clamp(index, 0, Count());
    part->Picture.SetTransparent(part->Layout().Transparent);
    const TPartId id = part->Id;
    FParts.insert(FParts.begin() + index, std::move(part));
    emit partInserted(id, index);
}

std::unique_ptr<TCompositionPart> TComposition::TakePart(TPartId id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TCompositionPart> part = std::move(FParts[static_cast<std::size_t>(index)]);
    FParts.erase(FParts.begin() + index);
    // The single | runs the removal from the set even when the part is also the current one.
    const bool selectionChanges = FSelected.remove(id) | (FCurrent == id);
    if (FCurrent == id)
        FCurrent = 0;
    // partRemoved comes first, with the bounds of the part that has gone, then selectionChanged if
    // needed.
    emit partRemoved(id, index, part->Bounds());
    if (selectionChanges)
        emit selectionChanged();
    return part;
}

void TComposition::MovePart(int from, int to)
{
    // Bad or equal indexes are ignored. `to` is the part's index after the move: with four parts,
    // 0 to 3 puts the bottom part on top.
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    std::unique_ptr<TCompositionPart> part = std::move(FParts[static_cast<std::size_t>(from)]);
    FParts.erase(FParts.begin() + from);
    const TPartId id = part->Id;
    FParts.insert(FParts.begin() + to, std::move(part));
    emit partMoved(id, from, to);
}

void TComposition::SetLayout(TPartId id, const TCellLayout &layout)
{
    TCompositionPart *part = FindMutable(id);
    // An equal layout emits nothing, so commands that reapply a layout cause no redraw.
    if (!part || part->Info->Layout == layout)
        return;
    // The old bounds are captured before the change so the views can repaint where the part was.
    const QRect old = part->Bounds();
    part->Info->Layout = layout;
    part->Picture.SetTransparent(layout.Transparent);
    emit partChanged(id, TPartChange::Layout, old);
}

void TComposition::SetSectionName(TPartId id, const QString &name)
{
    TCompositionPart *part = FindMutable(id);
    if (!part || part->Info->SectionName == name)
        return;
    part->Info->SectionName = name;
    // A rename does not move the part, so the current bounds serve as the old ones.
    emit partChanged(id, TPartChange::Name, part->Bounds());
}

std::unique_ptr<TCompositionPart> TComposition::ReplacePart(std::unique_ptr<TCompositionPart> part)
{
    TCompositionPart *current = FindMutable(part->Id);
    // Without a part of that id, the given part goes back to the caller unchanged.
    if (!current)
        return part;
    const int index = IndexOf(part->Id);
    const QRect old = current->Bounds();
    part->Picture.SetTransparent(part->Layout().Transparent);
    // After the swap, `part` holds the old part, which is returned so a command can swap it back.
    std::swap(FParts[static_cast<std::size_t>(index)], part);
    emit partChanged(FParts[static_cast<std::size_t>(index)]->Id, TPartChange::Picture, old);
    return part;
}

void TComposition::SwapBackground(TCompositionBackground &background)
{
    // The caller receives the old background, which lets a command toggle between the two.
    std::swap(FBackground, background);
    emit backgroundChanged();
}

void TComposition::SetDecoration(const TImageInfo &effects)
{
    // Emits even when the effects are unchanged.
    FDecoration->Assign(effects);
    emit decorationChanged();
}

void TComposition::Reset()
{
    // The undo stack is cleared first, so the commands that own removed parts go before the parts
    // are cleared.
    FUndoStack.clear();
    FParts.clear();
    FSelected.clear();
    FLayers.Clear();
    FCurrent = 0;
    // The background size stays: it is the author's setting, not the file's.
    TCompositionBackground fresh;
    fresh.Width = FBackground.Width;
    fresh.Height = FBackground.Height;
    std::swap(FBackground, fresh);
    FDecoration.reset(TImageInfo::Create());
    FInitSource = {};
    // FLastId is not reset, so part ids stay unique across resets.
    NameCounter = 0;
    UsedNames.clear();
    emit compositionReset();
}
