#include "system/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>

namespace {

// Wave files are a list of chunks: a four-letter id, a 32-bit little-endian size, the bytes and a
// pad byte after an odd size.
struct TChunk {
    QByteArray Id;
    QByteArray Body;
};

std::optional<TChunk> ChunkAt(const QByteArray &file, qsizetype &at)
{
    if (at + 8 > file.size())
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
    const qsizetype start = at + 8;
    // A data chunk cut short by a truncated file keeps the samples that are there.
    const qsizetype length = std::min<qsizetype>(size, file.size() - start);
    TChunk chunk{file.mid(at, 4), file.mid(start, length)};
    at = start + length + (length & 1);
    return chunk;
}

std::optional<QAudioFormat::SampleFormat> SampleFormat(quint16 tag, quint16 bits)
{
    constexpr quint16 kPcm = 1, kFloat = 3;
    if (tag == kPcm && bits == 8)
        return QAudioFormat::UInt8;
    if (tag == kPcm && bits == 16)
        return QAudioFormat::Int16;
    if (tag == kPcm && bits == 32)
        return QAudioFormat::Int32;
    if (tag == kFloat && bits == 32)
        return QAudioFormat::Float;
    return std::nullopt;
}

} // namespace

std::optional<TWaveSamples> ReadWave(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<QAudioFormat> format;
    qsizetype at = 12;
    while (const std::optional<TChunk> chunk = ChunkAt(file, at)) {
        if (chunk->Id == "fmt " && chunk->Body.size() >= 16) {
            const char *f = chunk->Body.constData();
            quint16 tag = qFromLittleEndian<quint16>(f);
            const auto channels = qFromLittleEndian<quint16>(f + 2);
            const auto rate = qFromLittleEndian<quint32>(f + 4);
            const auto bits = qFromLittleEndian<quint16>(f + 14);
            constexpr quint16 kExtensible = 0xFFFE;
            if (tag == kExtensible && chunk->Body.size() >= 26)
                tag = qFromLittleEndian<quint16>(f + 24); // the sub-format's first two bytes
            const std::optional<QAudioFormat::SampleFormat> sample = SampleFormat(tag, bits);
            if (!sample || channels == 0 || rate == 0 || rate > 1'000'000)
                return std::nullopt;
            format.emplace();
            format->setSampleFormat(*sample);
            format->setChannelCount(channels);
            format->setSampleRate(static_cast<int>(rate));
        } else if (chunk->Id == "data" && format) {
            return TWaveSamples{*format, chunk->Body};
        }
    }
    return std::nullopt;
}

TQtSoundPlayer::TQtSoundPlayer()
{
    // A machine without audio stays silent: the multimedia layer's complaints are not the user's.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false"));
}

TQtSoundPlayer::~TQtSoundPlayer()
{
    Stop();
}

void TQtSoundPlayer::Stop()
{
    if (FSink)
        FSink->stop();
    FSink.reset();
    FStream.reset();
    FSamples.clear();
}

void TQtSoundPlayer::PlayAsync(const QString &nativePath)
{
    Stop();
    FCurrent = nativePath;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    // Sound cells are short effects; a file beyond this is not one and is not read into memory.
    constexpr qint64 kMaxWaveBytes = qint64{64} << 20;
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWaveBytes)
        return;
    std::optional<TWaveSamples> wave = ReadWave(file.readAll());
    if (!wave || !device.isFormatSupported(wave->Format))
        return;
    FSamples = std::move(wave->Data);
    FStream = std::make_unique<QBuffer>(&FSamples);
    FStream->open(QIODevice::ReadOnly);
    FSink = std::make_unique<QAudioSink>(device, wave->Format);
    FSink->start(FStream.get());
}
