// letterwright-render: renders a tagged-text document the way the text tool opens it (its own
// reader defaults: black text, settings read with INI rules) and writes the picture.
//
// Exit status: 0 a picture was written; 1 the document could not be read or drawn, or draws an
// empty picture (nothing written); 2 bad arguments or an output that cannot be written (or that
// exists and is not a regular file). Memory running out fails the document (1) or the output (2).

#include "cli/RenderOutput.h"
#include "effects/TextFont.h"
#include "pixels/PixelMemory.h"
#include "system/FileSystem.h"
#include "text/ADTextImage.h"
#include "text/TextImage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <new>

int main(int argc, char **argv)
{
    PrepareHeadless();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("letterwright-render"));
    InstallFontSubstitutes();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders a tagged-text document (.scrb) into a picture file (.bmp: 32-bit Windows bitmap,\n"
                       "or .png), as the text tool shows it when it opens the document.\n"
                       "Exit status: 0 written; 1 the document could not be read or is empty; 2 bad arguments\n"
                       "or output error."));
    parser.addHelpOption();
    QString input, output;
    if (const int status = ParseInputOutput(parser, input, output); status >= 0)
        return status;
    const QString shownInput = QDir::toNativeSeparators(input);
    QString reason;
    if (!TFileSystem::ReadFile(input, &reason, TTextImage::MaxTextFileBytes)) {
        PrintFailure(QStringLiteral("%1: not loaded (%2)").arg(shownInput, reason));
        return ExitNotLoaded;
    }

    TADTextImage document;
    try {
        if (!document.LoadFromFile(input))
            reason = QStringLiteral("the file cannot be read");
        else
            reason = document.RenderError;
    } catch (const std::bad_alloc &failure) {
        reason = QString::fromLatin1(AllocationFailureText(failure));
    }
    if (!reason.isEmpty()) {
        PrintFailure(QStringLiteral("%1: not drawn (%2)").arg(shownInput, reason));
        return ExitNotLoaded;
    }
    if (!document.Bitmap || document.Bitmap->Empty()) {
        PrintFailure(QStringLiteral("%1: the document draws an empty picture").arg(shownInput));
        return ExitNotLoaded;
    }
    QString error;
    if (!WriteRenderedPicture(*document.Bitmap, output, &error)) {
        PrintFailure(QStringLiteral("%1: %2").arg(output, error));
        return ExitUsage;
    }
    return ExitWritten;
}
