/*
 * Shared by the command-line renderers. PrepareHeadless sets up Qt's environment before the
 * application starts. ParseInputOutput takes INPUT and OUTPUT and refuses unsupported or special
 * outputs. WriteRenderedPicture encodes the whole picture in memory as BMP or PNG and passes the
 * bytes to WriteBytes. CheckOutputFile runs once while parsing and again just before writing, and
 * KindOfSpecialFile names what it found. Failures go to stderr through PrintFailure, using Qt's
 * wording where it has any and strerror otherwise.
 */
#include "cli/RenderOutput.h"

#include "pixels/BmpCodec.h"
#include "pixels/PixelMemory.h"
#include "system/LogicalPath.h"
#include "textfile/LatinText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Lower-cased extension with its dot, so "OUT.PNG" gives ".png", as the comparisons with ".bmp"
// and ".png" expect.
QString Extension(const QString &path)
{
    return LowerLatin(TLogicalPath::ExtractFileExt(path));
}

// The system's own words for the last failed call, when Qt has none better.
QString SystemReason(const QString &qtReason, int code)
{
    // strerror is used only when errno was set and Qt's text is empty or the generic "Unknown
    // error". Callers zero errno before each call, so a code left over from an earlier call is
    // never reported.
    if (code != 0 && (qtReason.isEmpty() || qtReason == u"Unknown error"))
        return QString::fromLocal8Bit(std::strerror(code));
    return qtReason;
}

bool WriteBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    // Written beside the target and renamed over it; a symbolic link is followed, so its target is
    // replaced and the link stays.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        *error = SystemReason(file.errorString(), errno);
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        *error = SystemReason(file.errorString(), errno);
        // A short write is cancelled, so the target file is left untouched.
        file.cancelWriting();
        return false;
    }
    errno = 0;
    // commit does the rename; when it fails, the old file stays as it was.
    if (!file.commit()) {
        *error = SystemReason(file.errorString(), errno);
        return false;
    }
    return true;
}

} // namespace

QString KindOfSpecialFile(const QFileInfo &info)
{
#if defined(Q_OS_UNIX)
    // stat follows symbolic links, so a link is described by what it points to, which the link
    // message in CheckOutputFile relies on.
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("a folder");
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("a FIFO (named pipe)");
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return QStringLiteral("a device");
        if (S_ISSOCK(st.st_mode))
            return QStringLiteral("a socket");
    }
#endif
    // Without stat (on other systems, or when stat fails), only a folder is told apart from
    // anything else.
    return info.isDir() ? QStringLiteral("a folder") : QStringLiteral("not a regular file");
}

bool CheckOutputFile(const QString &path, QString *error)
{
    // A path that exists must be a regular file, or a symbolic link to one: a device, a FIFO or a
    // folder named as the output would be replaced by a regular file.
    const QFileInfo info(path);
    // Nothing at the path: the file will be created.
    if (!info.isSymLink() && !info.exists())
        return true;
    if (info.isSymLink() && !info.exists())
        return true; // a dangling link: its target is created
    // isFile follows links, so a link to a regular file passes here.
    if (info.isFile())
        return true;
    *error = info.isSymLink()
                 ? QStringLiteral("refused: a symbolic link to %1, not to a regular file").arg(KindOfSpecialFile(info))
                 : QStringLiteral("refused: it exists and is %1, not a regular file").arg(KindOfSpecialFile(info));
    return false;
}

void PrepareHeadless()
{
    // A platform the caller already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(Q_OS_UNIX)
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // A per-user folder under the temp folder, named by uid (for example
        // quillmere-runtime-1000), with owner-only permissions.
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
    if (picture.Empty()) {
        *error = QStringLiteral("the picture is empty (%1 x %2 pixels); nothing was written")
                     .arg(picture.Width())
                     .arg(picture.Height());
        return false;
    }
    // Checked again here, because the path may have changed since parsing.
    if (!CheckOutputFile(path, error))
        return false;
    QByteArray bytes;
    // Memory running out while encoding fails this output, not the program.
    try {
        if (Extension(path) == u".bmp") {
            bytes = TBmpCodec::Encode(picture, TBmpFormat::Bits32);
        } else {
            // The fourth byte carries no meaning: PNG gets an opaque RGB picture.
            const QImage image = picture.AsImage().convertToFormat(QImage::Format_RGB888);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (image.isNull() || !image.save(&buffer, "PNG")) {
                *error = image.isNull() ? QStringLiteral("not enough memory to encode the picture")
                                        : QStringLiteral("PNG encoding failed");
                return false;
            }
        }
    } catch (const std::bad_alloc &failure) {
        *error = QStringLiteral("not enough memory to encode the picture (%1)")
                     .arg(QString::fromLatin1(AllocationFailureText(failure)));
        return false;
    }
    // Nothing reaches the disk until the whole encoding has succeeded.
    return WriteBytes(path, bytes, error);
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
    // parse rather than process, so an error is reported through PrintFailure with status 2.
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
    // INPUT is made absolute for loading. OUTPUT stays as typed, so messages show it as the user
    // wrote it.
    input = QFileInfo(args[0]).absoluteFilePath();
    output = args[1];
    if (!IsSupportedOutput(output)) {
        PrintFailure(QStringLiteral("OUTPUT must end in .bmp or .png"));
        return ExitUsage;
    }
    QString refused;
    if (!CheckOutputFile(output, &refused)) {
        PrintFailure(QStringLiteral("%1: %2").arg(output, refused));
        return ExitUsage;
    }
    // -1 is not an exit status; callers end the run only on a value of 0 or more.
    return -1;
}
