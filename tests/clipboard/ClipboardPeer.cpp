// Two processes exchange cells through the window system's clipboard, as two of our programs (or
// one of them and the scenario editor) do.
//
//   clipboard_peer exchange  runs a "copy" and a "paste" process on the current X display and
//                            checks what arrived; exit code 0 when it matches
//   clipboard_peer copy      puts two cells on the clipboard, prints "ready" and keeps owning the
//                            clipboard (X11 serves the data from the owner) until its input closes
//   clipboard_peer paste     prints the clipboard kind and every cell pasted, one per line

#include "engine/CWCellDirector.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr int kWaitMs = 60000; // only a guard against a hung child; nothing here is timed

const QString kPicture = QString::fromUtf8("\xe7\x94\xbb\xe5\x83\x8f.bmp"); // 画像.bmp
const QString kFlag = QString::fromUtf8("\xe6\x97\x97");                    // 旗

TImageInfoPtr MakeCell(int x, int y, int width, int height, const QString &file, bool transparent, const QString &flag)
{
    TImageInfoPtr info(TImageInfo::Create());
    info->Layout.X = x;
    info->Layout.Y = y;
    info->Layout.Width = width;
    info->Layout.Height = height;
    info->Layout.Transparent = transparent;
    info->FileName = file;
    info->FlagName = flag;
    return info;
}

int Copy()
{
    const TImageInfoPtr first = MakeCell(10, -20, 0, 420, QStringLiteral("a.bmp"), true, QString());
    const TImageInfoPtr second = MakeCell(-5, 300, 632, 1, kPicture, false, kFlag);
    const TImageInfo *cells[] = {first.get(), second.get()};
    QString error;
    if (!TCWCellDirector().CopyCells(cells, &error)) {
        std::fprintf(stderr, "copy failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::thread waiter([] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int code = QCoreApplication::exec();
    waiter.join();
    return code;
}

int Paste()
{
    const TCWCellDirector director;
    QString text = QStringLiteral("kind %1\n").arg(static_cast<int>(director.ClipboardKind()));
    QString error;
    const TNamedCells cells = director.PasteCells(&error);
    for (const TNamedCell &cell : cells) {
        const TCellLayout &layout = cell.Info->Layout;
        text += QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8\n")
                    .arg(cell.Name)
                    .arg(layout.X)
                    .arg(layout.Y)
                    .arg(layout.Width)
                    .arg(layout.Height)
                    .arg(cell.Info->FileName)
                    .arg(layout.Transparent ? 1 : 0)
                    .arg(cell.Info->FlagName);
    }
    if (!error.isEmpty())
        text += QStringLiteral("error ") + error + QLatin1Char('\n');
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

int Exchange()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString self = QCoreApplication::applicationFilePath();

    QProcess copier;
    copier.setProcessEnvironment(environment);
    copier.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copier.start(self, {QStringLiteral("copy")});
    QByteArray ready;
    while (!ready.contains('\n') && copier.waitForReadyRead(kWaitMs))
        ready += copier.readAllStandardOutput();
    if (ready != "ready\n") {
        std::fprintf(stderr, "the copying process did not get ready\n");
        copier.kill();
        copier.waitForFinished(kWaitMs);
        return 1;
    }

    QProcess paster;
    paster.setProcessEnvironment(environment);
    paster.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    paster.start(self, {QStringLiteral("paste")});
    const bool pasted = paster.waitForFinished(kWaitMs) && paster.exitCode() == 0;
    const QString got = QString::fromUtf8(paster.readAllStandardOutput());

    copier.closeWriteChannel();
    const bool copierEnded = copier.waitForFinished(kWaitMs) && copier.exitCode() == 0;

    // Width 0 and 632 travel as 40000 and 40632; the second cell's names are CP932 on the way.
    const QString expected = QStringLiteral("kind 1\n"
                                            "0|10|-20|0|420|a.bmp|1|\n"
                                            "1|-5|300|632|1|") +
                             kPicture + QStringLiteral("|0|") + kFlag + QLatin1Char('\n');
    if (!pasted || !copierEnded || got != expected) {
        std::fprintf(stderr, "expected:\n%sgot:\n%s(paste %s, copy %s)\n", expected.toUtf8().constData(),
                     got.toUtf8().constData(), pasted ? "ended" : "failed", copierEnded ? "ended" : "failed");
        return 1;
    }
    std::printf("%s", got.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "copy" || mode == "paste") {
        QGuiApplication app(argc, argv);
        return mode == "copy" ? Copy() : Paste();
    }
    if (mode == "exchange") {
        QCoreApplication app(argc, argv);
        return Exchange();
    }
    std::fprintf(stderr, "usage: clipboard_peer exchange|copy|paste\n");
    return 2;
}
