#pragma once
// Sound cells in the programs: one sound at a time through Qt Multimedia. A new sound replaces one
// still playing; without an audio device, or with a file that is not PCM wave data, nothing is
// heard and nothing is reported.
//
// The player owns everything a sound needs (the samples, the device stream and the output) and
// ends them itself, in order, when a sound is replaced and when the player goes: no object is
// left to a loader thread or to a cache that outlives the application.

#include "system/SoundPlayer.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QAudioSink;
class QBuffer;

// The samples of a PCM wave file (8-, 16- or 32-bit integers or 32-bit floats) with their format.
struct TWaveSamples {
    QAudioFormat Format;
    QByteArray Data;
};
std::optional<TWaveSamples> ReadWave(const QByteArray &file);

class TQtSoundPlayer final : public ISoundPlayer {
public:
    TQtSoundPlayer();
    ~TQtSoundPlayer() override;
    void PlayAsync(const QString &nativePath) override;

    // The file last asked for ("" before the first).
    QString Current() const { return FCurrent; }

private:
    void Stop();

    QString FCurrent;
    QByteArray FSamples;
    std::unique_ptr<QBuffer> FStream;
    std::unique_ptr<QAudioSink> FSink; // declared last: it goes first, while its stream still exists
};
