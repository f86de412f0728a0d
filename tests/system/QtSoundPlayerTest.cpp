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

// A PCM wave file: a 44-byte header, then the samples.
QByteArray Wave(quint16 tag, quint16 channels, quint32 rate, quint16 bits, const QByteArray &samples)
{
    const quint16 block = quint16(channels * bits / 8);
    return QByteArrayLiteral("RIFF") + LittleEndian(36 + quint32(samples.size()), 4) + QByteArrayLiteral("WAVEfmt ") +
           LittleEndian(16, 4) + LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
           LittleEndian(rate * block, 4) + LittleEndian(block, 2) + LittleEndian(bits, 2) + QByteArrayLiteral("data") +
           LittleEndian(quint32(samples.size()), 4) + samples;
}

// 8-bit mono at 8 kHz: 800 samples of silence.
QByteArray SilentWave()
{
    return Wave(1, 1, 8000, 8, QByteArray(800, char(0x80)));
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

TEST(QtSoundPlayer, ReadsTheSamplesOfPcmWaveFiles)
{
    const std::optional<TWaveSamples> silent = ReadWave(SilentWave());
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->Format.sampleFormat(), QAudioFormat::UInt8);
    EXPECT_EQ(silent->Format.channelCount(), 1);
    EXPECT_EQ(silent->Format.sampleRate(), 8000);
    EXPECT_EQ(silent->Data, QByteArray(800, char(0x80)));

    // Chunks the player does not need are stepped over, odd sizes with their pad byte.
    QByteArray withList = Wave(1, 2, 44100, 16, QByteArray(8, 'x'));
    withList.insert(36, QByteArrayLiteral("LIST") + LittleEndian(3, 4) + QByteArrayLiteral("abc\0"));
    const std::optional<TWaveSamples> stereo = ReadWave(withList);
    ASSERT_TRUE(stereo.has_value());
    EXPECT_EQ(stereo->Format.sampleFormat(), QAudioFormat::Int16);
    EXPECT_EQ(stereo->Format.channelCount(), 2);
    EXPECT_EQ(stereo->Data, QByteArray(8, 'x'));

    // A file cut short keeps the samples it has.
    EXPECT_EQ(ReadWave(SilentWave().left(54))->Data, QByteArray(10, char(0x80)));

    // Compressed data, 24-bit samples, no channels, no samples, not a wave file at all: nothing.
    for (const QByteArray &bad : {Wave(2, 1, 8000, 4, QByteArray(10, 0)), Wave(1, 1, 8000, 24, QByteArray(9, 0)),
                                  Wave(1, 0, 8000, 8, QByteArray(10, 0)), SilentWave().left(36),
                                  QByteArrayLiteral("RIFF\0\0\0\0AVI LIST"), QByteArray()})
        EXPECT_FALSE(ReadWave(bad).has_value()) << bad.left(16).toHex().constData();
}
