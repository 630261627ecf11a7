#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

template class TransferRedirects<Rigidbody, Tavik::Component>;

namespace
{
const int kSupportsCollisionStay = 1;
const int kSupportsCollisionEnterExit = 2;
const int kDefaultSolverIterations = 6;

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int>());
}

// Contact-report group of an actor from the messages its game object's scripts handle.
int ActorGroupFor(int supportedMessages)
{
    if ((supportedMessages & kSupportsCollisionStay) != 0)
        return 2;
    return (supportedMessages & kSupportsCollisionEnterExit) != 0 ? 1 : 0;
}

uint32_t BodyFlagsOf(bool useGravity, bool kinematic, bool freezeRotation)
{
    return (useGravity ? 0u : kit::kBodyDisableGravity) | (kinematic ? kit::kBodyKinematic : 0u) |
           (freezeRotation ? kit::kBodyFrozenRotation : 0u);
}
} // namespace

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
    if (m_Actor == kit::kNoId)
        return nullptr;
    return m_InActiveScene ? GetDynamicsScene() : GetInactiveDynamicsScene();
}

kit::Scene* Rigidbody::SceneFor(bool valueIsFinite, const char* call) const
{
    if (!valueIsFinite)
    {
        ReportInvalidPhysicsParameter(call);
        return nullptr;
    }
    return GetActorScene();
}

kit::Pose Rigidbody::TransformPose() const
{
    const Transform& transform = *QueryComponent<Transform>();
    return kit::Pose{transform.GetPosition(), transform.GetRotation()};
}

void Rigidbody::Create(bool active)
{
    if (m_Actor != kit::kNoId && m_InActiveScene == active)
        return;
    kit::Scene* target = active ? GetDynamicsScene() : GetInactiveDynamicsScene();
    if (target == nullptr)
        return;
    kit::ActorDesc desc;
    desc.dynamic = true;
    desc.userData = this;
    if (m_Actor != kit::kNoId)
    {
        // Moving between the scenes keeps the whole body state but the pose.
        desc.body = kit::SaveBody(*GetActorScene(), m_Actor);
        Cleanup();
    }
    else
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        desc.body.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : kDefaultSolverIterations;
        desc.body.inertia = Vector3f(1, 1, 1);
        desc.body.mass = m_Mass;
        desc.body.linearDamping = m_Drag;
        desc.body.angularDamping = m_AngularDrag;
        desc.body.flags = BodyFlagsOf(m_UseGravity, m_IsKinematic, m_FreezeRotation);
    }
    m_Actor = kit::CreateActor(*target, desc);
    m_InActiveScene = active;
    if (m_Actor != kit::kNoId && active && GetGameObjectPtr() != nullptr)
        SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    UpdateInterpolationNode();
}

void Rigidbody::Cleanup()
{
    if (m_Actor != kit::kNoId)
    {
        m_Releasing = true;
        kit::Scene& scene = *GetActorScene();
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
        m_Interpolation.reset();
        m_Releasing = false;
    }
    ListBase::RemoveNode(m_DepthNode);
}

void Rigidbody::UpdateInterpolationNode()
{
    if (m_Interpolate == kNoInterpolation || !m_InActiveScene || m_Actor == kit::kNoId)
    {
        m_Interpolation.reset();
        return;
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolation == nullptr && manager != nullptr)
    {
        m_Interpolation = std::make_unique<InterpolationRecord>(this);
        manager->GetInterpolatedBodies().push_back(m_Interpolation->node);
    }
}

void Rigidbody::UpdateSortedBody()
{
    ListBase::RemoveNode(m_DepthNode);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const Transform* transform = QueryComponent<Transform>();
    if (m_InActiveScene && m_Actor != kit::kNoId && manager != nullptr && transform != nullptr)
        manager->AddBody(GetTransformDepth(*transform), m_DepthNode);
}

void Rigidbody::Teleported()
{
    if (m_Interpolation != nullptr)
        m_Interpolation->teleported = 1;
}

void Rigidbody::FetchPoseFromTransform()
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr || QueryComponent<Transform>() == nullptr)
        return;
    const kit::Pose pose = TransformPose();
    if (!IsFinite(pose.position) || !IsFinite(pose.rotation))
        return ReportInvalidPhysicsParameter("Rigidbody pose");
    kit::SetActorPose(*scene, m_Actor, pose);
    if (m_IsKinematic)
    {
        kit::MoveActorPose(*scene, m_Actor, pose);
        m_TransformDriven = 1;
    }
}

