// TavikTests.NativeAudio: the host plays through a loopback device with an audio manager of its own,
// and lets scripts make clips and look at what the sources play.
#include "Tests/Support/ManagedHost/NativeAudio.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/BindingFrame.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kClipFrequency = 22050;

// A clip of silence of that length: 16-bit mono at 22050 Hz.
MonoObject* NativeAudio_NewClip(float length)
{
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kCreateObjectDefault));
    const std::vector<int16_t> silence(static_cast<size_t>(std::lround(length * kClipFrequency)));
    clip->SetData(2, kClipFrequency, static_cast<int>(silence.size() * 2), length, silence.data());
    return ObjectToMonoObjectImpl(clip);
}

void NativeAudio_SetManagerVolume(float volume)
{
    GetAudioManager().SetVolume(volume);
}

int32_t NativeAudio_OneShotCount(MonoObject* source)
{
    return static_cast<int32_t>(Reference<AudioSource>(source).GetReference()->GetOneShots().size());
}

float NativeAudio_LastOneShotScale(MonoObject* source)
{
    const auto& oneShots = Reference<AudioSource>(source).GetReference()->GetOneShots();
    return oneShots.empty() ? -1.0f : oneShots.back()->volumeScale;
}

MonoArray* NativeAudio_OggTone(float frequency, float seconds)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(frequency, seconds, 1, kClipFrequency);
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), ogg.size());
    if (!ogg.empty())
        std::memcpy(mono_array_addr_with_size(bytes, 1, 0), ogg.data(), ogg.size());
    return bytes;
}
} // namespace

bool InstallAudio()
{
    // A loopback device on the null back end (the tests' own settings come from OpenALIsolation.cpp):
    // no system setting picks a real device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    GetAudioDeviceFunctions() = LoopbackAudioDeviceFunctions();
    AudioManager::InitializeClass();
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    GetManagerContext().m_Managers[ManagerContext::kAudioManager] = manager;
    return AudioManager::HasAudio();
}

void UninstallAudio()
{
    AudioManager::CleanupClass();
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
