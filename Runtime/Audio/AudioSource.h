#pragma once

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

#include <memory>
#include <vector>

// When a source or listener sends its velocity: 0 decided at the first update, 1 in the fixed step,
// 2 in the frame update.
enum AudioVelocityUpdateMode
{
    kVelocityUpdateModeAuto = 0,
    kVelocityUpdateModeFixed = 1,
    kVelocityUpdateModeDynamic = 2,
};

// The component that makes a game object sound: one main clip and any number of one-shot sounds,
// placed where its transform is.
class AudioSource : public TransferRedirects<AudioSource, Behaviour>
{
public:
    using Super = Behaviour;

    struct OneShotSound
    {
        float volumeScale = 1.0f;
        PlayingSource source;
        PPtr<AudioClip> clip;
    };

    explicit AudioSource(ObjectCreationMode mode);
    ~AudioSource() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AudioClip, "m_audioClip", 2);
        transfer.TransferWithTypeString(m_PlayOnAwake, "m_PlayOnAwake", "bool", 2048);
        transfer.Align();
        transfer.TransferWithTypeString(m_Volume, "m_Volume", "float", 2048);
        transfer.TransferWithTypeString(m_Pitch, "m_Pitch", "float", 2048);
        transfer.TransferWithTypeString(m_MinVolume, "m_MinVolume", "float", 0);
        transfer.TransferWithTypeString(m_MaxVolume, "m_MaxVolume", "float", 0);
        transfer.TransferWithTypeString(m_RolloffFactor, "m_RolloffFactor", "float", 0);
        transfer.TransferWithTypeString(m_Loop, "Loop", "bool", 0);
    }

    void Play();
    void Pause();
    void Stop();
    bool IsPlaying();
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    float GetSecPosition();
    void SetSecPosition(float seconds);

    // The volumes, the roll-off factor and the pitch refuse what the audio library would refuse (a value
    // that is not finite; a negative gain or factor) with one line: the source keeps its value, so what a
    // script reads is what is heard. The pitch is then clamped to 0.1..10.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    float GetMinVolume() const { return m_MinVolume; }
    void SetMinVolume(float volume);
    float GetMaxVolume() const { return m_MaxVolume; }
    void SetMaxVolume(float volume);
    float GetRolloffFactor() const { return m_RolloffFactor; }
    void SetRolloffFactor(float factor);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake);
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    void UpdateListenerVolume();
    void StopOneShots();

    // The OpenAL sources of the main clip (0 when idle) and of the one-shots.
    ALuint GetMainSource() const { return m_Source.GetSource(); }
    const std::vector<std::unique_ptr<OneShotSound>>& GetOneShots() const { return m_OneShots; }

    static int GetClassIDStatic() { return 82; }
    static const char* GetTypeString() { return "AudioSource"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // True, after one line naming the source, the property and the value, when the value is not usable.
    bool Refuses(const char* property, bool usable, float value, float kept) const;
    // A data file's values are refused as the setters refuse them: each takes its default back.
    void RefuseLoadedValues();
    float GlobalFactor() const;
    void SetupState(PlayingSource& source, float volume, bool loop);
    void Setup(AudioClip* clip, PlayingSource& source, float volume, bool loop);
    void UpdatePosition(ALuint source);
    void DoUpdate();
    static void PlayOnAwakeDelayed(Object* object, void* userData);

    PlayingSource m_Source;
    PPtr<AudioClip> m_AudioClip;
    Vector3f m_LastPosition;
    bool m_HasLastPosition = false;
    static constexpr float kDefaultPitch = 1.0f;
    static constexpr float kDefaultVolume = 1.0f;
    static constexpr float kDefaultMinVolume = 0.0f;
    static constexpr float kDefaultMaxVolume = 1.0f;
    static constexpr float kDefaultRolloffFactor = 0.1f;

    float m_Pitch = kDefaultPitch;
    float m_Volume = kDefaultVolume;
    float m_MinVolume = kDefaultMinVolume;
    float m_MaxVolume = kDefaultMaxVolume;
    float m_RolloffFactor = kDefaultRolloffFactor;
    bool m_Loop = false;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    int m_VelocityUpdateMode = kVelocityUpdateModeAuto;
    std::vector<std::unique_ptr<OneShotSound>> m_OneShots;
};

// A position or direction as OpenAL takes it: z negated.
inline Vector3f ToOpenAL(const Vector3f& v)
{
    return Vector3f(v.x, v.y, -v.z);
}

// The velocity between two OpenAL positions over one step; zero above 1000 units per second (a teleport).
Vector3f AudioVelocity(const Vector3f& position, const Vector3f& lastPosition, float inverseStep);

void ForceInclude_AudioSource();
