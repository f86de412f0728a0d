#include "platform/QtSoundPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray SilentWave()
{
    // 44-byte header of 8-bit mono PCM at 8 kHz, then 800 samples of silence.
    QByteArray wav("RIFF\x44\x03\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00"
                   "\x01\x00\x08\x00data\x20\x03\x00\x00",
                   44);
    wav.append(800, char(0x80));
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
