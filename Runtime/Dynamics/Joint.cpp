/*
 * Holds the state every joint kind shares and runs the life of its one kit joint. A subclass's
 * Create gets a descriptor from BeginCreate, fills its own fields and passes it to EndCreate.
 * EndCreate, through FinalizeCreateImpl, sets the break limits and binds the actors, and on a
 * first build or after a rebind also the local frames, before it reloads or makes the joint.
 * Activation and load build the joint; deactivation, destruction and a break release it and leave
 * m_Joint at kNoId. Setters reach a live joint through ChangeKitJoint only while it simulates.
 */
#include "Runtime/Dynamics/Joint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavik
{
namespace
{
// The connected body whose actor the joint binds: set, resolvable and active. Otherwise the joint
// holds on to the world, and its second frame is the world's.
Rigidbody* ActiveConnectedBody(PPtr<Rigidbody> reference)
{
    Rigidbody* body = reference;
    // An inactive connected body counts as none, so the joint falls back to the world.
    return body != nullptr && body->IsActive() ? body : nullptr;
}

// Puts the body's actor into the slot, standing at its Transform's pose; true when the slot
// changed.
bool BindBody(Rigidbody& body, kit::JointDesc& desc, int slot)
{
    // The body is created and posed from its Transform before its actor is read; a body outside
    // the active scene gives kNoId.
    body.Create(true);
    body.FetchPoseFromTransform();
    const kit::ActorId actor = body.IsInActiveScene() ? body.GetActor() : kit::kNoId;
    const bool changed = desc.actors[slot] != actor;
    desc.actors[slot] = actor;
    return changed;
}
} // namespace

Vector3f GlobalToLocalUnscaledSpace(const Transform& transform, const Vector3f& point)
{
    return transform.InverseTransformDirection(point - transform.GetPosition());
}

Joint::Joint(ObjectCreationMode mode) : Component(mode)
{
}

Joint::~Joint()
{
    ReleaseKitJoint();
}

int Joint::GetClassID() const
{
    return GetClassIDStatic();
}

kit::Scene* Joint::SimulatingJointScene() const
{
    kit::Scene* scene = GetDynamicsScene();
    // A joint in any state other than kJointSimulating gives nullptr as well.
    if (m_Joint == kit::kNoId || scene == nullptr || kit::GetJointState(*scene, m_Joint) != kit::kJointSimulating)
        return nullptr;
    return scene;
}

void Joint::ReleaseKitJoint()
{
    kit::Scene* scene = GetDynamicsScene();
    // A scene released meanwhile took its joints along.
    if (m_Joint != kit::kNoId && scene != nullptr && kit::IsJointLive(*scene, m_Joint))
        kit::ReleaseJoint(*scene, m_Joint);
    // The id is cleared in every case, so a later Create makes a new joint instead of reloading a
    // stale id.
    m_Joint = kit::kNoId;
}

void Joint::JointBroke()
{
    ReleaseKitJoint();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading builds the joint only for an active component and drops any joint left over
    // otherwise.
    if (IsActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    // The anchor goes to the top of the fitted bounds on y: a center y of 0.5 and an extent y of 1
    // give (0, 1.5, 0); without bounds it is the origin.
    m_Anchor = FitBounds(*this, bounds) ? Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0) : Vector3f();
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::Activate()
{
    Super::Activate();
    Create();
}

void Joint::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ReleaseKitJoint();
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body != m_ConnectedBody)
    {
        m_ConnectedBody = body;
        SetDirty();
    }
    // Create runs even when the body is unchanged, so setting the same body again still rebinds
    // and rebuilds the joint.
    if (IsActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    SetDirty();
    // JointBreakLimit hands an infinite force to the kit as the largest finite float.
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.maxForce = JointBreakLimit(m_BreakForce); });
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    SetDirty();
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.maxTorque = JointBreakLimit(m_BreakTorque); });
}

void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = *QueryComponent<Transform>();
    // An axis of near-zero length falls back to x, so the frame always has a direction.
    const Vector3f localAxis = SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(localAxis);
    // The normal is perpendicular to the axis and to the line from the anchor to the Transform's
    // position; OrthoNormalize then makes both of unit length and at right angles.
    normal = Cross(transform.GetPosition() - anchor, axis);
    OrthoNormalize(&axis, &normal);
}

