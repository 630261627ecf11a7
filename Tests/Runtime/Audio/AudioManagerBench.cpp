/*
 * Times AudioManager::Update on a loopback OpenAL device with 100 looping sources, 20 of which
 * also play a one-shot. The setup points the manager's device functions at the loopback device,
 * registers a manager, gives every source one second of a 440 Hz tone, and warms up with ten
 * updates. Each timed iteration measures only Update, then moves one source. The allocation count
 * and the average milliseconds per frame are reported as counters, and breaking either budget ends
 * the run with an error.
 */
#include "PlatformDependent/Linux/AudioDevice.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/EngineSetup.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
ALCdevice* OpenLoopback()
{
    // The loopback extension is looked up at run time; without it the function returns null.
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

ALCcontext* CreateLoopbackContext(ALCdevice* device)
{
    // Stereo, 16-bit and 44100 Hz, with the list ended by 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, 44100, 0};
    return alcCreateContext(device, attributes);
}

// The frame update of 100 playing sources, 20 of them with a one-shot on top, under one listener:
// under 0.5 ms a frame and no allocation once warm.
void ManagerUpdateWithManySources(benchmark::State& state)
{
    // The OpenAL Soft variables keep the library from reading any config file and select its null
    // backend.
    setenv("ALSOFT_CONF", "/dev/null", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    EnsureClassesRegistered();
    // Must be set before InitializeClass, which opens the device through these functions.
    GetAudioDeviceFunctions() = AudioDeviceFunctions{&OpenLoopback, &CreateLoopbackContext, &alcMakeContextCurrent};
    AudioManager::InitializeClass();
    if (!AudioManager::HasAudio())
    {
        state.SkipWithError("no loopback device");
        return;
    }
    AudioManager* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    // Installs this manager as the context's audio manager.
    GetManagerContext().m_Managers[ManagerContext::kAudioManager] = manager;
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kCreateObjectDefault));
    // One second of mono 16-bit tone at amplitude 8000; SetData takes the size in bytes, here
    // 88200.
    std::vector<int16_t> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
    clip->SetData(2, 44100, static_cast<int>(tone.size() * 2), 1.0f, tone.data());

    CreateGameObject("Ears", {"Transform", "AudioListener"});
    std::vector<Tavik::GameObject*> objects;
    for (int i = 0; i < 100; ++i)
    {
        Tavik::GameObject* object = CreateGameObject("Source", {"Transform", "AudioSource"});
        // The sources stand on a 10 by 10 grid, one unit apart.
        object->QueryComponent<Transform>()->SetPosition(Vector3f(static_cast<float>(i % 10), 0, static_cast<float>(i / 10)));
        AudioSource& source = *object->QueryComponent<AudioSource>();
        source.SetAudioClip(clip);
        source.SetLoop(true);
        source.Play();
        // Every fifth source also gets a one-shot: 20 in all.
        if (i % 5 == 0)
            source.PlayOneShot(*clip, 0.5f);
        objects.push_back(object);
    }
    // Ten updates before counting, so that first-use allocations are not counted.
    for (int warm = 0; warm < 10; ++warm)
        manager->Update();

    // The counter comes from the counting operator new; only allocations after this point count.
    const long allocationsBefore = gAllocations.load();
    double seconds = 0.0;
    for (auto _ : state)
    {
        // Only Update is timed, not the position change that follows it.
        const auto start = std::chrono::steady_clock::now();
        manager->Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The sources move a little every frame, as game objects do.
        objects[static_cast<size_t>(state.iterations()) % objects.size()]->QueryComponent<Transform>()->SetPosition(
            Vector3f(0.5f, 0, 0.5f));
    }
    const long allocations = gAllocations.load() - allocationsBefore;
    const double milliseconds = seconds * 1000.0 / static_cast<double>(state.iterations());
    AudioManager::CleanupClass();
    state.counters["ms_per_frame"] = milliseconds;
    state.counters["allocations"] = static_cast<double>(allocations);
    // The benchmark has no assertions, so a broken budget is reported as an error.
    if (allocations != 0)
        state.SkipWithError("the update allocates once warm");
    else if (milliseconds > 0.5)
        state.SkipWithError("the update takes more than 0.5 ms a frame");
}
BENCHMARK(ManagerUpdateWithManySources)->Iterations(2000);
} // namespace
