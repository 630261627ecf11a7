#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/TransferRedirect.h"

// A behaviour for end-to-end runs of a slow teardown: in its first Update it stores the preference
// "slow teardown" = "kept" and says so; the player's teardown (the classes' clean-up) then takes
// m_TeardownSeconds of wall time, as a long release of devices would. Without an instance that has
// updated, the teardown is not slowed.
class TestSlowTeardownBehaviour : public TransferRedirects<TestSlowTeardownBehaviour, Behaviour>
{
public:
    using Super = Behaviour;

    explicit TestSlowTeardownBehaviour(ObjectCreationMode mode);

    int GetClassID() const override { return GetClassIDStatic(); }
    void Update() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_TeardownSeconds, "m_TeardownSeconds");
    }

    float m_TeardownSeconds = 120.0f;

    static int GetClassIDStatic() { return 997; }
    static const char* GetTypeString() { return "TestSlowTeardownBehaviour"; }
    static void RegisterClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};
