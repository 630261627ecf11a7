#include "Runtime/Audio/AudioSlot.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
// The player loop's audio updates reach the loaded audio manager; before it loads there is nothing to do.
struct AudioSlot final : AudioServices
{
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
    }
};

AudioSlot gAudioSlot;
} // namespace

AudioServices& GetAudioSlotServices()
{
    return gAudioSlot;
}
