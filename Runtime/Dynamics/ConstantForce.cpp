/*
 * Pushes the Rigidbody on the same game object with four stored vectors. The behaviour adds itself
 * to and removes itself from the fixed behaviour manager, which drives FixedUpdate; on each call
 * the world force and torque and the body-space force and torque go to the body.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/Rigidbody.h"

template class TransferRedirects<ConstantForce, Behaviour>;

ConstantForce::ConstantForce(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

ConstantForce::~ConstantForce() = default;

int ConstantForce::GetClassID() const
{
    return GetClassIDStatic();
}

void ConstantForce::Reset()
{
    Super::Reset();
    // All four start at zero, so a reset component pushes nothing.
    m_Force = Vector3f();
    m_RelativeForce = Vector3f();
    m_Torque = Vector3f();
    m_RelativeTorque = Vector3f();
}

// Without a Rigidbody there is nothing to push: the step is skipped.
void ConstantForce::FixedUpdate()
{
    Rigidbody* body = QueryComponent<Rigidbody>();
    if (body == nullptr)
        return;
    // All four are passed every step, zero ones included; the relative calls take body-space
    // vectors.
    body->AddForce(m_Force);
    body->AddRelativeForce(m_RelativeForce);
    body->AddTorque(m_Torque);
    body->AddRelativeTorque(m_RelativeTorque);
}

void ConstantForce::AddToManager()
{
    // With no manager, adding is skipped.
    if (FixedBehaviourManager* manager = GetFixedBehaviourManagerPtr())
    {
        // The manager takes a PPtr, so one is built from this.
        PPtr<Behaviour> self(this);
        manager->AddBehaviour(self);
    }
}

void ConstantForce::RemoveFromManager()
{
    if (FixedBehaviourManager* manager = GetFixedBehaviourManagerPtr())
    {
        PPtr<Behaviour> self(this);
        manager->RemoveBehaviour(self);
    }
}

void ConstantForce::RegisterClass()
{
    RegisterClassWithBase<ConstantForce>("ConstantForce", false);
}

Object* ConstantForce::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<ConstantForce>(mode);
}

void ForceInclude_ConstantForce()
{
}

namespace
{
void InitializeConstantForceModule()
{
    RegisterInitializeClassCallback(ConstantForce::GetClassIDStatic(), &ConstantForce::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gConstantForceModule("ConstantForce", &InitializeConstantForceModule);
} // namespace