void Rigidbody::TransformChanged(int mask)
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return;
    const Transform& transform = *QueryComponent<Transform>();
    kit::Pose pose = kit::GetActorPose(*scene, m_Actor);
    const bool full = (mask & 3) == 3 || (mask & kScaleChanged) != 0;
    if (full || (mask & kRotationChanged) != 0)
        pose.rotation = transform.GetRotation();
    if (full || (mask & kPositionChanged) != 0)
        pose.position = transform.GetPosition();
    if (!full && (mask & (kRotationChanged | kPositionChanged)) == 0)
        return;
    if (!IsFinite(pose.position) || !IsFinite(pose.rotation))
        return ReportInvalidPhysicsParameter("Rigidbody pose");
    if (m_IsKinematic)
    {
        if ((mask & kAnimatePhysicsBit) == 0)
            kit::SetActorPose(*scene, m_Actor, pose);
        kit::MoveActorPose(*scene, m_Actor, pose);
        m_TransformDriven = 1;
        return;
    }
    kit::SetActorPose(*scene, m_Actor, pose);
    Teleported();
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create(IsActive());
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
    if (!m_IsKinematic)
        m_TransformDriven = 0;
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
    if (m_Actor == kit::kNoId)
        return;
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
    Create(true);
    if (Transform* transform = QueryComponent<Transform>())
    {
        MessageData none;
        transform->BroadcastMessageAny(kForceRecreateCollider, none);
    }
    FetchPoseFromTransform();
    UpdateSortedBody();
}

void Rigidbody::Deactivate(Tavik::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsDestroying())
        Cleanup();
    else
        Create(false);
    ListBase::RemoveNode(m_DepthNode);
}

void Rigidbody::SetMass(float mass)
{
    if (!std::isfinite(mass))
        return ReportInvalidPhysicsParameter("Rigidbody.mass");
    SetDirty();
    m_Mass = mass;
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return;
    bool hasSolidShape = false;
    for (const kit::ShapeId shape : kit::GetActorShapes(*scene, m_Actor))
        hasSolidShape = hasSolidShape || (kit::GetShapeFlags(*scene, shape) & kit::kShapeTrigger) == 0;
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
    kit::Scene* scene = SceneFor(std::isfinite(drag), "Rigidbody.drag");
    if (!std::isfinite(drag))
        return;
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
    kit::Scene* scene = SceneFor(std::isfinite(drag), "Rigidbody.angularDrag");
    if (!std::isfinite(drag))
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
    m_Interpolate = interpolation;
    UpdateInterpolationNode();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (kit::Scene* scene = SceneFor(IsFinite(velocity), "Rigidbody.velocity"))
        kit::SetLinearVelocity(*scene, m_Actor, velocity);
}

