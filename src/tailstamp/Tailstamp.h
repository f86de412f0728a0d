#pragma once
// Sets the last byte of .wid files to 0 in place: files named on the command line, or the .wid
// files directly inside a named folder. Every file is reported on the console; a failure is
// reported and the run goes on with the next one. A link inside a folder is followed only to a
// regular .wid file; any other link is reported and left alone.

#include <filesystem>
#include <vector>

class TConsole;

class TTailstamp {
public:
    explicit TTailstamp(TConsole &console) : FConsole(console) {}

    // Handles every argument in order, then prints the closing line and waits for Return.
    void Run(const std::vector<std::filesystem::path> &arguments);

private:
    void PatchFile(const std::filesystem::path &path);
    void PatchFolder(const std::filesystem::path &folder);
    static bool IsPatchableEntry(const std::filesystem::path &entry);
    void ReportRefusedLink(const std::filesystem::path &entry);

    TConsole &FConsole;
};
