/*
 * Maps the hinge's degree-based motor, spring and limit records and their three enable switches
 * onto a revolute kit joint. Create starts from BeginCreate's descriptor, overwrites all three
 * records and the whole flag word, then hands it to EndCreate, which binds the bodies and makes or
 * reloads the joint. Each setter stores its field and marks the object dirty. It then patches only
 * its own part of a simulating joint's saved descriptor through ChangeKitJoint; without such a
 * joint the stored value waits for the next Create.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/PhysicsManager.h"

template class TransferRedirects<Tavik::HingeJoint, Tavik::Joint>;

namespace Tavik
{
HingeJoint::HingeJoint(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

HingeJoint::~HingeJoint() = default;

int HingeJoint::GetClassID() const
{
    return GetClassIDStatic();
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    StoreAxis(axis);
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    StoreAnchor(anchor);
}

void HingeJoint::Create()
{
    // While a joint simulates this is its saved descriptor, so fields not set below, such as its
    // frames, carry over.
    kit::JointDesc desc = BeginCreate(kit::kJointRevolute);
    desc.motor = ToKit(m_Motor);
    desc.limit = ToKit(m_Limits);
    desc.spring = ToKit(m_Spring);
    // The flag word is rebuilt from the three switches alone; any other bits the saved descriptor
    // held are dropped.
    desc.flags = (m_UseLimits ? kit::kRevoluteLimitEnabled : 0u) | (m_UseMotor ? kit::kRevoluteMotorEnabled : 0u) |
                 (m_UseSpring ? kit::kRevoluteSpringEnabled : 0u);
    EndCreate(desc);
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    SetDirty();
    m_Motor = motor;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.motor = ToKit(m_Motor); });
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    SetDirty();
    m_Spring = spring;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.spring = ToKit(m_Spring); });
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    SetDirty();
    m_Limits = limits;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.limit = ToKit(m_Limits); });
}

void HingeJoint::SetFlag(uint32_t flag, bool on)
{
    // Only the given bit is touched, so the other switches keep their state on the live joint.
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.flags = on ? desc.flags | flag : desc.flags & ~flag; });
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetDirty();
    SetFlag(kit::kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetDirty();
    SetFlag(kit::kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetDirty();
    SetFlag(kit::kRevoluteSpringEnabled, use);
}

float HingeJoint::GetAngle() const
{
    kit::Scene* scene = SimulatingJointScene();
    // The kit reports radians; for example, 1.5708 comes back as about 90 degrees.
    return scene != nullptr ? JointRadiansToDegrees(kit::GetRevoluteAngle(*scene, m_Joint)) : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    kit::Scene* scene = SimulatingJointScene();
    return scene != nullptr ? JointRadiansToDegrees(kit::GetRevoluteVelocity(*scene, m_Joint)) : 0.0f;
}

void HingeJoint::RegisterClass()
{
    RegisterClassWithBase<HingeJoint>("HingeJoint", false);
}

Object* HingeJoint::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<HingeJoint>(mode);
}
} // namespace Tavik

void ForceInclude_HingeJoint()
{
}

namespace
{
void InitializeHingeJointModule()
{
    RegisterInitializeClassCallback(Tavik::HingeJoint::GetClassIDStatic(), &Tavik::HingeJoint::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gHingeJointModule("HingeJoint", &InitializeHingeJointModule);
} // namespace
