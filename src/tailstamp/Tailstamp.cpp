#include "Tailstamp.h"

#include "Console.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using TNative = fs::path::string_type;
using TChar = fs::path::value_type;

bool IsWidExtension(const TNative &name)
{
    // The extension runs from the last dot of the name and is compared without regard to case.
    constexpr TChar kWid[] = {'.', 'w', 'i', 'd'};
    const auto dot = name.rfind(TChar('.'));
    if (dot == TNative::npos || name.size() - dot != std::size(kWid))
        return false;
    return std::equal(name.begin() + static_cast<std::ptrdiff_t>(dot), name.end(), std::begin(kWid),
                      [](TChar c, TChar wid) { return (c >= 'A' && c <= 'Z' ? TChar(c - 'A' + 'a') : c) == wid; });
}

// The file's permissions grant no write at all: the counterpart of the read-only attribute, which
// stops even an administrator.
bool IsReadOnly(const fs::path &path)
{
    std::error_code error;
    const fs::perms perms = fs::status(path, error).permissions();
    if (error)
        return false;
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (perms & kWrite) == fs::perms::none;
}

// Writes a 0 over the last byte without changing the size. A device, pipe or folder is never
// opened: only a regular file with at least one byte is changed.
bool ZeroLastByte(const fs::path &path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error) || IsReadOnly(path))
        return false;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0)
        return false;
    file.seekp(size - 1);
    file.put('\0');
    file.flush();
    const bool written = static_cast<bool>(file);
    file.close();
    return written && !file.fail();
}

} // namespace

void TTailstamp::Run(const std::vector<fs::path> &arguments)
{
    if (arguments.empty())
        FConsole.WriteLine(QStringLiteral("ファイルかフォルダをアイコンにドラッグ＆ドロップして下さい"));
    for (const fs::path &argument : arguments) {
        std::error_code error;
        const fs::file_status status = fs::status(argument, error);
        if (fs::exists(status) && !fs::is_directory(status)) {
            if (IsWidExtension(argument.filename().native())) {
                PatchFile(argument);
            } else {
                FConsole.WritePath(argument);
                FConsole.WriteLine(QString());
                FConsole.WriteLine(QStringLiteral("このファイルは変更できません"));
            }
        } else if (fs::is_directory(status)) {
            PatchFolder(argument);
        } else {
            FConsole.WritePath(argument);
            FConsole.WriteLine(QString());
            FConsole.WriteLine(QStringLiteral("このファイルは存在しません"));
        }
    }
    FConsole.WriteLine(QStringLiteral("プログラム終了、リターンキーを押して下さい"));
    FConsole.WaitForReturn();
}

void TTailstamp::PatchFile(const fs::path &path)
{
    const bool changed = ZeroLastByte(path);
    FConsole.WritePath(path);
    FConsole.WriteLine(changed ? QStringLiteral("を変更") : QStringLiteral("の変更失敗"));
}

void TTailstamp::PatchFolder(const fs::path &folder)
{
    // Names ending in ".wid" in any letter case, as the wildcard "*.wid" finds them on Windows;
    // subfolders are not searched, but one so named is an entry like the others and fails.
    std::vector<TNative> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const TNative name = it->path().filename().native();
        if (IsWidExtension(name))
            names.push_back(name);
    }
    // Listing order is arbitrary here; a sorted run reads and compares better.
    std::sort(names.begin(), names.end());
    for (const TNative &name : names) {
        const fs::path entry(folder.native() + TChar(fs::path::preferred_separator) + name);
        if (IsPatchableEntry(entry))
            PatchFile(entry);
        else
            ReportRefusedLink(entry);
    }
}

bool TTailstamp::IsPatchableEntry(const fs::path &entry)
{
    // A link found in a folder was not named by the user: it is followed only to a regular file
    // that is itself a card file, so a link named like one cannot damage anything else.
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(entry, error)))
        return true;
    const fs::path target = fs::canonical(entry, error);
    return !error && fs::is_regular_file(target, error) && IsWidExtension(target.filename().native());
}

void TTailstamp::ReportRefusedLink(const fs::path &entry)
{
    FConsole.WritePath(entry);
    FConsole.WriteLine(QString());
    FConsole.WriteLine(QStringLiteral("リンク先が .wid ファイルではないため変更しません"));
}
