#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Utilities/LinkedList.h"

#include <set>

class AudioListener;
class AudioSource;
namespace Tavik
{
class GameObject;
}

// The global manager of sound: OpenAL's acoustic settings, the global volume every source takes
// into its gain, and pausing and resuming all sound at once.
class AudioManager : public TransferRedirects<AudioManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    explicit AudioManager(ObjectCreationMode mode);
    ~AudioManager() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    virtual void Update();
    virtual void FixedUpdate();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.TransferWithTypeString(m_Volume, "m_Volume", "float", 2048);
        transfer.TransferWithTypeString(m_SpeedOfSound, "m_SpeedOfSound", "float", 0);
        transfer.TransferWithTypeString(m_DopplerFactor, "Doppler Factor", "float", 0);
    }

    float GetVolume() const { return m_AppliedVolume; }
    // The stored volume stays; the next load restores it.
    void SetVolume(float volume);
    void UpdateSourceVolumes();
    bool GetPause() const { return m_Pause; }
    void SetPause(bool pause);

    void AddAudioSource(const PPtr<AudioSource>& source);
    void RemoveAudioSource(const PPtr<AudioSource>& source);
    // Appends the listener; a listener that is not null is updated at once.
    void AddAudioListener(AudioListener* listener, ListNode_& node);
    void RemoveAudioListener(AudioListener* listener, ListNode_& node);
    // The listener the manager updates: the first one registered, null when none.
    AudioListener* GetActiveListener() const;

    float GetStoredVolume() const { return m_Volume; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    float GetDopplerFactor() const { return m_DopplerFactor; }

    // 1 when the game object or one above it has a rigid body (velocities follow the fixed step), else 2.
    static int GetAutomaticUpdateMode(Tavik::GameObject* gameObject);
    // Settles an automatic velocity update mode at the first update, then tells whether `step` (fixed or
    // dynamic) is the one that updates.
    static bool IsVelocityUpdateStep(int& mode, int step, Tavik::GameObject* gameObject);

    // OpenAL's start-up and shutdown, run by the engine's class initialisation and clean-up.
    static void InitializeClass();
    static void CleanupClass();
    static bool HasAudio();

    static int GetClassIDStatic() { return 11; }
    static const char* GetTypeString() { return "AudioManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Each registered source that still resolves, in ascending instance-ID order.
    template <class Function>
    void ForEachSource(Function function);

    float m_Volume = 1.0f;
    float m_AppliedVolume = 1.0f;
    float m_SpeedOfSound = 343.3f;
    float m_DopplerFactor = 0.0f;
    bool m_Pause = false;
    std::set<PPtr<AudioSource>> m_Sources;
    List<ListNode<AudioListener>> m_Listeners;
    // The OpenAL sources the pause stopped.
    std::set<int> m_PausedSources;
};

AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

void ForceInclude_AudioManager();
