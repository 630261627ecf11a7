/*
 * Provides an in-memory audio service for tests. Per-object getters and setters read and write
 * maps keyed by the component's or clip's instance ID, so a value set through one object is seen
 * only under that ID. Play, Stop and Pause toggle a per-source flag. One-shots are appended in
 * call order, and a clip counts as ready when it has a length entry.
 */
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/EngineServices.h"

#include <cstdint>
#include <map>
#include <vector>

// An audio slot that keeps what the engine asks of the audio subsystem, per object by instance ID, and
// answers with it; tests set clip lengths and the manager's volume, and read the one-shots played.
// Subclasses record the player loop's calls by overriding FixedUpdate and Update.
class RecordingAudioServices : public AudioServices
{
public:
    struct Source
    {
        // Values a source reports before anything is set. The arrays are indexed by the
        // AudioSourceFloat and AudioSourceFlag values cast to int, so those values must stay below
        // 6 and 3.
        float floats[6] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
        bool flags[3] = {false, false, true};
        int velocityUpdateMode = 0;
        // Instance ID of the clip, 0 when none is set.
        int32_t clip = 0;
        bool playing = false;
    };
    struct OneShot
    {
        int32_t source;
        int32_t clip;
        float volumeScale;
    };

    float volume = 1.0f;
    bool pause = false;
    std::map<int32_t, int> listenerModes;
    std::map<int32_t, Source> sources;
    std::map<int32_t, float> clipLengths;
    std::vector<OneShot> oneShots;

    void FixedUpdate() override {}
    void Update() override {}

    float GetVolume() override { return volume; }
    void SetVolume(float value) override { volume = value; }
    bool GetPause() override { return pause; }
    void SetPause(bool value) override { pause = value; }

    int GetListenerVelocityUpdateMode(Tavik::Component& listener) override
    {
        // operator[] inserts 0 for an unknown listener, so even a read adds an entry.
        return listenerModes[listener.GetInstanceID()];
    }
    void SetListenerVelocityUpdateMode(Tavik::Component& listener, int mode) override
    {
        listenerModes[listener.GetInstanceID()] = mode;
    }

    float GetSourceFloat(Tavik::Component& source, AudioSourceFloat setting) override
    {
        return Of(source).floats[static_cast<int>(setting)];
    }
    void SetSourceFloat(Tavik::Component& source, AudioSourceFloat setting, float value) override
    {
        Of(source).floats[static_cast<int>(setting)] = value;
    }
    bool GetSourceFlag(Tavik::Component& source, AudioSourceFlag setting) override
    {
        return Of(source).flags[static_cast<int>(setting)];
    }
    void SetSourceFlag(Tavik::Component& source, AudioSourceFlag setting, bool value) override
    {
        Of(source).flags[static_cast<int>(setting)] = value;
    }
    int GetSourceVelocityUpdateMode(Tavik::Component& source) override { return Of(source).velocityUpdateMode; }
    void SetSourceVelocityUpdateMode(Tavik::Component& source, int mode) override
    {
        Of(source).velocityUpdateMode = mode;
    }
    Object* GetSourceClip(Tavik::Component& source) override { return Object::IDToPointer(Of(source).clip); }
    void SetSourceClip(Tavik::Component& source, Object* clip) override
    {
        // Only the ID is kept; GetSourceClip looks the object up again on each read.
        Of(source).clip = clip != nullptr ? clip->GetInstanceID() : 0;
    }
    void Play(Tavik::Component& source) override { Of(source).playing = true; }
    void Stop(Tavik::Component& source) override { Of(source).playing = false; }
    // Pause is recorded exactly like Stop, so IsPlaying cannot tell them apart.
    void Pause(Tavik::Component& source) override { Of(source).playing = false; }
    bool IsPlaying(Tavik::Component& source) override { return Of(source).playing; }
    void PlayOneShot(Tavik::Component& source, Object& clip, float volumeScale) override
    {
        oneShots.push_back({source.GetInstanceID(), clip.GetInstanceID(), volumeScale});
    }

    // Reading an unset clip's length inserts a 0 entry, after which IsClipReadyToPlay reports that
    // clip ready.
    float GetClipLength(Object& clip) override { return clipLengths[clip.GetInstanceID()]; }
    bool IsClipReadyToPlay(Object& clip) override { return clipLengths.count(clip.GetInstanceID()) != 0; }

private:
    // Creates a default Source on first use, so any getter adds the component to sources.
    Source& Of(Tavik::Component& source) { return sources[source.GetInstanceID()]; }
};
