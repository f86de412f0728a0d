#pragma once
// Path resolution by dirtype: how a file named in a settings file becomes a full logical path.

#include "engine/DirInf.h"

#include <QString>

// Builds the full path of a named file by its dirtype: plain string concatenation, no
// normalisation and no look at the file system.
QString ResolvePath(const TDirInf &request);
