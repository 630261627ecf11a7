/*
 * Owns the kit SDK, the active scene and the parking scene as file globals, started by
 * InitializeClass and cleared by CleanupClass. PhysicsManager stores gravity, the default material
 * and the solver count itself; its other settings are read and written straight through to kit
 * parameters, with unit conversions. Each fixed step records the previous poses of interpolated
 * bodies, simulates, writes awake bodies' poses back to their Transforms shallowest first, then
 * records and sends contact reports. DynamicUpdate interpolates or extrapolates between steps.
 * RecreateScene rebuilds an empty active scene and carries every PhysicMaterial's values over.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsErrorStream.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

template class TransferRedirects<PhysicsManager, GlobalGameManager>;

namespace
{
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
const float kDefaultSkinWidth = 0.01f;
// Both frictions of material 0 take this value when no default material is assigned.
const float kDefaultMaterialFriction = 0.6f;
const int kDefaultSolverIterations = 6;
const int kClassIDCollider = 56;
const int kClassIDRigidbody = 54;
// Contact-report flags of actor groups 0 (none), 1 (start and end) and 2 (every step as well).
const uint32_t kGroupContactFlags[] = {0, kit::kNotifyOnStartTouch | kit::kNotifyOnEndTouch,
                                       kit::kNotifyOnStartTouch | kit::kNotifyOnEndTouch | kit::kNotifyOnTouch};
// Each new scene turns off collisions between shapes of this layer.
const int kLayerThatIgnoresItself = 3;

// These stay null until InitializeClass succeeds and again after CleanupClass. The parking scene
// survives scene rebuilds because CreateDynamicsScene makes it only once.
kit::Sdk* gPhysicsSDK = nullptr;
kit::Scene* gPhysicsScene = nullptr;
kit::Scene* gInactivePhysicsScene = nullptr;
PhysicsErrorStream gErrorStream;

// Objects of the physics classes can be made before the class starts (by tools that never start
// the engine's graphics): they start it then.
void StartPhysicsIfNeeded()
{
    if (gPhysicsSDK == nullptr)
        PhysicsManager::InitializeClass();
}

int ClampSolverIterations(int count)
{
    // For example, 0 becomes 1 and 150 becomes 100.
    return std::clamp(count, PhysicsManager::kMinSolverIterations, PhysicsManager::kMaxSolverIterations);
}

float GetKitParameter(kit::Parameter parameter)
{
    // Without an SDK this reads 0, so the getters report 0 for every kit parameter.
    return gPhysicsSDK != nullptr ? kit::GetParameter(*gPhysicsSDK, parameter) : 0.0f;
}

void SetKitParameter(kit::Parameter parameter, float value)
{
    if (gPhysicsSDK != nullptr)
        kit::SetParameter(*gPhysicsSDK, parameter, value);
}

float SquareOrNaN(float value)
{
    // Used for the kit's squared speed parameters: 0.15 gives 0.0225, and -2 gives 4, so the sign
    // is lost. NaN and infinities pass through unsquared.
    return std::isfinite(value) ? value * value : value;
}
} // namespace

kit::Sdk* GetDynamicsSDK()
{
    return gPhysicsSDK;
}

kit::Scene* GetDynamicsScene()
{
    return gPhysicsScene;
}

kit::Scene* GetInactiveDynamicsScene()
{
    return gInactivePhysicsScene;
}

void ReportPhysicsRefusal(const std::string& message)
{
    // Without an SDK the refusal is reported nowhere.
    if (gPhysicsSDK != nullptr)
        kit::ReportError(*gPhysicsSDK, kit::kErrorInvalidParameter, message.c_str(), "Runtime/Dynamics/PhysicsManager",
                         __LINE__);
}

void ReportInvalidPhysicsParameter(const char* call)
{
    ReportPhysicsRefusal(std::string(call) + ": invalid parameter (not a finite number, or out of range)");
}

void ReportInvalidPhysicsParameter(const char* call, const Object& object, const std::string& value)
{
    ReportPhysicsRefusal(std::string(call) + ": invalid parameter (not a finite number, or out of range) for '" +
                  object.GetName() + "': " + value + "; the object keeps its old value");
}

void CreateDynamicsScene()
{
    // Does nothing without an SDK. If the active scene fails to be made, it stays null and none of
    // the settings below are applied.
    if (gPhysicsSDK == nullptr)
        return;
    kit::SceneDesc desc;
    if (gInactivePhysicsScene == nullptr)
        gInactivePhysicsScene = kit::CreateScene(*gPhysicsSDK, desc);
    gPhysicsScene = kit::CreateScene(*gPhysicsSDK, desc);
    if (gPhysicsScene == nullptr)
        return;
    kit::Scene& scene = *gPhysicsScene;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Uses the loaded manager's gravity; before the managers exist it uses the default gravity.
    kit::SetGravity(scene, manager != nullptr ? manager->GetGravity() : kDefaultGravity);
    kit::SetTiming(scene, 1.0f, 8, kit::kTimeStepVariable);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            kit::SetActorGroupPairFlags(scene, i, j, kGroupContactFlags[i] | kGroupContactFlags[j]);
    kit::SetGroupCollisionFlag(scene, kLayerThatIgnoresItself, kLayerThatIgnoresItself, false);
    // Two built-in materials are made before any PhysicMaterial asks for its own: a default
    // description, then one with friction disabled.
    kit::CreateMaterial(scene, kit::MaterialDesc{});
    kit::MaterialDesc frictionless;
    frictionless.flags |= kit::kMaterialDisableFriction;
    kit::CreateMaterial(scene, frictionless);
}

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // Values the stored data lack keep the kit's current ones.
    float bounceThreshold = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float minPenetration = GetMinPenetrationForPenalty();
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    if constexpr (TransferFunction::IsReading())
    {
        SetBounceThreshold(bounceThreshold);
        SetSleepVelocity(sleepVelocity);
        SetSleepAngularVelocity(sleepAngularVelocity);
        SetMaxAngularVelocity(maxAngularVelocity);
        SetMinPenetrationForPenalty(minPenetration);
        // A stored count out of range is pulled into 1 to 100; a stored 0, for example, becomes 1.
        m_SolverIterationCount = ClampSolverIterations(m_SolverIterationCount);
    }
}

PhysicsManager::PhysicsManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
    // Physics starts first, so that Reset's skin width and SetupDefaultMaterial reach a kit.
    StartPhysicsIfNeeded();
    Reset();
    SetupDefaultMaterial();
    // The message list holds every class derived from the collider class, plus the rigidbody class
    // when it is registered.
    Object::FindAllDerivedClasses(kClassIDCollider, &m_TransformMessageClasses, true);
    if (Object::IsClassRegistered(kClassIDRigidbody))
        m_TransformMessageClasses.push_back(kClassIDRigidbody);
}

PhysicsManager::~PhysicsManager()
{
    for (BodyList& list : m_DepthLists)
        list.clear();
    m_InterpolatedBodies.clear();
}

int PhysicsManager::GetClassID() const
{
    return GetClassIDStatic();
}

void PhysicsManager::Reset()
{
    // m_DefaultMaterialPtr is not changed here; it follows at the next SetupDefaultMaterial. Skin
    // width is the only kit parameter reset; the others keep their values.
    Super::Reset();
    m_Gravity = kDefaultGravity;
    m_SolverIterationCount = kDefaultSolverIterations;
    m_DefaultMaterial = PPtr<PhysicMaterial>();
    SetKitParameter(kit::Parameter::kSkinWidth, kDefaultSkinWidth);
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (gPhysicsScene != nullptr)
        kit::SetGravity(*gPhysicsScene, m_Gravity);
    // The material set-up waits until this manager sits in its context slot, because
    // PhysicMaterial::IsDefaultMaterial finds the manager there.
    if (GetManagerPtrFromContext(ManagerContext::kPhysicsManager) != nullptr)
        SetupDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (!IsFinite(gravity))
        return ReportInvalidPhysicsParameter("Physics.gravity");
    // Without an active scene the value waits for the next one, which starts with it.
    if (gPhysicsScene != nullptr)
        kit::SetGravity(*gPhysicsScene, gravity);
    m_Gravity = gravity;
    SetDirty();
}

float PhysicsManager::GetBounceThreshold() const
{
    // The kit holds the threshold negated: a threshold of 2 is stored as -2 and read back as 2.
    return -GetKitParameter(kit::Parameter::kBounceThreshold);
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    SetKitParameter(kit::Parameter::kBounceThreshold, -threshold);
    SetDirty();
}

float PhysicsManager::GetSleepVelocity() const
{
    // A speed of 0.15 is stored as 0.0225 and reads back as 0.15; a speed set as -0.15 also reads
    // back as 0.15.
    return std::sqrt(GetKitParameter(kit::Parameter::kSleepLinearVelocitySquared));
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    SetKitParameter(kit::Parameter::kSleepLinearVelocitySquared, SquareOrNaN(velocity));
    SetDirty();
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return std::sqrt(GetKitParameter(kit::Parameter::kSleepAngularVelocitySquared));
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    SetKitParameter(kit::Parameter::kSleepAngularVelocitySquared, SquareOrNaN(velocity));
    SetDirty();
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return GetKitParameter(kit::Parameter::kMaxAngularVelocity);
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    SetKitParameter(kit::Parameter::kMaxAngularVelocity, velocity);
    SetDirty();
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    // This is the same kit parameter as skin width, so after Reset it reads 0.01.
    return GetKitParameter(kit::Parameter::kSkinWidth);
}

void PhysicsManager::SetMinPenetrationForPenalty(float penetration)
{
    SetKitParameter(kit::Parameter::kSkinWidth, penetration);
    SetDirty();
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    m_SolverIterationCount = ClampSolverIterations(count);
    SetDirty();
}

void PhysicsManager::SetDefaultMaterialReference(PPtr<PhysicMaterial> material)
{
    // Only the reference is stored; kit material 0 changes at the next SetupDefaultMaterial, such
    // as the one in AwakeFromLoad.
    m_DefaultMaterial = material;
    SetDirty();
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (gPhysicsScene == nullptr || a.GetShape() == kit::kNoId || b.GetShape() == kit::kNoId)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    kit::SetShapePairFlags(*gPhysicsScene, a.GetShape(), b.GetShape(), ignore ? kit::kIgnorePair : 0);
}

void PhysicsManager::SetupDefaultMaterial()
{
    // Converts the reference to the pointer that IsDefaultMaterial compares against. With no
    // material assigned, material 0 gets a description with friction 0.6 and every other field at
    // its default.
    m_DefaultMaterialPtr = m_DefaultMaterial;
    if (m_DefaultMaterialPtr != nullptr)
    {
        m_DefaultMaterialPtr->CopyMaterialToDefault();
        return;
    }
    if (gPhysicsScene == nullptr)
        return;
    kit::MaterialDesc desc;
    desc.dynamicFriction = kDefaultMaterialFriction;
    desc.staticFriction = kDefaultMaterialFriction;
    kit::LoadMaterial(*gPhysicsScene, 0, desc);
}

void PhysicsManager::AddBody(int depth, ListNode_& node)
{
    // Worked example: a depth of -3 goes to list 0, and depths of 63 or 70 both go to list 63 and
    // log the error.
    const int index = std::clamp(depth, 0, kDepthListCount - 1);
    if (index == kDepthListCount - 1)
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    m_DepthLists[static_cast<size_t>(index)].push_back(node);
}

void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& messages = Tavik::GameObject::GetMessageHandler();
    for (const int classID : m_TransformMessageClasses)
        messages.SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
}

void PhysicsManager::RecreateScene()
{
    if (gPhysicsSDK == nullptr || gPhysicsScene == nullptr)
        return;
    // Only a scene with no actors, static shapes or joints is replaced; anything else returns
    // without change.
    if (kit::GetActorCount(*gPhysicsScene) != 0 || kit::GetStaticShapeCount(*gPhysicsScene) != 0 ||
        kit::GetJointCount(*gPhysicsScene) != 0)
        return;

    std::vector<Object*> found;
    Object::FindObjectsOfType(PhysicMaterial::GetClassIDStatic(), &found);
    std::vector<PhysicMaterial*> materials;
    std::vector<kit::MaterialDesc> saved;
    for (Object* object : found)
    {
        PhysicMaterial& material = static_cast<PhysicMaterial&>(*object);
        materials.push_back(&material);
        // materials and saved share indices, so each material later gets back its own values.
        saved.push_back(material.ReleaseKitMaterial());
    }

    kit::ReleaseScene(*gPhysicsSDK, gPhysicsScene);
    gPhysicsScene = nullptr;
    // If the new scene fails to be made, CreateKitMaterial returns early and the materials stay
    // without kit materials.
    CreateDynamicsScene();

    for (size_t i = 0; i < materials.size(); ++i)
    {
        materials[i]->CreateKitMaterial(saved[i]);
        materials[i]->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    // The manager's own AwakeFromLoad then sets gravity in the new scene and rewrites material 0.
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

namespace
{
// Visits a list's nodes in list order; the next node is taken before the visit, so a visit may
// unlink its own node.
template <class T, class F>
void ForEachInList(List<ListNode<T>>& list, F visit)
{
    ListNode_* node = list.first();
    while (node != &list.root())
    {
        ListNode_* next = node->GetNext();
        visit(*static_cast<ListNode<T>*>(node)->GetData());
        node = next;
    }
}

Transform* BodyTransform(const Rigidbody& body)
{
    // A body that is not attached to a game object has no Transform to move.
    return body.GetGameObjectPtr() != nullptr ? body.QueryComponent<Transform>() : nullptr;
}
} // namespace

Quaternionf AngularVelocityToQuaternion(const Vector3f& angularVelocity, float time)
{
    const float length = Magnitude(angularVelocity);
    // The rotation turns by |w|*time about w/|w|, and sin(half)/length folds the axis
    // normalisation in. For w=(0,0,π) over 1 second, half is π/2 and the result is (0,0,1,0), a
    // half turn about z. A speed at or below epsilon gives the identity.
    if (length <= Vector3f::epsilon)
        return Quaternionf(0, 0, 0, 1);
    const float half = length * time * 0.5f;
    const float s = std::sin(half) / length;
    return NormalizeSafe(
        Quaternionf(angularVelocity.x * s, angularVelocity.y * s, angularVelocity.z * s, std::cos(half)));
}

void PhysicsManager::FixedUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (gPhysicsScene == nullptr || time == nullptr)
        return;
    ForEachInList(m_InterpolatedBodies, [](InterpolationRecord& record) {
        // Teleport marks clear each step. Only kInterpolate bodies need the pose from before the
        // step, which DynamicUpdate blends toward the pose after it.
        record.teleported = 0;
        if (record.body->GetInterpolation() == kInterpolate)
        {
            record.previousPosition = record.body->GetPosition();
            record.previousRotation = record.body->GetRotation();
        }
    });

    kit::Simulate(*gPhysicsScene, time->GetFixedDeltaTime());

    // Shallower bodies first: a parent's move has carried its children before they get their own.
    SetTransformMessageEnabled(false);
    for (BodyList& list : m_DepthLists)
        ForEachInList(list, [](Rigidbody& body) {
            Transform* transform = BodyTransform(body);
            // Sleeping bodies keep their Transform, and transform-driven bodies are not
            // overwritten from the simulation.
            if (transform == nullptr || body.IsSleeping() || body.IsTransformDriven())
                return;
            const kit::Pose pose = body.GetPose();
            transform->SetPositionAndRotationSafe(pose.position, pose.rotation);
        });
    SetTransformMessageEnabled(true);

    // The reports are recorded first, so that SendContactMessages sends what this step produced.
    RecordReports();
    SendContactMessages();
}

void PhysicsManager::DynamicUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SetTransformMessageEnabled(false);
    // The clocks are subtracted in double: late in a long run their float values lose the step.
    const float elapsed = static_cast<float>(time->GetCurTime() - time->GetFixedTime());
    const float fixedStep = time->GetFixedDeltaTime();
    // Worked example: a step of 0.02 with 0.005 elapsed gives t=0.25. A zero step gives 1, and any
    // result is clamped to 0 to 1.
    const float t = std::clamp(fixedStep > 0.0f ? elapsed / fixedStep : 1.0f, 0.0f, 1.0f);
    ForEachInList(m_InterpolatedBodies, [&](InterpolationRecord& record) {
        Rigidbody& body = *record.body;
        Transform* transform = BodyTransform(body);
        // A body marked as teleported in this step is left where its Transform is.
        if (transform == nullptr || record.teleported != 0 || body.IsSleeping())
            return;
        const Vector3f position = body.GetPosition();
        const Quaternionf rotation = body.GetRotation();
        if (body.GetInterpolation() == kInterpolate)
            transform->SetPositionAndRotationSafe(Lerp(record.previousPosition, position, t),
                                                  Slerp(record.previousRotation, rotation, t));
        else if (body.GetInterpolation() == kExtrapolate)
            transform->SetPositionAndRotationSafe(position + body.GetVelocity() * elapsed,
                                                  AngularVelocityToQuaternion(body.GetAngularVelocity(), elapsed) *
                                                      rotation);
    });
    SetTransformMessageEnabled(true);
}

void PhysicsManager::ResetInterpolatedTransformPosition()
{
    ForEachInList(m_InterpolatedBodies, [](InterpolationRecord& record) {
        Rigidbody& body = *record.body;
        Transform* transform = BodyTransform(body);
        if (transform != nullptr && !body.IsSleeping())
            transform->SetPositionAndRotationSafeWithoutNotification(body.GetPosition(), body.GetRotation());
    });
}

void PhysicsManager::RegisterClass()
{
    RegisterClassWithBase<PhysicsManager>("PhysicsManager", false);
}

void PhysicsManager::InitializeClass()
{
    // Repeated calls do nothing once an SDK exists.
    if (gPhysicsSDK != nullptr)
        return;
    // Data written under the older key m_BounceTreshold is read into m_BounceThreshold.
    SafeBinaryRead::RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    gPhysicsSDK = kit::CreateSdk(kit::SdkDesc{}, &gErrorStream);
    if (gPhysicsSDK == nullptr)
    {
        // On failure every global stays null, so scene creation and every kit parameter call are
        // skipped.
        DebugStringToFile("Couldn't load physics", 0, "Runtime/Dynamics/PhysicsManager", __LINE__, kLogModeFatal);
        return;
    }
    CreateDynamicsScene();
}

void PhysicsManager::CleanupClass()
{
    if (gPhysicsSDK == nullptr)
        return;
    // The scenes are not released one by one here; their pointers are only cleared along with the
    // SDK's.
    kit::ReleaseSdk(gPhysicsSDK);
    gPhysicsSDK = nullptr;
    gPhysicsScene = nullptr;
    gInactivePhysicsScene = nullptr;
}

Object* PhysicsManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<PhysicsManager>(mode);
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerPtrFromContext(ManagerContext::kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    // Dereferences without a check, so it is only for callers that know the manager is loaded.
    return *GetPhysicsManagerPtr();
}

void ForceInclude_PhysicsManager()
{
}

namespace
{
void InitializePhysicsManagerModule()
{
    RegisterInitializeClassCallback(PhysicsManager::GetClassIDStatic(), &PhysicsManager::RegisterClass,
                                    &PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass);
    // The contact messages are declared together with the class callbacks at module start.
    DeclareContactMessages();
}

const ModuleInitializerRegistration gPhysicsManagerModule("PhysicsManager", &InitializePhysicsManagerModule);
} // namespace
