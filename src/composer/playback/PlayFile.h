#pragma once
// layerwright-play's one task: load a file with the renderer and show it in the scene window. A
// file that cannot be shown leaves its reason in the window, in the author's words.

#include <QString>

class TImageDirector;
class TSceneWindow;

// False when the file could not be shown; `detail` then gets the renderer's own reason (for the
// standard error), the window the one the author reads.
bool PlayFile(TImageDirector &director, TSceneWindow &window, const QString &file, QString *detail = nullptr);
