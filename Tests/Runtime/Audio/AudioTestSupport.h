#pragma once

#include "PlatformDependent/Linux/AudioDevice.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/VorbisStream.h"
#include "Tests/Support/EngineSetup.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

constexpr int kLoopbackFrequency = 44100;

inline ALCdevice*& LoopbackDevice()
{
    static ALCdevice* device = nullptr;
    return device;
}

inline ALCdevice* OpenLoopbackDevice()
{
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    LoopbackDevice() = open != nullptr ? open(nullptr) : nullptr;
    return LoopbackDevice();
}

// 44.1 kHz stereo 16-bit, rendered on demand.
inline ALCcontext* CreateLoopbackContext(ALCdevice* device)
{
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,            kLoopbackFrequency, 0};
    return alcCreateContext(device, attributes);
}

inline AudioDeviceFunctions LoopbackAudioDeviceFunctions()
{
    return AudioDeviceFunctions{&OpenLoopbackDevice, &CreateLoopbackContext, &alcMakeContextCurrent};
}

// Interleaved left, right samples of the next frames the loopback device mixes.
inline std::vector<int16_t> RenderLoopback(int frames)
{
    static const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    render(LoopbackDevice(), samples.data(), frames);
    return samples;
}

inline double ChannelRms(const std::vector<int16_t>& samples, int channel)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = static_cast<size_t>(channel); i < samples.size(); i += 2, ++count)
        sum += double(samples[i]) * samples[i];
    return count != 0 ? std::sqrt(sum / count) : 0.0;
}

// The frequency between low and high (step in Hz) with the most energy in one channel.
inline double DominantFrequency(const std::vector<int16_t>& samples, int channel, double low, double high,
                                double step)
{
    double best = low;
    double bestPower = -1.0;
    for (double frequency = low; frequency <= high; frequency += step)
    {
        double re = 0.0;
        double im = 0.0;
        const double w = 2.0 * M_PI * frequency / kLoopbackFrequency;
        for (size_t i = static_cast<size_t>(channel), n = 0; i < samples.size(); i += 2, ++n)
        {
            re += samples[i] * std::cos(w * n);
            im += samples[i] * std::sin(w * n);
        }
        const double power = re * re + im * im;
        if (power > bestPower)
        {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}

// Every test of this folder plays on the loopback device, opened once per process (the test support
// keeps OpenAL away from the machine's configuration).
class AudioTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureClassesRegistered();
        GetAudioDeviceFunctions() = LoopbackAudioDeviceFunctions();
        AudioManager::InitializeClass();
        // The device's first mix is silent: it goes by before any test listens.
        if (AudioManager::HasAudio())
            RenderLoopback(1024);
    }
    static void TearDownTestSuite() { AudioManager::CleanupClass(); }
    void SetUp() override
    {
        ASSERT_TRUE(AudioManager::HasAudio());
        SetVorbisDecoderFactory(nullptr);
    }
};

struct ObjectDestroyer
{
    void operator()(Object* object) const { DestroyObject(object); }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectDestroyer>;

template <class T>
ObjectPtr<T> MakeObject()
{
    return ObjectPtr<T>(static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kCreateObjectDefault)));
}
