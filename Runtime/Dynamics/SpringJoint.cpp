/*
 * Implements the spring joint's lifecycle and its registration with the class system. Create
 * builds a distance joint in the kit from the stored values. Each setter stores its value, marks
 * the object dirty and pushes just the changed field to the kit's joint through ChangeKitJoint. A
 * static registration object makes the module register RegisterClass under the class ID at
 * start-up.
 */
#include "Runtime/Dynamics/SpringJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

#include <algorithm>

template class TransferRedirects<Tavik::SpringJoint, Tavik::Joint>;

namespace Tavik
{
SpringJoint::SpringJoint(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

SpringJoint::~SpringJoint() = default;

int SpringJoint::GetClassID() const
{
    return GetClassIDStatic();
}

void SpringJoint::Reset()
{
    Super::Reset();
    // These are the same values as the member initializers, applied after the base's own reset.
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

void SpringJoint::SetAxis(const Vector3f& axis)
{
    StoreAxis(axis);
}

void SpringJoint::SetAnchor(const Vector3f& anchor)
{
    StoreAnchor(anchor);
}

void SpringJoint::ApplyRange(kit::JointDesc& desc) const
{
    // Sorted here so a reversed range still reaches the kit in order: a stored min of 2 and max of
    // 1 give the kit 1..2.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
}

void SpringJoint::Create()
{
    kit::JointDesc desc = BeginCreate(kit::kJointDistance);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    ApplyRange(desc);
    // Adds the enforce-max, enforce-min and spring flags on top of whatever BeginCreate already
    // set.
    desc.flags |= kit::kDistanceMaxEnforced | kit::kDistanceMinEnforced | kit::kDistanceSpringEnabled;
    EndCreate(desc);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    SetDirty();
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.spring.spring = m_Spring; });
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    SetDirty();
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.spring.damper = m_Damper; });
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    SetDirty();
    // Both distances are rewritten, because changing one end can swap which stored value is the
    // lower.
    ChangeKitJoint([&](kit::JointDesc& desc) { ApplyRange(desc); });
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    SetDirty();
    ChangeKitJoint([&](kit::JointDesc& desc) { ApplyRange(desc); });
}

void SpringJoint::RegisterClass()
{
    RegisterClassWithBase<SpringJoint>("SpringJoint", false);
}

Object* SpringJoint::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<SpringJoint>(mode);
}
} // namespace Tavik

void ForceInclude_SpringJoint()
{
}

namespace
{
void InitializeSpringJointModule()
{
    RegisterInitializeClassCallback(Tavik::SpringJoint::GetClassIDStatic(), &Tavik::SpringJoint::RegisterClass,
                                    nullptr, nullptr);
}

const ModuleInitializerRegistration gSpringJointModule("SpringJoint", &InitializeSpringJointModule);
} // namespace
