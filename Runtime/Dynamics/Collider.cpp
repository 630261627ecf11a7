/*
 * Base of the collision components. A subclass Create builds a shape description and hands it to
 * FinalizeCreate. FinalizeCreate puts the shape on the actor of the nearest qualifying Rigidbody
 * (own object first, then ancestors) or else on a new static actor holding only this shape.
 * m_Shape and m_StaticActor are the shared state: a non-none static actor means the shape is owned
 * by it, otherwise it sits on a body's actor. Activation and load create the shape, while
 * deactivation and destruction clean it up, and body actor notifications drop and rebuild it.
 * m_UsableScale keeps the last world scale that gave sizes within kMaxSize.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <limits>

// Explicit instantiation of the transfer redirects for Collider over Component.
template class TransferRedirects<Collider, Tavik::Component>;

// Declared by name in InitializeColliderModule; OnForceRecreateCollider handles it.
MessageIdentifier kForceRecreateCollider;

namespace
{
// Bits of supportedMessages tested by SupportedMessagesDidChange.
const int kSupportsCollisionStay = 1;
const int kSupportsCollisionEnterExit = 2;

// Registered only for Collider's class ID in InitializeClass, which is what the static_cast relies
// on.
void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->SetupLayer();
}

void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->Create();
}

Transform& TransformOf(const Tavik::Component& component)
{
    return *component.QueryComponent<Transform>();
}

// FindNewAttachedRigidbody applies this test both to the object's own body and to each ancestor
// body.
bool Qualifies(const Rigidbody* body)
{
    return body != nullptr && body->IsActive() && !body->IsReleasing();
}
} // namespace

kit::Pose PoseFromMatrix(const Matrix4x4f& matrix)
{
    Quaternionf rotation;
    MatrixToQuaternion(matrix, rotation);
    // The extracted rotation is normalized before it reaches the kit.
    return kit::Pose{matrix.GetPosition(), NormalizeSafe(rotation)};
}

Collider::Collider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Collider::~Collider()
{
    // Qualified call: this class's Cleanup runs here, not a subclass override.
    Collider::Cleanup();
}

int Collider::GetClassID() const
{
    return GetClassIDStatic();
}

kit::Scene* Collider::GetShapeScene() const
{
    // Returns null when there is no shape, so every caller treats "no shape" and "no scene" the
    // same way.
    return m_Shape != kit::kNoId ? GetDynamicsScene() : nullptr;
}

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading into an inactive state releases any shape, keeping the shape tied to activity.
    if (IsActive())
        Create();
    else
        Cleanup();
}

void Collider::Activate()
{
    Super::Activate();
    Create();
}

void Collider::Deactivate(Tavik::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

bool Collider::CheckFinite(const Matrix4x4f& matrix)
{
    if (IsFinite(matrix))
        return true;
    // Logs one error per refused matrix; callers skip the kit call when this returns false.
    DebugStringToFile("Invalid parameter because it was infinity or nan.", 0, "Runtime/Dynamics/Collider", __LINE__,
                      kLogModeError);
    return false;
}

namespace
{
// Each axis must give a finite |scale·ownSize| of at most kMaxSize. Example: ownSize 0.5 with
// scale 300000 gives 150000, which is refused; a scale of -2 counts as 2.
bool IsUsableScale(const Vector3f& scale, const Vector3f& ownSize)
{
    if (!IsFinite(scale))
        return false;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float size = std::fabs(scale[axis] * ownSize[axis]);
        if (!std::isfinite(size) || size > Collider::kMaxSize)
            return false;
    }
    return true;
}
} // namespace

Vector3f Collider::ShapeScale(const Vector3f& ownSize) const
{
    const Vector3f scale = WorldScale(*this);
    // This const variant never updates m_UsableScale; it only falls back to it.
    return IsUsableScale(scale, ownSize) ? scale : m_UsableScale;
}

void Collider::ReportUnusableSize(const std::string& what) const
{
    ReportPhysicsRefusal(Format("%s on '%s': %s gives a size the physics cannot take (not finite, or over %g m); the "
                                "collider keeps its last usable size",
                                GetClassName().c_str(), GetName().c_str(), what.c_str(), kMaxSize));
}

Vector3f Collider::TakeShapeScale(const Vector3f& ownSize)
{
    const Vector3f scale = WorldScale(*this);
    // If the new scale is refused and the old one still fits, the refusal is reported. If neither
    // fits, the old scale comes back silently, leaving the report to TakeOwnSize.
    if (IsUsableScale(scale, ownSize))
        m_UsableScale = scale;
    else if (IsUsableScale(m_UsableScale, ownSize))
        ReportUnusableSize(Format("scale (%g, %g, %g)", scale.x, scale.y, scale.z));
    return m_UsableScale;
}

bool Collider::TakeOwnSize(const Vector3f& ownSize, const std::string& field)
{
    const Vector3f scale = WorldScale(*this);
    if (IsUsableScale(scale, ownSize))
    {
        m_UsableScale = scale;
        return true;
    }
    if (IsUsableScale(m_UsableScale, ownSize))
        return true;
    ReportUnusableSize(field);
    return false;
}

// Search order is the object's own body first, then parents from nearest outward, skipping parents
// without a game object.
Rigidbody* Collider::FindNewAttachedRigidbody() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    Rigidbody* own = QueryComponent<Rigidbody>();
    if (Qualifies(own))
        return own;
    const Transform* transform = QueryComponent<Transform>();
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        if (parent->GetGameObjectPtr() == nullptr)
            continue;
        Rigidbody* body = parent->QueryComponent<Rigidbody>();
        if (Qualifies(body))
            return body;
    }
    return nullptr;
}

void Collider::FinalizeCreate(kit::ShapeDesc& desc, bool dontSetMaterial)
{
    kit::Scene* scene = GetDynamicsScene();
    // Without a scene, game object or Transform nothing is created, and m_Shape stays as it was.
    if (scene == nullptr || GetGameObjectPtr() == nullptr || QueryComponent<Transform>() == nullptr)
        return;
    desc.userData = this;
    if (m_IsTrigger)
        desc.flags |= kit::kShapeTrigger;
    if (!dontSetMaterial)
    {
        const PhysicMaterial* material = m_Material;
        // Material index 0 stands for "none assigned"; with dontSetMaterial the subclass's value
        // in desc is kept.
        desc.material = material != nullptr ? material->GetMaterialIndex() : 0;
    }
    desc.group = GetGameObject().GetLayer();

    if (Rigidbody* body = FindNewAttachedRigidbody())
    {
        // The body actor is created first; if it still has none, the collider gets no shape.
        body->Create(true);
        if (body->GetActor() == kit::kNoId)
            return;
        Matrix4x4f relative;
        if (GetRelativeToParentPositionAndRotation(TransformOf(*this), TransformOf(*body), relative))
        {
            desc.localPose = PoseFromMatrix(relative);
            m_Shape = kit::CreateShape(*scene, body->GetActor(), desc);
        }
        // Trigger shapes leave the body's mass untouched; other shapes recompute it from the
        // actor's shapes, passing the body's mass.
        if (!m_IsTrigger)
            kit::UpdateMassFromShapes(*scene, body->GetActor(), 0.0f, body->GetMass());
        return;
    }
    // Static path: a non-finite world matrix refuses creation with a logged error.
    if (!CheckFinite(TransformOf(*this).GetLocalToWorldMatrix()))
        return;
    kit::ActorDesc actor;
    actor.shapes.push_back(desc);
    m_StaticActor = kit::CreateActor(*scene, actor);
    if (m_StaticActor == kit::kNoId)
        return;
    // The new actor holds only desc, so its first shape is this collider's.
    m_Shape = kit::GetActorShapes(*scene, m_StaticActor).front();
    FetchPoseFromTransform();
    // Only static actors get a collision group from the game object's supported messages.
    SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

void Collider::Cleanup()
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr)
        return;
    // Releasing the static actor takes its shape with it. A body shape is released alone, and only
    // while the kit still holds it.
    if (m_StaticActor != kit::kNoId)
        kit::ReleaseActor(*scene, m_StaticActor);
    else if (kit::IsShapeLive(*scene, m_Shape))
        kit::ReleaseShape(*scene, m_Shape);
    // Both are cleared so GetShapeScene returns null afterwards.
    m_StaticActor = kit::kNoId;
    m_Shape = kit::kNoId;
}

Rigidbody* Collider::GetRigidbody() const
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_StaticActor != kit::kNoId)
        return nullptr;
    // For a body shape, the Rigidbody is read back from the user data of the shape's actor.
    return static_cast<Rigidbody*>(kit::GetActorUserData(*scene, kit::GetShapeActor(*scene, m_Shape)));
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    SetDirty();
    m_Material = material;
    if (kit::Scene* scene = GetShapeScene())
    {
        const PhysicMaterial* resolved = m_Material;
        kit::SetShapeMaterial(*scene, m_Shape, resolved != nullptr ? resolved->GetMaterialIndex() : 0);
    }
}

void Collider::SetIsTrigger(bool trigger)
{
    SetDirty();
    m_IsTrigger = trigger;
    if (kit::Scene* scene = GetShapeScene())
        kit::SetShapeFlag(*scene, m_Shape, kit::kShapeTrigger, trigger);
}

void Collider::SetupLayer()
{
    if (kit::Scene* scene = GetShapeScene())
        kit::SetShapeGroup(*scene, m_Shape, GetGameObject().GetLayer());
}

void Collider::SupportedMessagesDidChange(int supportedMessages)
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr || m_StaticActor == kit::kNoId)
        return;
    // The Stay bit wins: supportedMessages 3 gives group 2, 2 gives 1, and 0 gives 0.
    const int group = (supportedMessages & kSupportsCollisionStay) != 0        ? 2
                      : (supportedMessages & kSupportsCollisionEnterExit) != 0 ? 1
                                                                                : 0;
    kit::SetActorGroup(*scene, m_StaticActor, group);
}

AABB Collider::GetBounds() const
{
    kit::Scene* scene = GetShapeScene();
    Vector3f min;
    Vector3f max;
    if (scene == nullptr || !kit::GetShapeWorldBounds(*scene, m_Shape, min, max))
        return AABB(QueryComponent<Transform>() != nullptr ? TransformOf(*this).GetPosition() : Vector3f(), Vector3f());
    // Center/extent form: min (0,0,0) and max (2,4,6) give center and extent (1,2,3).
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

void Collider::ClosestPointOnBounds(const Vector3f& position, Vector3f& outPoint, float& outSqrDistance) const
{
    outSqrDistance = std::numeric_limits<float>::infinity();
    if (GetShapeScene() != nullptr)
    {
        CalculateClosestPoint(position, GetBounds(), outPoint, outSqrDistance);
        return;
    }
    // Without a shape the bounds have zero size, so the point is their center and the distance is
    // measured to it.
    outPoint = GetBounds().m_Center;
    outSqrDistance = SqrMagnitude(position - outPoint);
}

void Collider::WillDestroyRigidbodyActor(Rigidbody*)
{
    // The body's actor is about to go and takes the shape with it. Clearing m_Shape makes a later
    // Cleanup skip the release.
    m_Shape = kit::kNoId;
}

void Collider::DidDestroyRigidbodyActor(Rigidbody* body)
{
    // Re-creation finds a new body or a static actor, unless the body's game object is itself
    // being destroyed.
    const bool bodyGoing = body != nullptr && body->GetGameObjectPtr() != nullptr && body->GetGameObject().IsDestroying();
    if (IsActive() && !bodyGoing)
        Create();
}

bool Collider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform, Matrix4x4f& out)
{
    // A collider on the body's own object sits at the actor origin.
    if (&transform == &bodyTransform)
    {
        out.SetIdentity();
        return true;
    }
    Matrix4x4f pose;
    pose.SetTR(transform.GetPosition(), transform.GetRotation());
    // The body's scale-free world-to-local matrix times the collider's position and rotation gives
    // the pose in body space; scale reaches the shape through ScaleChanged instead.
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * pose;
    return CheckFinite(out);
}

bool Collider::GetRelativeToParentPositionAndRotationUtility(Transform& transform, Transform& bodyTransform,
                                                             const Vector3f& center, Matrix4x4f& out)
{
    Matrix4x4f pose;
    // The pose is placed at the world point of center, so an offset shape moves with the
    // Transform's scale and rotation.
    pose.SetTR(transform.TransformPoint(center), transform.GetRotation());
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * pose;
    return CheckFinite(out);
}

void Collider::FetchPoseFromTransform()
{
    if (kit::Scene* scene = GetShapeScene())
    {
        Vector3f position;
        Quaternionf rotation;
        TransformOf(*this).GetPositionAndRotation(position, rotation);
        kit::SetShapeGlobalPose(*scene, m_Shape, kit::Pose{position, rotation});
    }
}

void Collider::FetchPoseFromTransformUtility(const Vector3f& center)
{
    if (kit::Scene* scene = GetShapeScene())
    {
        const Transform& transform = TransformOf(*this);
        kit::SetShapeGlobalPose(*scene, m_Shape, kit::Pose{transform.TransformPoint(center), transform.GetRotation()});
    }
}

void Collider::TransformChanged(int mask)
{
    kit::Scene* scene = GetShapeScene();
    if (scene == nullptr)
        return;
    // Body shapes get a local pose relative to the body; static shapes get their global pose.
    if (m_StaticActor == kit::kNoId)
    {
        Rigidbody* body = GetRigidbody();
        Matrix4x4f relative;
        if (body != nullptr &&
            GetRelativeToParentPositionAndRotation(TransformOf(*this), TransformOf(*body), relative))
            kit::SetShapeLocalPose(*scene, m_Shape, PoseFromMatrix(relative));
    }
    else
        FetchPoseFromTransform();
    // ScaleChanged runs after the pose update, and only when the mask carries kScaleChanged.
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

void Collider::RegisterClass()
{
    RegisterClassWithBase<Collider>("Collider", true);
}

void Collider::InitializeClass()
{
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), Tavik::kLayerChanged, &OnLayersChanged,
                                              Tavik::kLayerChanged.parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kForceRecreateCollider, &OnForceRecreateCollider,
                                              kForceRecreateCollider.parameterClassName);
}

void Collider::CleanupClass()
{
}

Object* Collider::PRODUCE(ObjectCreationMode)
{
    // Create and ScaleChanged are pure virtual, so no Collider itself is produced.
    return nullptr;
}

void ForceInclude_Collider()
{
}

namespace
{
void InitializeColliderModule()
{
    // The message is declared before the class callbacks that register a handler for it.
    DeclareMessage(kForceRecreateCollider, "ForceRecreateCollider", MessageIdentifier::kDontSendToScripts);
    RegisterInitializeClassCallback(Collider::GetClassIDStatic(), &Collider::RegisterClass, &Collider::InitializeClass,
                                    &Collider::CleanupClass);
}

const ModuleInitializerRegistration gColliderModule("Collider", &InitializeColliderModule);
} // namespace
