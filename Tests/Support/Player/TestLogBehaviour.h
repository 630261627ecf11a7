#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/Behaviour.h"

// A behaviour for end-to-end runs: prints its per-frame passes and, once loaded, schedules a
// delayed call for the end of the level load.
class TestLogBehaviour : public TransferRedirects<TestLogBehaviour, Behaviour>
{
public:
    using Super = Behaviour;

    explicit TestLogBehaviour(ObjectCreationMode mode);

    int GetClassID() const override { return GetClassIDStatic(); }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FramesToLog, "m_FramesToLog");
    }

    int32_t m_FramesToLog = 3;

    static int GetClassIDStatic() { return 991; }
    static const char* GetTypeString() { return "TestLogBehaviour"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void Log(const char* pass);
    int32_t m_Logged = 0;
};
