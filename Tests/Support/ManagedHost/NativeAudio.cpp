// TavikTests.NativeAudio: audio listeners and sources as test doubles, real audio clips, and the
// recording audio slot the audio classes' internal calls reach.
#include "Tests/Support/ManagedHost/NativeAudio.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Support/FakeComponentClass.h"
#include "Tests/Support/RecordingAudioServices.h"

namespace
{
using AudioListenerDouble = FakeComponentClass<81, Behaviour>;
using AudioSourceDouble = FakeComponentClass<82, Behaviour>;

RecordingAudioServices gAudio;

MonoObject* NativeAudio_NewClip(float length)
{
    Object* clip = Object::Produce(AudioClip::GetClassIDStatic(), 0, kCreateObjectDefault);
    gAudio.clipLengths[clip->GetInstanceID()] = length;
    return ObjectToMonoObjectImpl(clip);
}

void NativeAudio_SetManagerVolume(float volume)
{
    gAudio.volume = volume;
}

int32_t NativeAudio_OneShotCount()
{
    return static_cast<int32_t>(gAudio.oneShots.size());
}

float NativeAudio_LastOneShotScale()
{
    return gAudio.oneShots.empty() ? -1.0f : gAudio.oneShots.back().volumeScale;
}
} // namespace

bool InstallAudioDoubles()
{
    const bool registered = RegisterFakeClass<AudioListenerDouble>("AudioListener") &&
                            RegisterFakeClass<AudioSourceDouble>("AudioSource");
    Object::InitializeAllClasses();
    GetEngineServices().audio = &gAudio;
    return registered;
}

void RegisterNativeAudio()
{
    mono_add_internal_call("TavikTests.NativeAudio::NewClip", reinterpret_cast<const void*>(&NativeAudio_NewClip));
    mono_add_internal_call("TavikTests.NativeAudio::SetManagerVolume",
                           reinterpret_cast<const void*>(&NativeAudio_SetManagerVolume));
    mono_add_internal_call("TavikTests.NativeAudio::OneShotCount",
                           reinterpret_cast<const void*>(&NativeAudio_OneShotCount));
    mono_add_internal_call("TavikTests.NativeAudio::LastOneShotScale",
                           reinterpret_cast<const void*>(&NativeAudio_LastOneShotScale));
}