void Joint::SetupAxes(kit::JointDesc& desc, int flags) const
{
    Vector3f anchor;
    Vector3f axis;
    Vector3f normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Rigidbody* connected = ActiveConnectedBody(m_ConnectedBody);
    const Transform* frames[2] = {QueryComponent<Transform>(),
                                  connected != nullptr ? connected->QueryComponent<Transform>() : nullptr};
    for (int slot = 0; slot < 2; ++slot)
    {
        const Transform* transform = frames[slot];
        if ((flags & kSetupAnchors) != 0)
            desc.localAnchor[slot] = transform != nullptr ? GlobalToLocalUnscaledSpace(*transform, anchor) : anchor;
        if ((flags & kSetupAxes) != 0)
        {
            desc.localNormal[slot] = transform != nullptr ? transform->InverseTransformDirection(normal) : normal;
            desc.localAxis[slot] = transform != nullptr ? transform->InverseTransformDirection(axis) : axis;
        }
    }
}

bool Joint::FinalizeCreateImpl(kit::JointDesc& desc, bool swapBodies)
{
    desc.maxForce = JointBreakLimit(m_BreakForce);
    desc.maxTorque = JointBreakLimit(m_BreakTorque);
    desc.userData = this;

    Rigidbody* own = QueryComponent<Rigidbody>();
    Rigidbody* connected = ActiveConnectedBody(m_ConnectedBody);
    // Both failures release any existing joint, so the component ends up with none.
    if (own == nullptr || connected == own)
    {
        ErrorStringObject(own == nullptr ? "A joint needs a Rigidbody on its game object; no joint is made."
                                         : "A joint cannot connect its Rigidbody to itself; no joint is made.",
                          this);
        ReleaseKitJoint();
        return false;
    }
    // swapBodies puts the own body in slot 1 and the connected body, or the world, in slot 0.
    const int ownSlot = swapBodies ? 1 : 0;
    bool changed = BindBody(*own, desc, ownSlot);
    if (connected != nullptr)
        changed = BindBody(*connected, desc, 1 - ownSlot) || changed;
    else
    {
        // Going from a body to the world counts as a change too.
        changed = changed || desc.actors[1 - ownSlot] != kit::kNoId;
        desc.actors[1 - ownSlot] = kit::kNoId;
    }
    if (changed)
        ReleaseKitJoint();
    // Frames are worked out on the first build and whenever there is no joint, including after the
    // release above; a reloaded live joint keeps the frames in its saved descriptor.
    if (!m_AxesSetUp || m_Joint == kit::kNoId)
    {
        SetupAxes(desc, kSetupAxes | kSetupAnchors);
        m_AxesSetUp = true;
    }
    return true;
}

kit::JointDesc Joint::BeginCreate(kit::JointType type) const
{
    if (kit::Scene* scene = SimulatingJointScene())
        return kit::SaveJoint(*scene, m_Joint);
    kit::JointDesc desc;
    desc.type = type;
    return desc;
}

void Joint::EndCreate(kit::JointDesc& desc, bool swapBodies)
{
    kit::Scene* scene = GetDynamicsScene();
    // Without an active scene nothing is made; a failed finalize has already released the joint.
    if (scene == nullptr || !FinalizeCreateImpl(desc, swapBodies))
        return;
    if (m_Joint != kit::kNoId)
        kit::LoadJoint(*scene, m_Joint, desc);
    else
        m_Joint = kit::CreateJoint(*scene, desc);
}

void Joint::UpdateFrames(int flags)
{
    // An inactive component holds no joint to change; the stored axis or anchor reaches the frames
    // at the next Create.
    if (!IsActive())
        return;
    ChangeKitJoint([&](kit::JointDesc& desc) { SetupAxes(desc, flags); });
}

void Joint::StoreAxis(const Vector3f& axis)
{
    m_Axis = axis;
    SetDirty();
    UpdateFrames(kSetupAxes);
}

void Joint::StoreAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    SetDirty();
    UpdateFrames(kSetupAnchors);
}

void Joint::RegisterClass()
{
    RegisterClassWithBase<Joint>("Joint", true);
}

Object* Joint::PRODUCE(ObjectCreationMode)
{
    // Producing a bare Joint gives nullptr; only the subclasses produce objects.
    return nullptr;
}
} // namespace Tavik

void ForceInclude_Joint()
{
}

namespace
{
void InitializeJointModule()
{
    RegisterInitializeClassCallback(Tavik::Joint::GetClassIDStatic(), &Tavik::Joint::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gJointModule("Joint", &InitializeJointModule);
} // namespace
