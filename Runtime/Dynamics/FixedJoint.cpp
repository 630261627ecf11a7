/*
 * Welds a body to its connected body with a fixed kit joint. Create makes the joint from
 * BeginCreate and EndCreate with nothing added between them. The anchor and axis setters only
 * forward to StoreAxis and StoreAnchor, and they make no live joint update.
 */
#include "Runtime/Dynamics/FixedJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

template class TransferRedirects<Tavik::FixedJoint, Tavik::Joint>;

namespace Tavik
{
FixedJoint::FixedJoint(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

FixedJoint::~FixedJoint() = default;

int FixedJoint::GetClassID() const
{
    return GetClassIDStatic();
}

void FixedJoint::SetAxis(const Vector3f& axis)
{
    // Unlike ConfigurableJoint, this neither marks the object dirty nor changes a live joint.
    StoreAxis(axis);
}

void FixedJoint::SetAnchor(const Vector3f& anchor)
{
    StoreAnchor(anchor);
}

void FixedJoint::Create()
{
    // Nothing is added between BeginCreate and EndCreate; the fixed type alone defines the joint.
    kit::JointDesc desc = BeginCreate(kit::kJointFixed);
    EndCreate(desc);
}

void FixedJoint::RegisterClass()
{
    RegisterClassWithBase<FixedJoint>("FixedJoint", false);
}

Object* FixedJoint::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<FixedJoint>(mode);
}
} // namespace Tavik

void ForceInclude_FixedJoint()
{
}

namespace
{
void InitializeFixedJointModule()
{
    RegisterInitializeClassCallback(Tavik::FixedJoint::GetClassIDStatic(), &Tavik::FixedJoint::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gFixedJointModule("FixedJoint", &InitializeFixedJointModule);
} // namespace
