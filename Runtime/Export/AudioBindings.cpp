// The internal calls of audio clips, the listener and audio sources: thin forwarders to the audio
// classes and the audio manager.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <string>

float AudioClip_GetLength(Reference<AudioClip> self)
{
    // The length and the ready state both come from the clip itself.
    return self.GetReference()->GetLength();
}

MonoBoolean AudioClip_ReadyToPlay(Reference<AudioClip> self)
{
    return self.GetReference()->ReadyToPlay();
}

// The global volume and pause belong to the audio manager, whether or not a listener exists.
float AudioListener_Get_Custom_PropVolume()
{
    const AudioManager* manager = GetAudioManagerPtr();
    // Without an audio manager, the volume reads as 0 and pause reads as false, and both setters
    // do nothing.
    return manager != nullptr ? manager->GetVolume() : 0.0f;
}

void AudioListener_Set_Custom_PropVolume(float value)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // A NaN would silence or break every source's gain: refused, the volume stays.
    if (std::isnan(value))
    {
        ErrorString(std::string("AudioListener.volume cannot be NaN; it stays ") + std::to_string(manager->GetVolume()));
        return;
    }
    // Any value other than NaN is passed to the manager unchanged, including negative values and
    // infinities.
    manager->SetVolume(value);
}

MonoBoolean AudioListener_Get_Custom_PropPause()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause();
}

void AudioListener_Set_Custom_PropPause(MonoBoolean value)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(value != 0);
}

int32_t AudioListener_GetVelocityUpdateMode(Reference<AudioListener> self)
{
    // Velocity update modes pass through as plain integers, with no check here.
    return self.GetReference()->GetVelocityUpdateMode();
}

void AudioListener_SetVelocityUpdateMode(Reference<AudioListener> self, int32_t value)
{
    self.GetReference()->SetVelocityUpdateMode(value);
}

float AudioSource_GetVolume(Reference<AudioSource> self)
{
    return self.GetReference()->GetVolume();
}

void AudioSource_SetVolume(Reference<AudioSource> self, float value)
{
    // Source setters hand the value straight to the source, and no range check is made here.
    self.GetReference()->SetVolume(value);
}

float AudioSource_GetPitch(Reference<AudioSource> self)
{
    return self.GetReference()->GetPitch();
}

void AudioSource_SetPitch(Reference<AudioSource> self, float value)
{
    self.GetReference()->SetPitch(value);
}

float AudioSource_GetSecPosition(Reference<AudioSource> self)
{
    return self.GetReference()->GetSecPosition();
}

void AudioSource_SetSecPosition(Reference<AudioSource> self, float value)
{
    self.GetReference()->SetSecPosition(value);
}

MonoObject* AudioSource_GetAudioClip(Reference<AudioSource> self)
{
    // The clip comes back as its managed wrapper.
    return ObjectToMonoObjectImpl(self.GetReference()->GetAudioClip());
}

// A null, destroyed or unloadable clip clears the source's clip.
void AudioSource_SetAudioClip(Reference<AudioSource> self, Reference<AudioClip> value)
{
    AudioSource& source = *self.GetReference();
    // GetOptionalReference allows the clip to be absent. PlayOneShot, by contrast, requires a clip
    // because it uses GetReference.
    source.SetAudioClip(value.GetOptionalReference());
}

void AudioSource_Play(Reference<AudioSource> self)
{
    // Play, Stop and Pause forward to the source without checking its current state here.
    self.GetReference()->Play();
}

void AudioSource_Stop(Reference<AudioSource> self)
{
    self.GetReference()->Stop();
}

void AudioSource_Pause(Reference<AudioSource> self)
{
    self.GetReference()->Pause();
}

MonoBoolean AudioSource_IsPlaying(Reference<AudioSource> self)
{
    return self.GetReference()->IsPlaying();
}

void AudioSource_CUSTOM_PlayOneShot(Reference<AudioSource> self, Reference<AudioClip> clip, float volumeScale)
{
    AudioSource& source = *self.GetReference();
    // The clip is required and dereferenced, and volumeScale is passed as given.
    source.PlayOneShot(*clip.GetReference(), volumeScale);
}

MonoBoolean AudioSource_GetLoop(Reference<AudioSource> self)
{
    return self.GetReference()->GetLoop();
}

void AudioSource_SetLoop(Reference<AudioSource> self, MonoBoolean value)
{
    // Managed booleans become bool by comparison with zero, so any non-zero byte means true.
    self.GetReference()->SetLoop(value != 0);
}

MonoBoolean AudioSource_GetIgnoreListenerVolume(Reference<AudioSource> self)
{
    return self.GetReference()->GetIgnoreListenerVolume();
}

void AudioSource_SetIgnoreListenerVolume(Reference<AudioSource> self, MonoBoolean value)
{
    self.GetReference()->SetIgnoreListenerVolume(value != 0);
}

MonoBoolean AudioSource_GetPlayOnAwake(Reference<AudioSource> self)
{
    return self.GetReference()->GetPlayOnAwake();
}

void AudioSource_SetPlayOnAwake(Reference<AudioSource> self, MonoBoolean value)
{
    self.GetReference()->SetPlayOnAwake(value != 0);
}

float AudioSource_GetMinVolume(Reference<AudioSource> self)
{
    // Minimum volume, maximum volume and rolloff factor are set independently, and nothing here
    // keeps the minimum below the maximum.
    return self.GetReference()->GetMinVolume();
}

void AudioSource_SetMinVolume(Reference<AudioSource> self, float value)
{
    self.GetReference()->SetMinVolume(value);
}

float AudioSource_GetMaxVolume(Reference<AudioSource> self)
{
    return self.GetReference()->GetMaxVolume();
}

void AudioSource_SetMaxVolume(Reference<AudioSource> self, float value)
{
    self.GetReference()->SetMaxVolume(value);
}

float AudioSource_GetRolloffFactor(Reference<AudioSource> self)
{
    return self.GetReference()->GetRolloffFactor();
}

void AudioSource_SetRolloffFactor(Reference<AudioSource> self, float value)
{
    self.GetReference()->SetRolloffFactor(value);
}

int32_t AudioSource_GetVelocityUpdateMode(Reference<AudioSource> self)
{
    return self.GetReference()->GetVelocityUpdateMode();
}

void AudioSource_SetVelocityUpdateMode(Reference<AudioSource> self, int32_t value)
{
    // The mode is stored as given, just like the listener's mode above.
    self.GetReference()->SetVelocityUpdateMode(value);
}
