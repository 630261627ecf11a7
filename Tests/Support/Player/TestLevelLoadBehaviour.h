#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

#include <vector>

// A behaviour for end-to-end runs of level loads: optionally marks its game object to survive
// level loads, requests a level on a given frame, and prints what it sees when "OnLevelWasLoaded"
// reaches it (its game object's children, the loaded level, whether the level managers it saw when
// it was loaded are still alive).
class TestLevelLoadBehaviour : public Behaviour
{
public:
    using Super = Behaviour;

    explicit TestLevelLoadBehaviour(ObjectCreationMode mode);

    int GetClassID() const override { return GetClassIDStatic(); }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;
    using Object::VirtualRedirectTransfer;

    void Update() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_KeepOnLoad, "m_KeepOnLoad");
        transfer.Transfer(m_LoadOnFrame, "m_LoadOnFrame");
        transfer.Transfer(m_LevelToLoad, "m_LevelToLoad");
        transfer.Transfer(m_LogUntilFrame, "m_LogUntilFrame");
    }

    int32_t m_KeepOnLoad = 0;
    // -1: requests nothing.
    int32_t m_LoadOnFrame = -1;
    int32_t m_LevelToLoad = 0;
    int32_t m_LogUntilFrame = 0;

    static int GetClassIDStatic() { return 992; }
    static const char* GetTypeString() { return "TestLevelLoadBehaviour"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    static void OnLevelWasLoaded(Object* receiver, int messageID, MessageData& data);

    std::vector<int32_t> m_LevelManagersAtLoad;
};
