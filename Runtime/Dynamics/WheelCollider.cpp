/*
 * Implements the wheel collider: it builds a kit wheel shape from the stored suspension, mass and
 * tire settings and keeps that shape in step as settings, scale or transform change. Stored
 * settings are pushed through ChangeWheel, which reads the kit's whole wheel descriptor, edits one
 * field, writes it back and wakes a dynamic actor. Motor torque, brake torque and steering are
 * read from and written to the kit's wheel alone. Radius and suspension travel are scaled by the
 * Transform's y scale whenever they are pushed.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>

template class TransferRedirects<WheelCollider, Collider>;

namespace
{
// The physics manager's material 2: wheels keep it whatever physic material the collider names.
const kit::MaterialIndex kWheelMaterial = 2;
// Both tire curves take slip velocities.
const uint32_t kSlipVelocityInputs = 6;

kit::TireFunctionDesc ToKit(const WheelFrictionCurve& curve)
{
    // Copies the curve's fields by position into the kit's aggregate, so both structs must keep
    // the same field order.
    return kit::TireFunctionDesc{curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue,
                                 curve.stiffnessFactor};
}

void OnWheelTransformChanged(Object* receiver, int, MessageData& data)
{
    // The message's int payload is the transform-change mask, forwarded unchanged.
    static_cast<WheelCollider*>(receiver)->WheelTransformChanged(data.GetData<int>());
}

// Reset's tire curve, unlike WheelFrictionCurve's defaults: extremum at slip 1 with value 20000,
// asymptote at slip 2 with value 10000, stiffness factor 1.
const WheelFrictionCurve kResetCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
} // namespace

float AxleSpeedToRpm(float radiansPerSecond)
{
    // Example: 6.2831855 radians per second divides to 1 and gives 60 rpm; the division runs in
    // double before the result narrows to float.
    return static_cast<float>(static_cast<double>(radiansPerSecond) / 6.2831855 * 60.0);
}

WheelCollider::WheelCollider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

WheelCollider::~WheelCollider() = default;

int WheelCollider::GetClassID() const
{
    return GetClassIDStatic();
}

// No size limit as the other colliders have: a wheel touches through its ray and never joins its
// body's compound, so a large radius or travel cannot make Bullet drop the body.
float WheelCollider::GetGlobalRadius() const
{
    // Example: a radius of 0.5 under a y scale of -2 gives |-1| = 1, while a y scale of 0 gives 0,
    // which is raised to kMinSize.
    return std::max(std::fabs(m_Radius * WorldScale(*this).y), kMinSize);
}

float WheelCollider::GetGlobalSuspensionDistance() const
{
    return std::max(std::fabs(m_SuspensionDistance * WorldScale(*this).y), kMinSize);
}

void WheelCollider::Create()
{
    // Releases any existing shape first, so calling Create again replaces the kit wheel rather
    // than adding a second one.
    if (m_Shape != kit::kNoId)
        Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeWheel;
    desc.size = Vector3f(GetGlobalRadius(), 0, 0);
    desc.wheel.suspensionTravel = GetGlobalSuspensionDistance();
    desc.wheel.suspension =
        kit::SpringDesc{m_SuspensionSpring.spring, m_SuspensionSpring.damper, m_SuspensionSpring.targetPosition};
    // Clamped so the inverse stays finite: a stored mass of 0 gives 1 / 0.00001 = 100000.
    desc.wheel.inverseWheelMass = 1.0f / std::max(m_Mass, kMinMass);
    desc.wheel.flags = kSlipVelocityInputs;
    desc.wheel.longitudinal = ToKit(m_ForwardFriction);
    desc.wheel.lateral = ToKit(m_SidewaysFriction);
    desc.material = kWheelMaterial;
    // A wheel is never a trigger, whatever the base flag held.
    m_IsTrigger = false;
    FinalizeCreate(desc, true);
}

void WheelCollider::WakeActor()
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_Shape == kit::kNoId)
        return;
    const kit::ActorId actor = kit::GetShapeActor(*scene, m_Shape);
    // Only a dynamic actor is woken; the kit refuses body calls on a static actor.
    if (kit::IsDynamic(*scene, actor))
        kit::WakeUp(*scene, actor, kit::kDefaultWakeCounter);
}

template <class Change>
void WheelCollider::ChangeWheel(Change change)
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_Shape == kit::kNoId)
        return;
    // Reading and writing the whole descriptor keeps every other wheel field, including the
    // unstored torques and steering; if SetWheel refuses the edited values, the kit's wheel stays
    // as it was.
    kit::WheelDesc wheel = kit::GetWheel(*scene, m_Shape);
    change(wheel);
    kit::SetWheel(*scene, m_Shape, wheel);
    WakeActor();
}

void WheelCollider::ScaleChanged()
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_Shape == kit::kNoId)
        return;
    // Radius and travel both depend on the y scale, so a scale change refreshes both; the size is
    // set first, and ChangeWheel then wakes the actor once.
    kit::SetShapeSize(*scene, m_Shape, Vector3f(GetGlobalRadius(), 0, 0));
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.suspensionTravel = GetGlobalSuspensionDistance(); });
}

void WheelCollider::WheelTransformChanged(int mask)
{
    TransformChanged(mask);
    WakeActor();
}

bool WheelCollider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                           Matrix4x4f& out)
{
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, m_Center, out);
}

void WheelCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    // Pushed as a position and rotation change through the same path that transform messages take,
    // and only while a shape exists.
    if (m_Shape != kit::kNoId)
        WheelTransformChanged(kPositionChanged | kRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    SetDirty();
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_Shape == kit::kNoId)
        return;
    // The radius is the shape's size, not part of the wheel descriptor, so it goes through
    // SetShapeSize and wakes the actor directly.
    kit::SetShapeSize(*scene, m_Shape, Vector3f(GetGlobalRadius(), 0, 0));
    WakeActor();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    SetDirty();
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.suspensionTravel = GetGlobalSuspensionDistance(); });
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    SetDirty();
    ChangeWheel([&](kit::WheelDesc& wheel) {
        wheel.suspension = kit::SpringDesc{spring.spring, spring.damper, spring.targetPosition};
    });
}

void WheelCollider::SetMass(float mass)
{
    // The clamp is stored too, so GetMass reports at least kMinMass and the inverse below never
    // divides by zero.
    m_Mass = std::max(mass, kMinMass);
    SetDirty();
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.inverseWheelMass = 1.0f / m_Mass; });
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_ForwardFriction = curve;
    SetDirty();
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.longitudinal = ToKit(curve); });
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_SidewaysFriction = curve;
    SetDirty();
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.lateral = ToKit(curve); });
}

void WheelCollider::SetMotorTorque(float torque)
{
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.motorTorque = torque; });
}

float WheelCollider::GetMotorTorque() const
{
    kit::Scene* scene = GetShapeScene();
    return scene != nullptr && m_Shape != kit::kNoId ? kit::GetWheel(*scene, m_Shape).motorTorque : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.brakeTorque = torque; });
}

float WheelCollider::GetBrakeTorque() const
{
    kit::Scene* scene = GetShapeScene();
    return scene != nullptr && m_Shape != kit::kNoId ? kit::GetWheel(*scene, m_Shape).brakeTorque : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    // The kit stores the angle in radians; GetSteerAngle converts it back, so values round-trip up
    // to float rounding.
    ChangeWheel([&](kit::WheelDesc& wheel) { wheel.steerAngle = JointDegreesToRadians(degrees); });
}

float WheelCollider::GetSteerAngle() const
{
    kit::Scene* scene = GetShapeScene();
    return scene != nullptr && m_Shape != kit::kNoId ? JointRadiansToDegrees(kit::GetWheel(*scene, m_Shape).steerAngle)
                                                     : 0.0f;
}

float WheelCollider::GetRpm() const
{
    kit::Scene* scene = GetShapeScene();
    return scene != nullptr && m_Shape != kit::kNoId ? AxleSpeedToRpm(kit::GetWheelAxleSpeed(*scene, m_Shape)) : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    kit::WheelContact contact;
    kit::Scene* scene = GetShapeScene();
    return scene != nullptr && m_Shape != kit::kNoId && kit::GetWheelContact(*scene, m_Shape, contact);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    kit::WheelContact contact;
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_Shape == kit::kNoId || !kit::GetWheelContact(*scene, m_Shape, contact))
        return false;
    hit.point = contact.point;
    hit.normal = contact.normal;
    hit.forwardDir = contact.forward;
    hit.sidewaysDir = contact.sideways;
    hit.force = contact.force;
    hit.forwardSlip = contact.forwardSlip;
    hit.sidewaysSlip = contact.sidewaysSlip;
    // The ground's collider comes from the other shape's user data.
    hit.collider = static_cast<Collider*>(kit::GetShapeUserData(*scene, contact.other));
    return true;
}

void WheelCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    // With bounds to fit, the wheel takes their centre and y extent: an extent.y of 0.4 gives a
    // radius of 0.4 and a suspension distance of 0.04.
    if (FitBounds(*this, bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f());
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    // Going through the setters pushes each value to a live shape; only the suspension spring is
    // assigned directly.
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    SetMass(1.0f);
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

void WheelCollider::RegisterClass()
{
    RegisterClassWithBase<WheelCollider>("WheelCollider", false);
}

void WheelCollider::InitializeClass()
{
    // Routes kTransformChanged messages for this class to OnWheelTransformChanged, which wakes the
    // actor after the base handling.
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnWheelTransformChanged,
                                              kTransformChanged.parameterClassName);
}

Object* WheelCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<WheelCollider>(mode);
}

void ForceInclude_WheelCollider()
{
}

namespace
{
void InitializeWheelColliderModule()
{
    RegisterInitializeClassCallback(WheelCollider::GetClassIDStatic(), &WheelCollider::RegisterClass,
                                    &WheelCollider::InitializeClass, nullptr);
}

const ModuleInitializerRegistration gWheelColliderModule("WheelCollider", &InitializeWheelColliderModule);
} // namespace
