#pragma once
// Path resolution by dirtype: how a file named in a settings file becomes a full logical path.

#include "engine/DirInf.h"

#include <QString>

// Builds the full path of a named file by its dirtype: plain string concatenation, no
// normalisation and no look at the file system.
QString ResolvePath(const TDirInf &request);

// The path a renderer opens for a named file: ResolvePath, where a result that is still relative
// (a bare name under dirtype 0) lies in the engine folder, where the engine itself runs, and never
// in the working folder of whichever program reads the file.
QString ResolveNamedFile(const TDirInf &request);
