#pragma once
// Sound cells: a file played asynchronously; a new sound replaces one still playing. A machine
// without an audio device stays silent and reports nothing.

#include <QString>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // `nativePath` names an existing .wav file.
    virtual void PlayAsync(const QString &nativePath) = 0;
};

// The process-wide player; the default one is silent. The caller keeps ownership of one it installs
// and reinstalls the previous one (or nullptr) before destroying it.
ISoundPlayer *SoundPlayer();
void SetSoundPlayer(ISoundPlayer *player);
