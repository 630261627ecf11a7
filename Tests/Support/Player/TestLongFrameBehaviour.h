#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/TransferRedirect.h"

// A behaviour for end-to-end runs of a long engine frame: in its first Update it stores the
// preference "long frame" = "kept", says so, and then holds the frame for m_HoldSeconds of wall time,
// as a long native computation would, with no script running.
class TestLongFrameBehaviour : public TransferRedirects<TestLongFrameBehaviour, Behaviour>
{
public:
    using Super = Behaviour;

    explicit TestLongFrameBehaviour(ObjectCreationMode mode);

    int GetClassID() const override { return GetClassIDStatic(); }
    void Update() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_HoldSeconds, "m_HoldSeconds");
    }

    float m_HoldSeconds = 120.0f;

    static int GetClassIDStatic() { return 996; }
    static const char* GetTypeString() { return "TestLongFrameBehaviour"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    bool m_Held = false;
};
