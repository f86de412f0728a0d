// Runs Layerwright's main window as the program does, opens FILE, moves its first part 20 pixels
// right without saving and waits to be killed: the recovery test's child process.
// recovery-driver ENGINE_DIR FILE

#include "composer/app/Layerwright.h"
#include "composer/model/CompositionCommands.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Layerwright"));
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: recovery-driver ENGINE_DIR FILE\n", stderr);
        return 2;
    }
    TLayerwright window(args[1], false);
    window.show();
    window.OpenStartFile(args[2]);
    TComposition &composition = window.Document().Composition();
    if (composition.Count() == 0)
        return 1;
    TCellLayout layout = composition.Part(0).Info->Layout;
    layout.X += 20;
    CompositionEdit::SetLayouts(composition, {{composition.Part(0).Id, layout}}, QStringLiteral("移動"));
    std::puts("edited");
    std::fflush(stdout);
    return QApplication::exec();
}
