#include "Runtime/Audio/AudioSlot.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
AudioClip* AsClip(Object& object)
{
    return object.IsDerivedFrom(AudioClip::GetClassIDStatic()) ? static_cast<AudioClip*>(&object) : nullptr;
}

// The manager and clips answer for themselves. Audio sources (class 82) and listeners (class 81)
// are not built yet: no component of theirs can exist, and their calls answer neutral values.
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
    float GetVolume() override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetVolume() : 0.0f;
    }
    void SetVolume(float volume) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetVolume(volume);
    }
    bool GetPause() override
    {
        const AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && manager->GetPause();
    }
    void SetPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(pause);
    }

    int GetListenerVelocityUpdateMode(Tavik::Component&) override { return 0; }
    void SetListenerVelocityUpdateMode(Tavik::Component&, int) override {}
    float GetSourceFloat(Tavik::Component&, AudioSourceFloat) override { return 0.0f; }
    void SetSourceFloat(Tavik::Component&, AudioSourceFloat, float) override {}
    bool GetSourceFlag(Tavik::Component&, AudioSourceFlag) override { return false; }
    void SetSourceFlag(Tavik::Component&, AudioSourceFlag, bool) override {}
    int GetSourceVelocityUpdateMode(Tavik::Component&) override { return 0; }
    void SetSourceVelocityUpdateMode(Tavik::Component&, int) override {}
    Object* GetSourceClip(Tavik::Component&) override { return nullptr; }
    void SetSourceClip(Tavik::Component&, Object*) override {}
    void Play(Tavik::Component&) override {}
    void Stop(Tavik::Component&) override {}
    void Pause(Tavik::Component&) override {}
    bool IsPlaying(Tavik::Component&) override { return false; }
    void PlayOneShot(Tavik::Component&, Object&, float) override {}

    float GetClipLength(Object& clip) override
    {
        const AudioClip* audioClip = AsClip(clip);
        return audioClip != nullptr ? audioClip->GetLength() : 0.0f;
    }
    bool IsClipReadyToPlay(Object& clip) override
    {
        const AudioClip* audioClip = AsClip(clip);
        return audioClip != nullptr && audioClip->ReadyToPlay();
    }
};

AudioSlot gAudioSlot;
} // namespace

AudioServices& GetAudioSlotServices()
{
    return gAudioSlot;
}
