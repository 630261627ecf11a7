/*
 * Declares the listener component. Its serialised data is only the base behaviour's; the velocity
 * update mode, the list node and the last position live only in memory.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

// The ears of the scene: each update sends its transform's position, velocity and orientation to
// OpenAL's listener. Only the first enabled listener is updated.
class AudioListener : public TransferRedirects<AudioListener, Behaviour>
{
public:
    using Super = Behaviour;

    explicit AudioListener(ObjectCreationMode mode);
    ~AudioListener() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    static int GetClassIDStatic() { return 81; }
    static const char* GetTypeString() { return "AudioListener"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void DoUpdate();

    // Passed by reference to the audio manager, which replaces an auto value with the mode it
    // resolves.
    int m_VelocityUpdateMode = 0;
    ListNode<AudioListener> m_Node;
    // The OpenAL-space position sent last, used to derive the next velocity. It is meaningful only
    // while m_HasLastPosition is set.
    Vector3f m_LastPosition;
    bool m_HasLastPosition = false;
};

void ForceInclude_AudioListener();