Vector3f Rigidbody::GetVelocity() const
{
    kit::Scene* scene = GetActorScene();
    return scene != nullptr ? kit::GetLinearVelocity(*scene, m_Actor) : Vector3f();
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (kit::Scene* scene = SceneFor(IsFinite(velocity), "Rigidbody.angularVelocity"))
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
    if (kit::Scene* scene = SceneFor(IsFinite(center), "Rigidbody.centerOfMass"))
    {
        kit::SetMassLocalPosition(*scene, m_Actor, center);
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
    if (kit::Scene* scene = SceneFor(IsFinite(inertia), "Rigidbody.inertiaTensor"))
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
    if (kit::Scene* scene = SceneFor(IsFinite(rotation), "Rigidbody.inertiaTensorRotation"))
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
    if (kit::Scene* scene = SceneFor(std::isfinite(density), "Rigidbody.SetDensity"))
        kit::UpdateMassFromShapes(*scene, m_Actor, density, 0.0f);
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (kit::Scene* scene = SceneFor(std::isfinite(velocity), "Rigidbody.maxAngularVelocity"))
        kit::SetMaxAngularVelocity(*scene, m_Actor, velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return 0.0f;
    const float own = kit::GetMaxAngularVelocity(*scene, m_Actor);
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
    return scene != nullptr ? kit::GetSolverIterationCount(*scene, m_Actor) : 0;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (kit::Scene* scene = SceneFor(std::isfinite(velocity), "Rigidbody.sleepVelocity"))
        kit::SetSleepLinearVelocity(*scene, m_Actor, velocity);
}

float Rigidbody::GetSleepVelocity() const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
        return 0.0f;
    const float own = kit::GetSleepLinearVelocity(*scene, m_Actor);
    return own >= 0.0f ? own
                       : std::sqrt(kit::GetParameter(kit::GetSdk(*scene), kit::Parameter::kSleepLinearVelocitySquared));
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (kit::Scene* scene = SceneFor(std::isfinite(velocity), "Rigidbody.sleepAngularVelocity"))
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
    kit::Scene* scene = SceneFor(IsFinite(force), "Rigidbody.AddForce");
    if (scene != nullptr && !m_IsKinematic)
        kit::AddForce(*scene, m_Actor, force, mode, false);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    kit::Scene* scene = SceneFor(IsFinite(force), "Rigidbody.AddRelativeForce");
    if (scene != nullptr && !m_IsKinematic)
        kit::AddForce(*scene, m_Actor, force, mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    kit::Scene* scene = SceneFor(IsFinite(torque), "Rigidbody.AddTorque");
    if (scene != nullptr && !m_IsKinematic)
        kit::AddTorque(*scene, m_Actor, torque, mode, false);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    kit::Scene* scene = SceneFor(IsFinite(torque), "Rigidbody.AddRelativeTorque");
    if (scene != nullptr && !m_IsKinematic)
        kit::AddTorque(*scene, m_Actor, torque, mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    kit::Scene* scene = SceneFor(IsFinite(force) && IsFinite(position), "Rigidbody.AddForceAtPosition");
    if (scene != nullptr && !m_IsKinematic)
        kit::AddForceAtPosition(*scene, m_Actor, force, position, mode);
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& position, Vector3f& closest, float& squaredDistance) const
{
    kit::Scene* scene = GetActorScene();
    if (scene == nullptr)
    {
        closest = position;
        squaredDistance = 0.0f;
        return;
    }
    const std::vector<kit::ShapeId> shapes = kit::GetActorShapes(*scene, m_Actor);
    if (shapes.empty())
    {
        closest = kit::GetMassGlobalPosition(*scene, m_Actor);
        const Vector3f d = position - closest;
        squaredDistance = Dot(d, d);
        return;
    }
    squaredDistance = std::numeric_limits<float>::infinity();
    for (const kit::ShapeId shape : shapes)
    {
        Vector3f min;
        Vector3f max;
        kit::GetShapeWorldBounds(*scene, shape, min, max);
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
        return ReportInvalidPhysicsParameter("Rigidbody.AddExplosionForce");
    const Vector3f origin(position.x, position.y - upwardsModifier, position.z);
    Vector3f closest;
    float squaredDistance = 0.0f;
    ClosestPointOnBounds(position, closest, squaredDistance);
    Vector3f application = closest;
    if (upwardsModifier != 0.0f)
    {
        float unused = 0.0f;
        ClosestPointOnBounds(origin, application, unused);
    }
    const float attenuation =
        radius > Vector3f::epsilon ? 1.0f - std::clamp(std::sqrt(squaredDistance) / radius, 0.0f, 1.0f) : 1.0f;
    Vector3f direction = application - origin;
    const float length = Magnitude(direction);
    direction = length > 1e-5f ? direction / length : Vector3f(0, 1, 0);
    AddForceAtPosition(direction * (attenuation * force), application, mode);
}

kit::Pose Rigidbody::GetPose() const
{
    kit::Scene* scene = GetActorScene();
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
    kit::Scene* scene = SceneFor(IsFinite(position), "Rigidbody.position");
    if (scene == nullptr)
        return;
    kit::Pose pose = kit::GetActorPose(*scene, m_Actor);
    pose.position = position;
    if (m_IsKinematic)
    {
        kit::SetActorPose(*scene, m_Actor, pose);
        kit::MoveActorPose(*scene, m_Actor, pose);
        m_TransformDriven = 0;
        return;
    }
    Teleported();
    kit::SetActorPose(*scene, m_Actor, pose);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    kit::Scene* scene = SceneFor(IsFinite(rotation), "Rigidbody.rotation");
    if (scene == nullptr)
        return;
    kit::Pose pose = kit::GetActorPose(*scene, m_Actor);
    pose.rotation = NormalizeSafe(rotation);
    if (m_IsKinematic)
    {
        kit::SetActorPose(*scene, m_Actor, pose);
        kit::MoveActorPose(*scene, m_Actor, pose);
        m_TransformDriven = 0;
        return;
    }
    Teleported();
    kit::SetActorPose(*scene, m_Actor, pose);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    kit::Scene* scene = SceneFor(IsFinite(position), "Rigidbody.MovePosition");
    if (scene == nullptr)
        return;
    kit::Pose pose = kit::GetActorPose(*scene, m_Actor);
    pose.position = position;
    if (m_IsKinematic)
    {
        kit::MoveActorPose(*scene, m_Actor, pose);
        m_TransformDriven = 0;
    }
    else
        kit::SetActorPose(*scene, m_Actor, pose);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    kit::Scene* scene = SceneFor(IsFinite(rotation), "Rigidbody.MoveRotation");
    if (scene == nullptr)
        return;
    kit::Pose pose = kit::GetActorPose(*scene, m_Actor);
    pose.rotation = NormalizeSafe(rotation);
    if (m_IsKinematic)
    {
        kit::MoveActorPose(*scene, m_Actor, pose);
        m_TransformDriven = 0;
    }
    else
        kit::SetActorPose(*scene, m_Actor, pose);
}

void Rigidbody::RegisterClass()
{
    RegisterClassWithBase<Rigidbody>("Rigidbody", false);
}

void Rigidbody::InitializeClass()
{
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

void ForceInclude_Rigidbody()
{
}

namespace
{
void InitializeRigidbodyModule()
{
    RegisterInitializeClassCallback(Rigidbody::GetClassIDStatic(), &Rigidbody::RegisterClass,
                                    &Rigidbody::InitializeClass, &Rigidbody::CleanupClass);
}

const ModuleInitializerRegistration gRigidbodyModule("Rigidbody", &InitializeRigidbodyModule);
} // namespace
