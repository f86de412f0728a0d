#pragma once
// Layerwright's toolbar and menu pictures and its program picture, drawn as SVG in the resources so
// that they stay sharp at every size and scale factor.

#include <QIcon>
#include <QString>

// The picture called name (":/icons/<name>.svg", e.g. "open", "undo", "layerwright"). Makes sure
// the resources of this library are registered, which a static library cannot do by itself.
QIcon ComposerIcon(const QString &name);
