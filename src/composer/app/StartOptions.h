#pragma once
// Layerwright's command line: layerwright [/mdi] [--engine-dir DIR] [--exit-when-shown] [--defaults]
// [FILE]. "/mdi" counts only as the first argument and only in small letters; FILE is a Summary.wsm
// or a composition (.lyr1).

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

struct TStartOptions {
    bool Mdi = false;
    // The engine folder: --engine-dir; else the folder holding FILE's scenario folder when that is
    // named "Scenario" (so a file manager opens a composition with its engine); else the program's
    // own folder.
    QString ExeDir;
    QString File; // absolute; empty: none
    // Quit once the window is shown with FILE loaded: what start-up measurements and install checks
    // time, with no one there to close it.
    bool ExitWhenShown = false;
    // Start as on a first run, without reading or changing the remembered places and choices
    // (--defaults, or QUILLMERE_DEFAULTS in the environment): for tests and support.
    bool Defaults = false;
    // 0 or more: the run ends here with this status after Output is printed (help, version, errors).
    int ExitStatus = -1;
    QString Output;
    bool OutputIsError = false;
};

// `arguments` as the program received them (the program's name first).
TStartOptions ParseStartOptions(QStringList arguments, const QString &programDir);

// What FILE opens: the scenario's Summary.wsm (a name in the composition's own folder when no
// Summary.wsm lies in it or above) and the composition to load, if any.
struct TStartFile {
    QString Summary;
    QString Settings;
};

// nullopt, with the reason in `error`, for a file that cannot be read or is of another kind.
std::optional<TStartFile> ResolveStartFile(const QString &file, QString *error);

// The engine folder of FILE's scenario (<engine>/Scenario/<name>), or empty when it lies elsewhere.
QString EngineDirOf(const QString &file);

// Summary.wsm in `dir`, in any letter case; empty when there is none.
QString SummaryIn(const QDir &dir);

// A scenario's summary: "Summary.wsm" in any letter case.
bool IsSummaryName(const QString &fileName);

// Why a file cannot be opened, or empty when it is a readable file.
QString UnreadableReason(const QString &file);
