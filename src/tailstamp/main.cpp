// tailstamp [file-or-folder ...]
// Sets the last byte of every .wid file given, or found directly in a given folder, to 0 and
// reports each file; then waits for Return. No options. The exit code is always 0.

#include "Console.h"
#include "Tailstamp.h"

#include <filesystem>
#include <vector>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QStringList>
#endif

int main(int argc, char **argv)
{
    std::vector<std::filesystem::path> arguments;
#ifdef Q_OS_WIN
    // The wide command line: the narrow one loses names outside the ANSI code page.
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        arguments.emplace_back(args[i].toStdWString());
#else
    // Paths are bytes here; they are kept as given, whatever their encoding.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    TConsole console;
    TTailstamp(console).Run(arguments);
    return 0;
}
