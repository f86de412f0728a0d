// Defaults of the process-wide services the engine reaches through platform interfaces.
#include "system/AnimationHost.h"
#include "system/SoundPlayer.h"

namespace {

// Stands in while no locator is installed, and both of its lookups give nullptr.
class TNoHostLocator final : public IHostLocator {
public:
    IAnimationHost *FindHost() override { return nullptr; }
    IEventPump *EventPump() override { return nullptr; }
};

class TSilentPlayer final : public ISoundPlayer {
public:
    void PlayAsync(const QString &) override {}
};

TNoHostLocator gNoHost;
IHostLocator *gHostLocator = nullptr;
TSilentPlayer gSilent;
ISoundPlayer *gSoundPlayer = nullptr;

} // namespace

IHostLocator *HostLocator()
{
    // Never nullptr: without an installed locator the built-in default answers, and setting
    // nullptr brings it back.
    return gHostLocator ? gHostLocator : &gNoHost;
}

void SetHostLocator(IHostLocator *locator)
{
    gHostLocator = locator;
}

ISoundPlayer *SoundPlayer()
{
    // The same fallback applies here: with no player installed, sounds go to the silent one.
    return gSoundPlayer ? gSoundPlayer : &gSilent;
}

void SetSoundPlayer(ISoundPlayer *player)
{
    gSoundPlayer = player;
}
