#pragma once
// The composer's folder state. The main window owns one and lends it to the view, parts and
// template windows; folder lists keep a private copy (Assign).

#include <QString>

class TPathCtrl {
public:
    void Assign(const TPathCtrl &source) { *this = source; }

    QString BrowseDir;    // folder a folder list shows (full path)
    QString SubPath;      // BrowseDir below the list's root ("" at the root)
    QString ScenarioDir;  // folder of the opened Summary.wsm ("" before one is opened)
    QString EditedFile;   // the settings file being edited; folder lists hide it
    QString ExeDir;       // the program's own folder
    QString SettingsFile; // the file Save overwrites ("" = none yet)
    bool ScenarioOpen = false;
};
