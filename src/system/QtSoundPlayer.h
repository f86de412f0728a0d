#pragma once
// Sound cells in the programs: one sound at a time through Qt Multimedia. A new sound replaces one
// still playing; without an audio device nothing is heard and nothing is reported.

#include "system/SoundPlayer.h"

#include <memory>

class QSoundEffect;

class TQtSoundPlayer final : public ISoundPlayer {
public:
    TQtSoundPlayer();
    ~TQtSoundPlayer() override;
    void PlayAsync(const QString &nativePath) override;

    // The file last asked for ("" before the first).
    QString Current() const;

private:
    std::unique_ptr<QSoundEffect> FEffect;
};
