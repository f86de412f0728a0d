#pragma once
// Which parts the author has hidden in the view or locked against the mouse. Editor state only,
// like the selection: no command changes it, no file holds it and no save or rendering of the
// composition reads it. Ids of parts taken out stay, so an undo brings a part back as it was.

#include <QObject>
#include <QSet>

using TPartId = quint64;

class TLayerFlags : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsHidden(TPartId id) const { return FHidden.contains(id); }
    bool IsLocked(TPartId id) const { return FLocked.contains(id); }
    // The hidden parts, for whatever draws or measures against the visible ones.
    const QSet<TPartId> &Hidden() const { return FHidden; }
    const QSet<TPartId> &Locked() const { return FLocked; }

    void SetHidden(TPartId id, bool on);
    void SetLocked(TPartId id, bool on);
    // Every part shown and free again.
    void Clear();

signals:
    void hiddenChanged(TPartId id, bool hidden);
    void lockedChanged(TPartId id, bool locked);

private:
    QSet<TPartId> FHidden;
    QSet<TPartId> FLocked;
};
