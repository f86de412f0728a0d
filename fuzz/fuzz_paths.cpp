// Any text through the logical path helpers and path resolution by every dirtype.
#include "engine/ResolvePath.h"
#include "system/LogicalPath.h"
#include "textfile/Cp932.h"

#include <cstddef>
#include <cstdint>

// Fuzzes the path helpers: the first byte is a signed dirtype, the second a level count, and the
// rest is CP932 text. The folder and the raised folder must both be prefixes of the text. The text
// is then split on '|' into base folder, exe folder, settings path and file name, and resolving it
// must give a path ending in that file name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Both header bytes are needed before any text follows.
    if (size < 2)
        return 0;
    // The signed cast lets bytes 0x80 to 0xFF give negative dirtypes, for example 0xFF gives -1.
    const int dirType = static_cast<std::int8_t>(data[0]);
    const int levels = data[1];
    const QString text = TCp932::Decode(QByteArrayView(data + 2, static_cast<qsizetype>(size - 2)));
    // value() gives empty strings for absent parts, so "a|b" leaves the settings path and file
    // name empty.
    const QStringList parts = text.split(QLatin1Char('|'));

    const QString dir = TLogicalPath::ExtractFileDir(text);
    if (dir.size() > text.size() || !text.startsWith(dir))
        __builtin_trap(); // a folder is always a prefix of its path
    const QString raised = TLogicalPath::RaiseDir(text, levels);
    if (!text.startsWith(raised))
        __builtin_trap();
    // Results are discarded; only a crash or a hang fails here.
    TLogicalPath::ExtractFileDrive(text);
    TLogicalPath::ExtractFileName(text);
    TLogicalPath::ExtractFileExt(text);

    TDirInf request;
    request.BaseDir = parts.value(0);
    request.ExeDir = parts.value(1);
    request.SettingsPath = parts.value(2);
    request.FileName = parts.value(3);
    request.DirType = static_cast<std::int8_t>(dirType);
    const QString resolved = ResolvePath(request);
    if (!resolved.endsWith(request.FileName))
        __builtin_trap();
    return 0;
}
