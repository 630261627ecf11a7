// The internal calls of audio clips, the listener and audio sources, answered by the audio slot.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Mono/MonoWrapper.h"

namespace
{
AudioServices& Audio()
{
    return *GetEngineServices().audio;
}
} // namespace

float AudioClip_GetLength(Reference<Object> self)
{
    return Audio().GetClipLength(*self.GetReference());
}

MonoBoolean AudioClip_ReadyToPlay(Reference<Object> self)
{
    return Audio().IsClipReadyToPlay(*self.GetReference());
}

float AudioListener_Get_Custom_PropVolume()
{
    return Audio().GetVolume();
}

void AudioListener_Set_Custom_PropVolume(float value)
{
    Audio().SetVolume(value);
}

MonoBoolean AudioListener_Get_Custom_PropPause()
{
    return Audio().GetPause();
}

void AudioListener_Set_Custom_PropPause(MonoBoolean value)
{
    Audio().SetPause(value != 0);
}

int32_t AudioListener_GetVelocityUpdateMode(Reference<Tavik::Component> self)
{
    return Audio().GetListenerVelocityUpdateMode(*self.GetReference());
}

void AudioListener_SetVelocityUpdateMode(Reference<Tavik::Component> self, int32_t value)
{
    Audio().SetListenerVelocityUpdateMode(*self.GetReference(), value);
}

float AudioSource_GetVolume(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFloat(*self.GetReference(), AudioSourceFloat::Volume);
}

void AudioSource_SetVolume(Reference<Tavik::Component> self, float value)
{
    Audio().SetSourceFloat(*self.GetReference(), AudioSourceFloat::Volume, value);
}

float AudioSource_GetPitch(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFloat(*self.GetReference(), AudioSourceFloat::Pitch);
}

void AudioSource_SetPitch(Reference<Tavik::Component> self, float value)
{
    Audio().SetSourceFloat(*self.GetReference(), AudioSourceFloat::Pitch, value);
}

float AudioSource_GetSecPosition(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFloat(*self.GetReference(), AudioSourceFloat::Time);
}

void AudioSource_SetSecPosition(Reference<Tavik::Component> self, float value)
{
    Audio().SetSourceFloat(*self.GetReference(), AudioSourceFloat::Time, value);
}

MonoObject* AudioSource_GetAudioClip(Reference<Tavik::Component> self)
{
    return ObjectToMonoObjectImpl(Audio().GetSourceClip(*self.GetReference()));
}

// A null, destroyed or unloadable clip clears the source's clip.
void AudioSource_SetAudioClip(Reference<Tavik::Component> self, Reference<Object> value)
{
    Tavik::Component& source = *self.GetReference();
    Audio().SetSourceClip(source, value.GetOptionalReference());
}

void AudioSource_Play(Reference<Tavik::Component> self)
{
    Audio().Play(*self.GetReference());
}

void AudioSource_Stop(Reference<Tavik::Component> self)
{
    Audio().Stop(*self.GetReference());
}

void AudioSource_Pause(Reference<Tavik::Component> self)
{
    Audio().Pause(*self.GetReference());
}

MonoBoolean AudioSource_IsPlaying(Reference<Tavik::Component> self)
{
    return Audio().IsPlaying(*self.GetReference());
}

void AudioSource_CUSTOM_PlayOneShot(Reference<Tavik::Component> self, Reference<Object> clip, float volumeScale)
{
    Tavik::Component& source = *self.GetReference();
    Audio().PlayOneShot(source, *clip.GetReference(), volumeScale);
}

MonoBoolean AudioSource_GetLoop(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFlag(*self.GetReference(), AudioSourceFlag::Loop);
}

void AudioSource_SetLoop(Reference<Tavik::Component> self, MonoBoolean value)
{
    Audio().SetSourceFlag(*self.GetReference(), AudioSourceFlag::Loop, value != 0);
}

MonoBoolean AudioSource_GetIgnoreListenerVolume(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFlag(*self.GetReference(), AudioSourceFlag::IgnoreListenerVolume);
}

void AudioSource_SetIgnoreListenerVolume(Reference<Tavik::Component> self, MonoBoolean value)
{
    Audio().SetSourceFlag(*self.GetReference(), AudioSourceFlag::IgnoreListenerVolume, value != 0);
}

MonoBoolean AudioSource_GetPlayOnAwake(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFlag(*self.GetReference(), AudioSourceFlag::PlayOnAwake);
}

void AudioSource_SetPlayOnAwake(Reference<Tavik::Component> self, MonoBoolean value)
{
    Audio().SetSourceFlag(*self.GetReference(), AudioSourceFlag::PlayOnAwake, value != 0);
}

float AudioSource_GetMinVolume(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFloat(*self.GetReference(), AudioSourceFloat::MinVolume);
}

void AudioSource_SetMinVolume(Reference<Tavik::Component> self, float value)
{
    Audio().SetSourceFloat(*self.GetReference(), AudioSourceFloat::MinVolume, value);
}

float AudioSource_GetMaxVolume(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFloat(*self.GetReference(), AudioSourceFloat::MaxVolume);
}

void AudioSource_SetMaxVolume(Reference<Tavik::Component> self, float value)
{
    Audio().SetSourceFloat(*self.GetReference(), AudioSourceFloat::MaxVolume, value);
}

float AudioSource_GetRolloffFactor(Reference<Tavik::Component> self)
{
    return Audio().GetSourceFloat(*self.GetReference(), AudioSourceFloat::RolloffFactor);
}

void AudioSource_SetRolloffFactor(Reference<Tavik::Component> self, float value)
{
    Audio().SetSourceFloat(*self.GetReference(), AudioSourceFloat::RolloffFactor, value);
}

int32_t AudioSource_GetVelocityUpdateMode(Reference<Tavik::Component> self)
{
    return Audio().GetSourceVelocityUpdateMode(*self.GetReference());
}

void AudioSource_SetVelocityUpdateMode(Reference<Tavik::Component> self, int32_t value)
{
    Audio().SetSourceVelocityUpdateMode(*self.GetReference(), value);
}
