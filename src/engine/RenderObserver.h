#pragma once
// What a rendering meets, for tools that check files rather than show them: every file a settings
// file names (its background and each cell) and what came of loading it. A renderer draws exactly
// the same with an observer as without one.

#include <QSize>
#include <QString>

// One file named by a section of a settings file.
struct TNamedFile {
    QString SettingsPath; // the settings file whose section names the file
    QString Section;      // "init" for the background
    QString FileName;     // the value as written
    int DirType = 0;
    QString Path;  // the path it resolves to
    int Depth = 0; // nesting depth of the settings file: 1 for the one a call renders
};

enum class TNamedOutcome {
    Loaded,
    SelfReference, // the section names the settings file itself: skipped, never opened
    NotLoaded,     // missing, too deep, over a limit, not decodable, a sound, ...
    Damaged,       // a damaged picture: the rendering of the settings file ends
};

class IRenderObserver {
public:
    virtual ~IRenderObserver() = default;
    // Loading starts; what nested renderings of the file name is reported before it ends.
    virtual void Opening(const TNamedFile &file) = 0;
    // Loading ended (a self-reference ends without opening). `reason` says why a file was not
    // loaded, when the renderer knows; `size` is the size of the picture it gave when loaded.
    virtual void Opened(const TNamedFile &file, TNamedOutcome outcome, const QString &reason, QSize size) = 0;
};
