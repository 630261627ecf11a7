// TavikTests.NativeAudio: real audio clips, listeners and sources, and the recording audio slot the
// audio classes' internal calls reach.
#include "Tests/Support/ManagedHost/NativeAudio.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Support/OggVorbisEncoder.h"
#include "Tests/Support/RecordingAudioServices.h"

#include <cstring>
#include <vector>

namespace
{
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
MonoArray* NativeAudio_OggTone(float frequency, float seconds)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(frequency, seconds, 1, 22050);
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), ogg.size());
    if (!ogg.empty())
        std::memcpy(mono_array_addr_with_size(bytes, 1, 0), ogg.data(), ogg.size());
    return bytes;
}
} // namespace

bool InstallAudioDoubles()
{
    GetEngineServices().audio = &gAudio;
    return true;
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
    mono_add_internal_call("TavikTests.NativeAudio::OggTone", reinterpret_cast<const void*>(&NativeAudio_OggTone));
}
