#include "system/QtSoundPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray LittleEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// 8-bit mono PCM at 8 kHz: a 44-byte header, then 800 samples of silence.
QByteArray SilentWave()
{
    const int samples = 800;
    QByteArray wav = QByteArrayLiteral("RIFF") + LittleEndian(36 + samples, 4) + QByteArrayLiteral("WAVEfmt ") +
                     LittleEndian(16, 4) + LittleEndian(1, 2) + LittleEndian(1, 2) + LittleEndian(8000, 4) +
                     LittleEndian(8000, 4) + LittleEndian(1, 2) + LittleEndian(8, 2) + QByteArrayLiteral("data") +
                     LittleEndian(samples, 4);
    wav.append(samples, char(0x80));
    return wav;
}

} // namespace

// On a machine without an audio device the player neither crashes nor blocks, and a new sound
// takes the place of the one before.
TEST(QtSoundPlayer, ANewSoundReplacesTheOneBefore)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.wav"));
    const QString second = dir.filePath(QStringLiteral("b.wav"));
    for (const QString &path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SilentWave());
    }
    TQtSoundPlayer player;
    EXPECT_TRUE(player.Current().isEmpty());
    player.PlayAsync(first);
    EXPECT_EQ(player.Current(), first);
    player.PlayAsync(second);
    EXPECT_EQ(player.Current(), second);
    QCoreApplication::processEvents();
}
