#include "cli/RenderOutput.h"

#include "pixels/BmpCodec.h"
#include "textfile/LatinText.h"
#include "system/LogicalPath.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

QString Extension(const QString &path)
{
    return LowerLatin(TLogicalPath::ExtractFileExt(path));
}

} // namespace

void PrepareHeadless()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(Q_OS_UNIX)
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/quillmere-runtime-") + QString::number(::getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
#endif
}

bool IsSupportedOutput(const QString &path)
{
    const QString ext = Extension(path);
    return ext == u".bmp" || ext == u".png";
}

bool WriteRenderedPicture(const TBitmap &picture, const QString &path, QString *error)
{
    QByteArray bytes;
    if (Extension(path) == u".bmp") {
        bytes = TBmpCodec::Encode(picture, TBmpFormat::Bits32);
    } else {
        if (picture.Empty()) {
            *error = QStringLiteral("the picture is empty; PNG cannot hold it");
            return false;
        }
        // The fourth byte carries no meaning: PNG gets an opaque RGB picture.
        const QImage image = picture.AsImage().convertToFormat(QImage::Format_RGB888);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            *error = QStringLiteral("PNG encoding failed");
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void PrintFailure(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
}

int ParseInputOutput(QCommandLineParser &parser, QString &input, QString &output)
{
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("The file to render."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The picture to write (.bmp or .png)."));
    if (!parser.parse(QCoreApplication::arguments())) {
        PrintFailure(parser.errorText());
        return ExitUsage;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(ExitWritten);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        PrintFailure(QStringLiteral("expected INPUT and OUTPUT (see --help)"));
        return ExitUsage;
    }
    input = QFileInfo(args[0]).absoluteFilePath();
    output = args[1];
    if (!IsSupportedOutput(output)) {
        PrintFailure(QStringLiteral("OUTPUT must end in .bmp or .png"));
        return ExitUsage;
    }
    return -1;
}
