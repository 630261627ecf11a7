#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Dynamics/World/KitQueries.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <array>
#include <string>
#include <vector>

class Collider;
class PhysicMaterial;
class Rigidbody;
struct InterpolationRecord;
struct Ray;
struct MessageIdentifier;
namespace Tavik
{
class Joint;
} // namespace Tavik

extern MessageIdentifier kEnterTrigger;
extern MessageIdentifier kExitTrigger;
extern MessageIdentifier kStayTrigger;
extern MessageIdentifier kEnterContact;
extern MessageIdentifier kExitContact;
extern MessageIdentifier kStayContact;
extern MessageIdentifier kJointBreak;
// Declares the trigger, collision and joint-break messages; called by the physics manager's module
// initialiser.
void DeclareContactMessages();

// The kit object and the two scenes: the active scene, where every enabled physics object lives
// and which alone simulates, and the parking scene, which holds the bodies of inactive objects and
// never simulates. Null before the physics class starts and after it is cleaned up.
kit::Sdk* GetDynamicsSDK();
kit::Scene* GetDynamicsScene();
kit::Scene* GetInactiveDynamicsScene();
// The active scene with its settings: gravity, timing, report groups, layers 3 and 3 apart and the
// built-in materials 1 and 2. The parking scene is made the first time.
void CreateDynamicsScene();
// Refuses a value that is not a finite number (or otherwise out of its range) through the kit's
// error stream: an "invalid parameter" error.
void ReportInvalidPhysicsParameter(const char* call);
// The same refusal, naming the object the value was given to and the value.
void ReportInvalidPhysicsParameter(const char* call, const Object& object, const std::string& value);
// A refusal in the words of the caller, through the same error stream.
void ReportPhysicsRefusal(const std::string& message);

// The world-wide physics settings of "mainData" (global manager, context slot 10). Gravity, the
// default material and the solver count are its own fields; the other settings live in the kit
// object as global parameters and are converted on every read and write.
class PhysicsManager : public TransferRedirects<PhysicsManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;
    using BodyList = List<ListNode<Rigidbody>>;

    static constexpr int kDepthListCount = 64;
    static constexpr int kMinSolverIterations = 1;
    static constexpr int kMaxSolverIterations = 100;

    explicit PhysicsManager(ObjectCreationMode mode);
    ~PhysicsManager() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector3f& GetGravity() const { return m_Gravity; }
    // A gravity that is not a finite number is refused with an error; the old one stays.
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const;
    void SetBounceThreshold(float threshold);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float penetration);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    PPtr<PhysicMaterial> GetDefaultMaterialReference() const { return m_DefaultMaterial; }
    void SetDefaultMaterialReference(PPtr<PhysicMaterial> material);
    // The default material as the last set-up resolved it.
    PhysicMaterial* GetDefaultMaterial() const { return m_DefaultMaterialPtr; }

    // Two active colliders pass through each other (ignore true) or collide again, until either
    // shape is re-created; without both shapes an error and no change.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    // Applies the default material to kit material 0 (friction 0.6/0.6 without one).
    void SetupDefaultMaterial();
    // Files a rigid body's node by the depth of its transform; 63 and deeper share the last list.
    void AddBody(int depth, ListNode_& node);
    const BodyList& GetDepthList(int index) const { return m_DepthLists[static_cast<size_t>(index)]; }
    // Switches the transform-changed message of colliders and rigid bodies on or off.
    void SetTransformMessageEnabled(bool enabled);
    const std::vector<int>& GetTransformMessageClasses() const { return m_TransformMessageClasses; }
    // Replaces an empty active scene by a fresh one, keeping every material's values.
    void RecreateScene();

    // The trigger events of the steps: the status (kit::TriggerStatus), the trigger's collider and
    // the other shape's collider.
    struct RecordedTrigger
    {
        int32_t status = 0;
        Collider* triggerCollider = nullptr;
        Collider* otherCollider = nullptr;
    };
    // A joint the kit broke: the force on it times the step, and the joint component.
    struct RecordedJointBreak
    {
        float impulse = 0.0f;
        PPtr<Tavik::Joint> joint;
    };
    // Turns the scene's reports into trigger, collision and joint-break records; a broken joint's
    // kit joint is released at once.
    void RecordReports();
    // Sends the recorded trigger and collision messages to both sides, then "OnJointBreak" to the
    // game object of each broken joint, which is removed and destroyed, and empties the records.
    // Nothing can be destroyed immediately by scripts meanwhile; deferred destruction acts
    // afterwards.
    void SendContactMessages();
    const std::vector<RecordedTrigger>& GetRecordedTriggers() const { return m_RecordedTriggers; }
    const std::vector<Collision>& GetRecordedCollisions() const { return m_RecordedCollisions; }
    const std::vector<RecordedJointBreak>& GetRecordedJointBreaks() const { return m_RecordedJointBreaks; }

    // One fixed step: previous poses of interpolated bodies, the step, the write-back of the awake
    // bodies' poses, shallower bodies first, and the trigger and collision messages.
    void FixedUpdate();
    // Between steps, once per frame: interpolated and extrapolated Transforms.
    void DynamicUpdate();
    // Interpolated Transforms back on the simulated pose, without notification.
    void ResetInterpolatedTransformPosition();
    List<ListNode<InterpolationRecord>>& GetInterpolatedBodies() { return m_InterpolatedBodies; }

    // Queries of the active scene; the layer mask (bit n: layer n) selects the shapes met, triggers
    // included. Rays take a direction of unit length; a distance of +infinity reaches any range.
    // Nothing is found while there is no active scene.
    // The closest hit; hit stays as the caller filled it when there is none.
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int layerMask);
    bool RaycastTest(const Ray& ray, float distance, int layerMask);
    // Every hit in the order found; valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float distance, int layerMask);
    // The colliders whose shapes overlap the sphere; valid until the next call.
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask);
    bool SphereTest(const Vector3f& center, float radius, int layerMask);
    bool CapsuleTest(Vector3f start, Vector3f end, float radius, int layerMask);
    static void NxToRaycastHit(const kit::RaycastHit& in, RaycastHit& out);

    static int GetClassIDStatic() { return 55; }
    static const char* GetTypeString() { return "PhysicsManager"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialPtr = nullptr;
    int m_SolverIterationCount = 6;
    std::vector<int> m_TransformMessageClasses;
    std::array<BodyList, kDepthListCount> m_DepthLists;
    List<ListNode<InterpolationRecord>> m_InterpolatedBodies;
    std::vector<kit::ContactReport> m_ContactReports;
    std::vector<kit::TriggerReport> m_TriggerReports;
    std::vector<kit::JointBreakReport> m_JointBreakReports;
    std::vector<RecordedTrigger> m_RecordedTriggers;
    std::vector<RecordedJointBreak> m_RecordedJointBreaks;
    std::vector<Collision> m_RecordedCollisions;
    std::vector<Collider*> m_OverlapResults;
};

// The rotation an angular velocity (radians per second) makes over a time span.
Quaternionf AngularVelocityToQuaternion(const Vector3f& angularVelocity, float time);

// The manager of context slot 10, null before the global managers are loaded.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

void ForceInclude_PhysicsManager();

struct PhysicsServices;
// The physics slot of the player loop and the level loader.
PhysicsServices& GetPhysicsManagerServices();
