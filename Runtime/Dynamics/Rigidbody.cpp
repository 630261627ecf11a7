/*
 * Ties a Rigidbody component to one dynamic actor in the kit physics world. Create builds the
 * actor or moves it between the active and parking scenes, and Cleanup releases it while telling
 * the colliders on its shapes before and after. Each setter checks its value, reports a refused
 * one through SceneFor, writes the rest to the actor and mirrors the serialized fields; getters
 * read the actor when there is one and otherwise fall back to the stored field or a zero value.
 * Transform changes arrive as messages and go through PlacePose, which teleports a dynamic body or
 * sets a kinematic body's move target. AwakeFromLoad and Activate create the actor before poses,
 * interpolation records and the depth-sorted list are touched, since each of those needs m_Actor.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Instantiates the redirect template for this class here, so its serialization entry points are
// emitted in this translation unit.
template class TransferRedirects<Rigidbody, Tavik::Component>;

namespace
{
// Bits of the game object's supported-message mask that ActorGroupFor reads.
const int kSupportsCollisionStay = 1;
const int kSupportsCollisionEnterExit = 2;
// Solver iterations for a new actor when no physics manager exists to give its own count.
const int kDefaultSolverIterations = 6;

// Handler registered in InitializeClass; the message carries the Transform's change mask as an
// int.
void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int>());
}

// Contact-report group of an actor from the messages its game object's scripts handle.
int ActorGroupFor(int supportedMessages)
{
    // Stay outranks enter/exit: a mask with both bits (3) gives group 2, only the enter/exit bit
    // gives 1, and neither gives 0.
    if ((supportedMessages & kSupportsCollisionStay) != 0)
        return 2;
    return (supportedMessages & kSupportsCollisionEnterExit) != 0 ? 1 : 0;
}

// How far a body may be made to travel in one step (m). Bullet takes a moving body whose bounds
// over a step span a million metres for broken and stops simulating it for good.
const float kMaxStepTravel = 1e5f;

// Falls back to 0.02 s when there is no time manager or its fixed step is not positive, so
// MaxSpeed never divides by zero.
float FixedStep()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->GetFixedDeltaTime() > 0.0f ? time->GetFixedDeltaTime() : 0.02f;
}

// The fastest a body may be made to move (m/s; rad/s alike, though the kit limits turning anyway).
float MaxSpeed()
{
    // With the 0.02 s step this is 1e5 / 0.02 = 5e6.
    return kMaxStepTravel / FixedStep();
}

bool IsUsableSpeed(const Vector3f& velocity)
{
    // A speed of exactly MaxSpeed passes; NaN or infinite components fail before the length is
    // taken.
    return IsFinite(velocity) && Magnitude(velocity) <= MaxSpeed();
}

// Finite, and finite once squared: normalising it or taking its length does not overflow.
bool Normalises(const Quaternionf& rotation)
{
    // Dot of the quaternion with itself is its squared length. Components near 1e20 are finite but
    // square to about 1e40, beyond float range, so they are refused here.
    return IsFinite(rotation) && std::isfinite(Dot(rotation, rotation));
}

bool SquaresFinite(const Vector3f& value)
{
    // The same squared-length test for vectors: (1e20, 0, 0) is finite but is refused.
    return IsFinite(value) && std::isfinite(Dot(value, value));
}

// Distances between bodies are squared in contacts and queries: a position must stay finite squared.
bool IsUsablePosition(const Vector3f& position)
{
    return SquaresFinite(position);
}

bool IsUsablePose(const kit::Pose& pose)
{
    // Both parts must pass: a finite position with an overflowing rotation is still refused.
    return IsUsablePosition(pose.position) && Normalises(pose.rotation);
}

// The damping, sleep and limit values the kit takes.
bool IsFiniteNotNegative(float value)
{
    // Zero passes; NaN and both infinities fail.
    return std::isfinite(value) && value >= 0.0f;
}

// The heaviest body the contacts hold (kg): a heavier one falls through a static ground at any step
// (measured with Bullet 3.24: 1e7 rests, 1e8 falls as if the ground were not there).
const float kMaxMass = 1e7f;

// Positive, within kMaxMass, with a finite inverse.
bool IsUsableMass(float mass)
{
    // The reciprocal test refuses tiny subnormal masses: 1e-39 is above zero, but 1/1e-39 is about
    // 1e39, beyond float range.
    return std::isfinite(mass) && mass > 0.0f && mass <= kMaxMass && std::isfinite(1.0f / mass);
}

// Not negative, and finite once squared: Bullet squares the moments of inertia, and a body whose
// inertia overflows there loses its pose.
bool IsUsableInertia(const Vector3f& inertia)
{
    // Zero moments pass; only negative ones are refused.
    return SquaresFinite(inertia) && inertia.x >= 0.0f && inertia.y >= 0.0f && inertia.z >= 0.0f;
}

// The speed one unit of force in the mode gives a body of the mass over a step of dt.
float SpeedPerUnitForce(int mode, float mass, float dt)
{
    // Example: mode Force, mass 2 and dt 0.02 give 0.01 m/s per newton. Modes not listed count one
    // unit of force as one unit of speed, so the bound still applies to them.
    switch (mode)
    {
    case kit::kForceModeForce:
        return dt / mass;
    case kit::kForceModeImpulse:
    case kit::kForceModeSmoothImpulse:
        return 1.0f / mass;
    case kit::kForceModeAcceleration:
        return dt;
    default:
        return 1.0f;
    }
}

// A force whose speed change in one step stays within the speed a step can integrate.
bool IsUsableForce(const Vector3f& force, int mode, float mass)
{
    // Traced with mass 1 and the 0.02 s step: MaxSpeed is 5e6, so mode Force allows a magnitude up
    // to 5e6 / 0.02 = 2.5e8 and an impulse allows up to 5e6.
    return IsFinite(force) && Magnitude(force) * SpeedPerUnitForce(mode, mass, FixedStep()) <= MaxSpeed();
}

// Pairs a force with its point so that one report can show both.
struct ForceAtPosition
{
    Vector3f force;
    Vector3f position;
};

// The Text overloads let SceneFor print whichever value type a setter refuses.
std::string Text(float value)
{
    return Format("%g", value);
}

std::string Text(const Vector3f& value)
{
    return Format("(%g, %g, %g)", value.x, value.y, value.z);
}

std::string Text(const Quaternionf& value)
{
    return Format("(%g, %g, %g, %g)", value.x, value.y, value.z, value.w);
}

std::string Text(const kit::Pose& pose)
{
    return Text(pose.position) + " " + Text(pose.rotation);
}

std::string Text(const ForceAtPosition& value)
{
    return Text(value.force) + " at " + Text(value.position);
}

// A pose without what a body that went bad lost: parts that are not finite start over.
kit::Pose Recovered(kit::Pose pose)
{
    // Only the broken part is replaced: a NaN position with a good rotation goes to the origin and
    // keeps its rotation.
    if (!IsFinite(pose.position))
        pose.position = Vector3f();
    if (!IsFinite(pose.rotation))
        pose.rotation = Quaternionf::identity();
    return pose;
}

// The pose with the parts (kPositionChanged, kRotationChanged) that `parts` names taken from `from`.
kit::Pose WithParts(kit::Pose pose, const kit::Pose& from, int parts)
{
    // Example: parts = kPositionChanged keeps pose.rotation and takes only from.position.
    if ((parts & kPositionChanged) != 0)
        pose.position = from.position;
    if ((parts & kRotationChanged) != 0)
        pose.rotation = from.rotation;
    return pose;
}

uint32_t BodyFlagsOf(bool useGravity, bool kinematic, bool freezeRotation)
{
    // The kit stores gravity inverted, so useGravity false sets the disable flag.
    return (useGravity ? 0u : kit::kBodyDisableGravity) | (kinematic ? kit::kBodyKinematic : 0u) |
           (freezeRotation ? kit::kBodyFrozenRotation : 0u);
}
} // namespace

// The depth node points back at this body, so the manager's depth-sorted list can yield it.
Rigidbody::Rigidbody(ObjectCreationMode mode) : TransferRedirects(mode), m_DepthNode(this)
{
}

Rigidbody::~Rigidbody()
{
    Cleanup();
    ListBase::RemoveNode(m_DepthNode);
}

int Rigidbody::GetClassID() const
{
    return GetClassIDStatic();
}

kit::Scene* Rigidbody::GetActorScene() const
{
    // Without an actor there is no scene, whatever m_InActiveScene holds.
    if (m_Actor == kit::kNoId)
        return nullptr;
    return m_InActiveScene ? GetDynamicsScene() : GetInactiveDynamicsScene();
}

template <class T>
kit::Scene* Rigidbody::SceneFor(bool valueIsUsable, const char* call, const T& value) const
{
    // The refusal is reported here, so callers that get null do not report it again. Null also
    // comes back when there is no actor, which is why some setters test the value a second time.
    if (!valueIsUsable)
    {
        ReportInvalidPhysicsParameter(call, *this, Text(value));
        return nullptr;
    }
    return GetActorScene();
}

kit::Pose Rigidbody::TransformPose() const
{
    // Dereferences the Transform without a check, so it must be called only while the Transform
    // exists.
    const Transform& transform = *QueryComponent<Transform>();
    return kit::Pose{transform.GetPosition(), transform.GetRotation()};
}

void Rigidbody::Create(bool active)
{
    // Already in the requested scene: nothing changes. Otherwise the actor is either new or moving
    // between the scenes.
    if (m_Actor != kit::kNoId && m_InActiveScene == active)
        return;
    kit::Scene* target = active ? GetDynamicsScene() : GetInactiveDynamicsScene();
    // Without the target scene the call does nothing, and an existing actor stays in its current
    // scene.
    if (target == nullptr)
        return;
    kit::ActorDesc desc;
    desc.dynamic = true;
    desc.userData = this;
    if (m_Actor != kit::kNoId)
    {
        // Moving between the scenes keeps the whole body state but the pose.
        desc.body = kit::SaveBody(*GetActorScene(), m_Actor);
        // Runs after SaveBody, which still needs the old actor, and leaves m_Actor cleared before
        // the new actor is made.
        Cleanup();
    }
    else
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        desc.body.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : kDefaultSolverIterations;
        // Starts with unit moments of inertia about each axis.
        desc.body.inertia = Vector3f(1, 1, 1);
        // A data file's mass the body cannot take is named once. Content gives a body that must not move
        // a huge mass: above the limit it gets the heaviest the body takes; no mass at all gets the default.
        if (!IsUsableMass(m_Mass))
        {
            ReportInvalidPhysicsParameter("Rigidbody.mass", *this, Text(m_Mass));
            // Traced: mass 1e9 becomes 1e7, and so does +infinity; 0, a negative value or NaN
            // become 1, because NaN > kMaxMass is false.
            m_Mass = m_Mass > kMaxMass ? kMaxMass : 1.0f;
        }
        desc.body.mass = m_Mass;
        desc.body.linearDamping = m_Drag;
        desc.body.angularDamping = m_AngularDrag;
        desc.body.flags = BodyFlagsOf(m_UseGravity, m_IsKinematic, m_FreezeRotation);
    }
    m_Actor = kit::CreateActor(*target, desc);
    m_InActiveScene = active;
    // The contact-report group is set only in the active scene; a parked actor gets it again when
    // Create(true) runs.
    if (m_Actor != kit::kNoId && active && GetGameObjectPtr() != nullptr)
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    // Drops the interpolation record when the actor is parked or was not created, and adds one
    // when it is needed.
    UpdateInterpolationNode();
}

void Rigidbody::Cleanup()
{
    // A scene released meanwhile (the physics class's clean-up) took the actor along.
    if (m_Actor != kit::kNoId && GetActorScene() == nullptr)
    {
        // The actor id is stale then; clearing it skips the release below.
        m_Actor = kit::kNoId;
        m_Interpolation.reset();
    }
    if (m_Actor != kit::kNoId)
    {
        // Read through IsReleasing while the colliders are told and the actor is released.
        m_Releasing = true;
        kit::Scene& scene = *GetActorScene();
        // The colliders are gathered from the actor's shapes while the actor still exists, so each
        // one can be told both before and after the release.
        std::vector<Collider*> colliders;
        for (const kit::ShapeId shape : kit::GetActorShapes(scene, m_Actor))
            if (Collider* collider = static_cast<Collider*>(kit::GetShapeUserData(scene, shape)))
                colliders.push_back(collider);
        for (Collider* collider : colliders)
            collider->WillDestroyRigidbodyActor(this);
        kit::ReleaseActor(scene, m_Actor);
        m_Actor = kit::kNoId;
        for (Collider* collider : colliders)
            collider->DidDestroyRigidbodyActor(this);
        // Destroying the record also unlinks its node from the manager's list, through its
        // destructor.
        m_Interpolation.reset();
        m_Releasing = false;
    }
    // Runs even without an actor, so the body leaves the depth-sorted list in every case.
    ListBase::RemoveNode(m_DepthNode);
}

void Rigidbody::UpdateInterpolationNode()
{
    // A record exists only for an interpolating body whose actor is in the active scene.
    if (m_Interpolate == kNoInterpolation || !m_InActiveScene || m_Actor == kit::kNoId)
    {
        m_Interpolation.reset();
        return;
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Made once. Without a physics manager no record is made, and a later call tries again.
    if (m_Interpolation == nullptr && manager != nullptr)
    {
        m_Interpolation = std::make_unique<InterpolationRecord>(this);
        // The record owns the node; resetting m_Interpolation unlinks it from this list.
        manager->GetInterpolatedBodies().push_back(m_Interpolation->node);
    }
}

void Rigidbody::UpdateSortedBody()
{
    // Unlinks first, so adding the node again at a new depth never links it twice.
    ListBase::RemoveNode(m_DepthNode);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const Transform* transform = QueryComponent<Transform>();
    if (m_InActiveScene && m_Actor != kit::kNoId && manager != nullptr && transform != nullptr)
        manager->AddBody(GetTransformDepth(*transform), m_DepthNode);
}

void Rigidbody::PlacePose(kit::Scene& scene, const kit::Pose& pose, int parts, bool teleport)
{
    // Recovered replaces a non-finite part of the current pose, so the part not being set does not
    // carry a broken value back onto the actor.
    const kit::Pose current = Recovered(kit::GetActorPose(scene, m_Actor));
    // A dynamic body teleports straight to the merged pose.
    if (!m_IsKinematic)
        return kit::SetActorPose(scene, m_Actor, WithParts(current, pose, parts));
    // Each move of a step changes its own part of the target: a position and a rotation both arrive.
    const kit::Pose target = WithParts(Recovered(kit::GetActorTarget(scene, m_Actor)), pose, parts);
    // A teleporting kinematic body jumps to the pose now and also targets it, so the step starts
    // already there instead of travelling there.
    if (teleport)
        kit::SetActorPose(scene, m_Actor, WithParts(current, pose, parts));
    kit::MoveActorPose(scene, m_Actor, target);
}

void Rigidbody::Teleported()
{
    // Only a body with an interpolation record has a blend to reset.
    if (m_Interpolation != nullptr)
        m_Interpolation->teleported = 1;
}

void Rigidbody::FetchPoseFromTransform()
{
    kit::Scene* scene = GetActorScene();
    // Without an actor or a Transform there is nothing to place.
    if (scene == nullptr || QueryComponent<Transform>() == nullptr)
        return;
    const kit::Pose pose = TransformPose();
    // A bad Transform pose is reported, and the actor keeps its old pose.
    if (!IsUsablePose(pose))
        return ReportInvalidPhysicsParameter("Rigidbody pose", *this, Text(pose));
    kit::SetActorPose(*scene, m_Actor, pose);
    if (m_IsKinematic)
    {
        // A kinematic body's target is set as well, so the next step does not move it back toward
        // an older target.
        kit::MoveActorPose(*scene, m_Actor, pose);
        // Marks the kinematic body as placed by its Transform; SetIsKinematic and the pose setters
        // clear it again.
        m_TransformDriven = 1;
    }
}

void Rigidbody::TransformChanged(int mask)
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return;
    // Both of the two lowest bits, or a scale change, take the whole pose; otherwise only the
    // position and rotation bits in the mask count.
    const bool full = (mask & 3) == 3 || (mask & kScaleChanged) != 0;
    const int parts = full ? kPositionChanged | kRotationChanged : mask & (kPositionChanged | kRotationChanged);
    // Nothing to place when neither part changed.
    if (parts == 0)
        return;
    const kit::Pose pose = TransformPose();
    if (!IsUsablePose(pose))
        return ReportInvalidPhysicsParameter("Rigidbody pose", *this, Text(pose));
    if (m_IsKinematic)
    {
        // A change from an animation that animates physics (kAnimatePhysicsBit set) moves the
        // kinematic body over the step; any other Transform change teleports it.
        PlacePose(*scene, pose, parts, (mask & kAnimatePhysicsBit) == 0);
        m_TransformDriven = 1;
        return;
    }
    // A dynamic body always teleports, and its interpolation shows the new pose at once instead of
    // blending from the old one.
    PlacePose(*scene, pose, parts, true);
    Teleported();
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The actor must exist before the setters below; without it they would only store the fields.
    Create(IsActive());
    // When the load is not from disk, each setter pushes its field onto the actor and checks it.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetIsKinematic(m_IsKinematic);
        SetFreezeRotation(m_FreezeRotation);
    }
    UpdateInterpolationNode();
    if (IsActive())
        FetchPoseFromTransform();
    // Only a kinematic body may stay marked as transform-driven across a load.
    if (!m_IsKinematic)
        m_TransformDriven = 0;
    // Done last, after the pose and scene are settled, because the sort key is the Transform's
    // depth.
    UpdateSortedBody();
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_FreezeRotation = false;
    m_Interpolate = kNoInterpolation;
    // Without an actor the defaults stay in the fields only, and Create reads them from there.
    if (m_Actor == kit::kNoId)
        return;
    // With an actor, the setters push the defaults onto it too.
    SetMass(m_Mass);
    SetAngularDrag(m_AngularDrag);
    SetDrag(m_Drag);
    SetFreezeRotation(m_FreezeRotation);
    SetIsKinematic(m_IsKinematic);
    SetUseGravity(m_UseGravity);
    UpdateInterpolationNode();
}

void Rigidbody::SupportedMessagesDidChange(int supportedMessages)
{
    if (kit::Scene* scene = GetActorScene())
        kit::SetActorGroup(*scene, m_Actor, ActorGroupFor(supportedMessages));
}

void Rigidbody::Activate()
{
    Super::Activate();
    // Moves a parked actor into the active scene, or creates one.
    Create(true);
    if (Transform* transform = QueryComponent<Transform>())
    {
        MessageData none;
        // Sent after Create, so components that rebuild their colliders on this message find the
        // actor already in the active scene.
        transform->BroadcastMessageAny(kForceRecreateCollider, none);
    }
    FetchPoseFromTransform();
    UpdateSortedBody();
}

void Rigidbody::Deactivate(Tavik::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // A game object being destroyed has its actor released outright; otherwise the body is parked
    // in the inactive scene with its state kept.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsDestroying())
        Cleanup();
    else
        Create(false);
    // Either way the body leaves the depth-sorted list, which UpdateSortedBody fills only with
    // bodies in the active scene.
    ListBase::RemoveNode(m_DepthNode);
}

bool Rigidbody::IsUsableMassFromShapes(float density, float totalMass) const
{
    const kit::Scene* scene = GetActorScene();
    float mass = 0.0f;
    Vector3f inertia;
    // Lets the value through when there is no actor or the kit gives no preview; it refuses only
    // when a preview yields a bad mass or inertia.
    return scene == nullptr || !kit::PreviewMassFromShapes(*scene, m_Actor, density, totalMass, mass, inertia) ||
           (IsUsableMass(mass) && IsUsableInertia(inertia));
}

void Rigidbody::SetMass(float mass)
{
    // With automatic mass, the total mass is also previewed over the shapes, so a mass whose
    // inertia would overflow once squared is refused.
    const bool usable = IsUsableMass(mass) && (!m_AutomaticMass || IsUsableMassFromShapes(0.0f, mass));
    kit::Scene* scene = SceneFor(usable, "Rigidbody.mass", mass);
    // A refused mass leaves the field as it was; a usable one is stored even without an actor.
    if (!usable)
        return;
    SetDirty();
    m_Mass = mass;
    if (scene == nullptr)
        return;
    bool hasSolidShape = false;
    // Looks for at least one non-trigger shape. A body with only triggers, or no shapes at all,
    // gets the mass set directly.
    for (const kit::ShapeId shape : kit::GetActorShapes(*scene, m_Actor))
        hasSolidShape = hasSolidShape || (kit::GetShapeFlags(*scene, shape) & kit::kShapeTrigger) == 0;
    // With automatic mass and a solid shape, the kit derives the mass properties from the shapes
    // at this total mass; otherwise only the mass is set.
    if (m_AutomaticMass && hasSolidShape)
        kit::UpdateMassFromShapes(*scene, m_Actor, 0.0f, mass);
    else
        kit::SetMass(*scene, m_Actor, mass);
}

float Rigidbody::GetMass() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetMass(*scene, m_Actor) : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    // The test runs twice: once so SceneFor reports a refusal, and again so that a refused value
    // never reaches the field.
    kit::Scene* scene = SceneFor(IsFiniteNotNegative(drag), "Rigidbody.drag", drag);
    if (!IsFiniteNotNegative(drag))
        return;
    // Without an actor the value is still stored, and Create later passes it as the linear
    // damping.
    if (scene != nullptr)
        kit::SetLinearDamping(*scene, m_Actor, drag);
    m_Drag = drag;
    SetDirty();
}

float Rigidbody::GetDrag() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetLinearDamping(*scene, m_Actor) : m_Drag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    kit::Scene* scene = SceneFor(IsFiniteNotNegative(drag), "Rigidbody.angularDrag", drag);
    if (!IsFiniteNotNegative(drag))
        return;
    if (scene != nullptr)
        kit::SetAngularDamping(*scene, m_Actor, drag);
    m_AngularDrag = drag;
    SetDirty();
}

float Rigidbody::GetAngularDrag() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetAngularDamping(*scene, m_Actor) : m_AngularDrag;
}

void Rigidbody::SetUseGravity(bool use)
{
    if (kit::Scene* scene = GetActorScene())
    {
        // The kit flag disables gravity, so it is set to the opposite of use.
        kit::SetBodyFlag(*scene, m_Actor, kit::kBodyDisableGravity, !use);
        if (use)
            kit::WakeUp(*scene, m_Actor, kit::kDefaultWakeCounter);
    }
    m_UseGravity = use;
    SetDirty();
}

bool Rigidbody::GetUseGravity() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? !kit::ReadBodyFlag(*scene, m_Actor, kit::kBodyDisableGravity) : m_UseGravity;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (kit::Scene* scene = GetActorScene())
        kit::SetBodyFlag(*scene, m_Actor, kit::kBodyKinematic, kinematic);
    m_IsKinematic = kinematic;
    SetDirty();
    UpdateInterpolationNode();
    // Changing the kind clears the transform-driven mark; FetchPoseFromTransform or
    // TransformChanged sets it again for a kinematic body.
    m_TransformDriven = 0;
}

bool Rigidbody::GetIsKinematic() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::ReadBodyFlag(*scene, m_Actor, kit::kBodyKinematic) : m_IsKinematic;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    if (kit::Scene* scene = GetActorScene())
        kit::SetBodyFlag(*scene, m_Actor, kit::kBodyFrozenRotation, freeze);
    m_FreezeRotation = freeze;
    SetDirty();
}

bool Rigidbody::GetFreezeRotation() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::ReadBodyFlag(*scene, m_Actor, kit::kBodyFrozenRotation) : m_FreezeRotation;
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation)
{
    // Changing the mode adds or drops the interpolation record at once.
    m_Interpolate = interpolation;
    UpdateInterpolationNode();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Unlike mass or drag, a velocity is kept nowhere but on the actor, so without an actor the
    // call has no effect.
    if (kit::Scene* scene = SceneFor(IsUsableSpeed(velocity), "Rigidbody.velocity", velocity))
        kit::SetLinearVelocity(*scene, m_Actor, velocity);
}

Vector3f Rigidbody::GetVelocity() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetLinearVelocity(*scene, m_Actor) : Vector3f();
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (kit::Scene* scene = SceneFor(IsUsableSpeed(velocity), "Rigidbody.angularVelocity", velocity))
        kit::SetAngularVelocity(*scene, m_Actor, velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetAngularVelocity(*scene, m_Actor) : Vector3f();
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetPointVelocity(*scene, m_Actor, worldPoint) : Vector3f();
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetLocalPointVelocity(*scene, m_Actor, localPoint) : Vector3f();
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (kit::Scene* scene = SceneFor(IsFinite(center), "Rigidbody.centerOfMass", center))
    {
        kit::SetMassLocalPosition(*scene, m_Actor, center);
        // Turns automatic mass off, so later SetMass calls take the plain kit::SetMass path
        // instead of recomputing from the shapes.
        m_AutomaticMass = false;
    }
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetMassLocalPose(*scene, m_Actor).position : Vector3f();
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetMassGlobalPosition(*scene, m_Actor) : Vector3f();
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    if (kit::Scene* scene = SceneFor(IsUsableInertia(inertia), "Rigidbody.inertiaTensor", inertia))
    {
        kit::SetMassSpaceInertiaTensor(*scene, m_Actor, inertia);
        m_AutomaticMass = false;
    }
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetMassSpaceInertiaTensor(*scene, m_Actor) : Vector3f();
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (kit::Scene* scene = SceneFor(Normalises(rotation), "Rigidbody.inertiaTensorRotation", rotation))
    {
        kit::SetMassLocalOrientation(*scene, m_Actor, rotation);
        m_AutomaticMass = false;
    }
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetMassLocalPose(*scene, m_Actor).rotation : Quaternionf();
}

void Rigidbody::SetDensity(float density)
{
    // The density must be positive, and previewed over the shapes it must give a usable mass and
    // inertia. m_Mass is left unchanged, so the new mass shows only through GetMass, which reads
    // the actor.
    const bool usable = std::isfinite(density) && density > 0.0f && IsUsableMassFromShapes(density, 0.0f);
    if (kit::Scene* scene = SceneFor(usable, "Rigidbody.SetDensity", density))
        kit::UpdateMassFromShapes(*scene, m_Actor, density, 0.0f);
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (kit::Scene* scene = SceneFor(IsFiniteNotNegative(velocity), "Rigidbody.maxAngularVelocity", velocity))
        kit::SetMaxAngularVelocity(*scene, m_Actor, velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return 0.0f;
    const float own = kit::GetMaxAngularVelocity(*scene, m_Actor);
    // A negative value on the actor means it has no limit of its own, so the SDK-wide limit is
    // returned.
    return own >= 0.0f ? own : kit::GetParameter(kit::GetSdk(*scene), kit::Parameter::kMaxAngularVelocity);
}

void Rigidbody::SetSolverIterationCount(int count)
{
    if (kit::Scene* scene = GetActorScene())
        kit::SetSolverIterationCount(*scene, m_Actor, count);
}

int Rigidbody::GetSolverIterationCount() const
{
    kit::Scene* scene = GetActorScene();
    // Returns 0 without an actor, because the count is kept nowhere but on the actor.
    return scene != nullptr ? kit::GetSolverIterationCount(*scene, m_Actor) : 0;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (kit::Scene* scene = SceneFor(IsFiniteNotNegative(velocity), "Rigidbody.sleepVelocity", velocity))
        kit::SetSleepLinearVelocity(*scene, m_Actor, velocity);
}

float Rigidbody::GetSleepVelocity() const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return 0.0f;
    const float own = kit::GetSleepLinearVelocity(*scene, m_Actor);
    // The SDK stores the threshold squared, so its square root gives a speed comparable with the
    // actor's own value.
    return own >= 0.0f ? own
                       : std::sqrt(kit::GetParameter(kit::GetSdk(*scene), kit::Parameter::kSleepLinearVelocitySquared));
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (kit::Scene* scene = SceneFor(IsFiniteNotNegative(velocity), "Rigidbody.sleepAngularVelocity", velocity))
        kit::SetSleepAngularVelocity(*scene, m_Actor, velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return 0.0f;
    const float own = kit::GetSleepAngularVelocity(*scene, m_Actor);
    return own >= 0.0f ? own
                       : std::sqrt(kit::GetParameter(kit::GetSdk(*scene), kit::Parameter::kSleepAngularVelocitySquared));
}

bool Rigidbody::IsSleeping() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr && kit::IsSleeping(*scene, m_Actor);
}

void Rigidbody::Sleep()
{
    if (kit::Scene* scene = GetActorScene())
        kit::PutToSleep(*scene, m_Actor);
}

void Rigidbody::WakeUp()
{
    if (kit::Scene* scene = GetActorScene())
        kit::WakeUp(*scene, m_Actor, kit::kDefaultWakeCounter);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (kit::Scene* scene = GetActorScene())
        kit::SetActorFlag(*scene, m_Actor, kit::kActorDisableCollision, !detect);
}

bool Rigidbody::GetDetectCollisions() const
{
    kit::Scene* scene = GetActorScene();
    // Answers true without an actor, since nothing has disabled collisions.
    return scene == nullptr || !kit::ReadActorFlag(*scene, m_Actor, kit::kActorDisableCollision);
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (kit::Scene* scene = GetActorScene())
        kit::SetActorFlag(*scene, m_Actor, kit::kActorForceConeFriction, use);
}

bool Rigidbody::GetUseConeFriction() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr && kit::ReadActorFlag(*scene, m_Actor, kit::kActorForceConeFriction);
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // GetMass reads the actor's mass, so the speed check divides by the mass the kit will use.
    kit::Scene* scene = SceneFor(IsUsableForce(force, mode, GetMass()), "Rigidbody.AddForce", force);
    // A usable force on a kinematic body is dropped without a report; a refused force is reported
    // in either case.
    if (scene != nullptr && !m_IsKinematic)
        kit::AddForce(*scene, m_Actor, force, mode, false);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    kit::Scene* scene = SceneFor(IsUsableForce(force, mode, GetMass()), "Rigidbody.AddRelativeForce", force);
    if (scene != nullptr && !m_IsKinematic)
        kit::AddForce(*scene, m_Actor, force, mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    // Torques only have to stay finite once squared; unlike forces, they have no speed bound.
    kit::Scene* scene = SceneFor(SquaresFinite(torque), "Rigidbody.AddTorque", torque);
    if (scene != nullptr && !m_IsKinematic)
        kit::AddTorque(*scene, m_Actor, torque, mode, false);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    kit::Scene* scene = SceneFor(SquaresFinite(torque), "Rigidbody.AddRelativeTorque", torque);
    if (scene != nullptr && !m_IsKinematic)
        kit::AddTorque(*scene, m_Actor, torque, mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    // The point only has to be finite; the report shows the force and the point together.
    kit::Scene* scene = SceneFor(IsUsableForce(force, mode, GetMass()) && IsFinite(position), "Rigidbody.AddForceAtPosition",
                                   ForceAtPosition{force, position});
    if (scene != nullptr && !m_IsKinematic)
        kit::AddForceAtPosition(*scene, m_Actor, force, position, mode);
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& position, Vector3f& closest, float& squaredDistance) const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
    {
        // Without an actor the query point itself is the answer, at distance 0.
        closest = position;
        squaredDistance = 0.0f;
        return;
    }
    const std::vector<kit::ShapeId> shapes = kit::GetActorShapes(*scene, m_Actor);
    if (shapes.empty())
    {
        // An actor without shapes counts as a point at its world centre of mass.
        closest = kit::GetMassGlobalPosition(*scene, m_Actor);
        const Vector3f d = position - closest;
        squaredDistance = Dot(d, d);
        return;
    }
    // Starts at infinity so that the first shape's distance always wins.
    squaredDistance = std::numeric_limits<float>::infinity();
    for (const kit::ShapeId shape : shapes)
    {
        Vector3f min;
        Vector3f max;
        kit::GetShapeWorldBounds(*scene, shape, min, max);
        // The box is built from its centre and half extents: bounds (0,0,0)-(2,4,6) give centre
        // (1,2,3) and extents (1,2,3).
        const AABB box((min + max) * 0.5f, (max - min) * 0.5f);
        Vector3f point;
        float distance = 0.0f;
        CalculateClosestPoint(position, box, point, distance);
        if (distance < squaredDistance)
        {
            squaredDistance = distance;
            closest = point;
        }
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (!std::isfinite(force) || !IsFinite(position) || !std::isfinite(radius) || !std::isfinite(upwardsModifier))
        return ReportInvalidPhysicsParameter("Rigidbody.AddExplosionForce", *this,
                                             Text(force) + " at " + Text(position) + " radius " + Text(radius) +
                                                 " upwards " + Text(upwardsModifier));
    // The origin is the explosion centre lowered by upwardsModifier, so the push tilts upward.
    const Vector3f origin(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float squaredDistance = 0.0f;
    // The attenuation uses the distance from the true centre to the body's bounds.
    ClosestPointOnBounds(position, closest, squaredDistance);
    Vector3f application = closest;
    // With a modifier, the force is applied at the bounds point nearest the lowered origin
    // instead.
    if (upwardsModifier != 0.0f)
    {
        float unused = 0.0f;
        ClosestPointOnBounds(origin, application, unused);
    }
    const float attenuation =
        radius > Vector3f::epsilon ? 1.0f - std::clamp(std::sqrt(squaredDistance) / radius, 0.0f, 1.0f) : 1.0f;
    Vector3f direction = application - origin;
    const float length = Magnitude(direction);
    // A point of application on the origin has no direction, so the force then pushes straight up.
    direction = length > 1e-5f ? direction / length : Vector3f(0, 1, 0);
    // Goes through AddForceAtPosition, so the scaled force is checked there and dropped for a
    // kinematic body.
    AddForceAtPosition(direction * (attenuation * force), application, mode);
}

kit::Pose Rigidbody::GetPose() const
{
    kit::Scene* scene = GetActorScene();
    // Returns a default pose without an actor.
    return scene != nullptr ? kit::GetActorPose(*scene, m_Actor) : kit::Pose{};
}

Vector3f Rigidbody::GetPosition() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetActorPose(*scene, m_Actor).position : Vector3f();
}

Quaternionf Rigidbody::GetRotation() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetActorPose(*scene, m_Actor).rotation : Quaternionf();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    kit::Scene* scene = SceneFor(IsUsablePosition(position), "Rigidbody.position", position);
    if (scene == nullptr)
        return;
    // Only a dynamic body's interpolation is reset to jump; a kinematic body's is left as it is.
    if (!m_IsKinematic)
        Teleported();
    // The rotation in this pose is unused: only kPositionChanged is taken, so the actor keeps its
    // rotation.
    PlacePose(*scene, kit::Pose{position, Quaternionf()}, kPositionChanged, true);
    m_TransformDriven = 0;
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    kit::Scene* scene = SceneFor(Normalises(rotation), "Rigidbody.rotation", rotation);
    if (scene == nullptr)
        return;
    if (!m_IsKinematic)
        Teleported();
    // Normalised so the actor gets a unit quaternion; Normalises has already ruled out overflow.
    PlacePose(*scene, kit::Pose{Vector3f(), NormalizeSafe(rotation)}, kRotationChanged, true);
    m_TransformDriven = 0;
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    kit::Scene* scene = SceneFor(IsUsablePosition(position), "Rigidbody.MovePosition", position);
    if (scene == nullptr)
        return;
    // teleport false: a kinematic body travels to the point over the next step, while a dynamic
    // body still teleports, because PlacePose ignores the flag for it and no interpolation reset
    // is made.
    PlacePose(*scene, kit::Pose{position, Quaternionf()}, kPositionChanged, false);
    m_TransformDriven = 0;
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    kit::Scene* scene = SceneFor(Normalises(rotation), "Rigidbody.MoveRotation", rotation);
    if (scene == nullptr)
        return;
    PlacePose(*scene, kit::Pose{Vector3f(), NormalizeSafe(rotation)}, kRotationChanged, false);
    m_TransformDriven = 0;
}

void Rigidbody::RegisterClass()
{
    RegisterClassWithBase<Rigidbody>("Rigidbody", false);
}

void Rigidbody::InitializeClass()
{
    // Routes kTransformChanged for this class to OnTransformChanged; this is how edits to the
    // Transform reach the actor.
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
}

void Rigidbody::CleanupClass()
{
}

Object* Rigidbody::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Rigidbody>(mode);
}

// Empty; calling it from elsewhere keeps this file, and with it the module registration below,
// linked in.
void ForceInclude_Rigidbody()
{
}

namespace
{
void InitializeRigidbodyModule()
{
    // Hooks the class's register, initialise and clean-up callbacks to its class ID.
    RegisterInitializeClassCallback(Rigidbody::GetClassIDStatic(), &Rigidbody::RegisterClass,
                                    &Rigidbody::InitializeClass, &Rigidbody::CleanupClass);
}

// Constructed during static initialisation, naming the module and its initialiser.
const ModuleInitializerRegistration gRigidbodyModule("Rigidbody", &InitializeRigidbodyModule);
} // namespace
