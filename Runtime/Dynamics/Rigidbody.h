#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/World/KitTypes.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <memory>

class Rigidbody;
class Transform;

// A body that interpolates or extrapolates between fixed steps; the body owns it, the physics
// manager walks it.
struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody* owner) : node(this), body(owner) {}
    ~InterpolationRecord() { ListBase::RemoveNode(node); }
    InterpolationRecord(const InterpolationRecord&) = delete;
    InterpolationRecord& operator=(const InterpolationRecord&) = delete;

    ListNode<InterpolationRecord> node;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Rigidbody* body;
    // Set: show the simulated pose until the next fixed step stores a previous one.
    int32_t teleported = 1;
};

enum RigidbodyInterpolation : uint8_t
{
    kNoInterpolation = 0,
    kInterpolate = 1,
    kExtrapolate = 2,
};

// Makes its game object a simulated body: one dynamic kit actor, in the active scene while the
// component is active and in the parking scene while it is not. Colliders of the game object and
// of its descendants put their shapes on it.
class Rigidbody : public TransferRedirects<Rigidbody, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit Rigidbody(ObjectCreationMode mode);
    ~Rigidbody() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SupportedMessagesDidChange(int supportedMessages) override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mass, "m_Mass", kSerializedSettingFlag);
        transfer.Transfer(m_Drag, "m_Drag", kSerializedSettingFlag);
        transfer.Transfer(m_AngularDrag, "m_AngularDrag", kSerializedSettingFlag);
        transfer.Transfer(m_UseGravity, "m_UseGravity", kSerializedSettingFlag);
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
    }

    // Values that are not finite numbers are refused with an error naming the body and the value;
    // the old ones stay. So are speeds and forces that would make a body faster than a step can
    // integrate, rotations that do not normalise, negative damping, sleep and limit values, masses
    // (also through a density) that are not positive or heavier than the contacts hold, inertias
    // and positions that overflow once squared.
    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool use);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const;
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const;
    void SetInterpolation(RigidbodyInterpolation interpolation);
    RigidbodyInterpolation GetInterpolation() const { return static_cast<RigidbodyInterpolation>(m_Interpolate); }

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    Vector3f GetWorldCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& inertia);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Quaternionf GetInertiaTensorRotation() const;
    void SetDensity(float density);
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const;
    void SetUseConeFriction(bool use);
    bool GetUseConeFriction() const;

    // Forces do nothing on a kinematic body; modes 0 to 5, others do nothing.
    void AddForce(const Vector3f& force, int mode = 0);
    void AddRelativeForce(const Vector3f& force, int mode = 0);
    void AddTorque(const Vector3f& torque, int mode = 0);
    void AddRelativeTorque(const Vector3f& torque, int mode = 0);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode = 0);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode = 0);
    void ClosestPointOnBounds(const Vector3f& position, Vector3f& closest, float& squaredDistance) const;

    // The actor's pose, not the Transform's.
    kit::Pose GetPose() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Makes sure the actor exists in the active (true) or parking scene.
    void Create(bool active);
    void FetchPoseFromTransform();
    void TransformChanged(int mask);

    kit::ActorId GetActor() const { return m_Actor; }
    // The scene the actor lives in, null without an actor.
    kit::Scene* GetActorScene() const;
    bool IsInActiveScene() const { return m_InActiveScene; }
    bool IsReleasing() const { return m_Releasing; }
    bool IsTransformDriven() const { return m_TransformDriven != 0; }
    InterpolationRecord* GetInterpolationRecord() const { return m_Interpolation.get(); }
    ListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }

    static constexpr int kSerializedSettingFlag = 2048;
    // The transform-changed bit of an animation that animates physics.
    static constexpr int kAnimatePhysicsBit = 0x10;

    static int GetClassIDStatic() { return 54; }
    static const char* GetTypeString() { return "Rigidbody"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void Cleanup();
    void UpdateInterpolationNode();
    void UpdateSortedBody();
    void Teleported();
    // Puts the parts of the pose that `parts` names (kPositionChanged, kRotationChanged) on the
    // actor. A kinematic body takes them as its target's parts, keeping the target's other part, and
    // teleports there first when asked; any other body teleports.
    void PlacePose(kit::Scene& scene, const kit::Pose& pose, int parts, bool teleport);
    // The actor's scene when there is one and the value is usable; otherwise null (a refused value
    // is reported with this object and the value).
    template <class T>
    kit::Scene* SceneFor(bool valueIsUsable, const char* call, const T& value) const;
    kit::Pose TransformPose() const;
    // True unless the solid shapes would give this body, at the density or total mass, a mass or an
    // inertia it cannot take.
    bool IsUsableMassFromShapes(float density, float totalMass) const;

    ListNode<Rigidbody> m_DepthNode;
    kit::ActorId m_Actor = kit::kNoId;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InActiveScene = false;
    bool m_AutomaticMass = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_FreezeRotation = false;
    bool m_Releasing = false;
    uint8_t m_Interpolate = kNoInterpolation;
    int32_t m_TransformDriven = 0;
    std::unique_ptr<InterpolationRecord> m_Interpolation;
};

void ForceInclude_Rigidbody();
