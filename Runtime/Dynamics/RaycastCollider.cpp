/*
 * Implements the raycast collider, whose kit shape is a capsule, and registers the class through a
 * module initializer. The capsule's length follows the Transform's Y scale, while its radius is
 * fixed when the shape is created. Create builds the shape. ScaleChanged, SetLength and Reset
 * change only the length, through ResizeShape. A static collider gets its pose by moving its actor
 * to the matrix from CalculateTransform.
 */
#include "Runtime/Dynamics/RaycastCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>

// Explicit instantiation, so the TransferRedirects members for this collider are compiled here.
template class TransferRedirects<RaycastCollider, Collider>;

RaycastCollider::RaycastCollider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

RaycastCollider::~RaycastCollider() = default;

int RaycastCollider::GetClassID() const
{
    return GetClassIDStatic();
}

float RaycastCollider::GetGlobalLength() const
{
    // The magnitude removes the sign of a mirrored scale. For example, length 2 with Y scale -1.5
    // gives 3, and a zero length is raised to kMinSize.
    const float length = std::fabs(m_Length * WorldScale(*this).y);
    return length < kMinSize ? kMinSize : length;
}

Matrix4x4f RaycastCollider::CalculateTransform() const
{
    const Transform& transform = *QueryComponent<Transform>();
    // The start point is m_Center shifted down by half the length in local space, then mapped to
    // world space.
    const Vector3f position =
        transform.TransformPoint(Vector3f(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z));
    const Quaternionf rotation = transform.GetRotation() * AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.1415927f);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

void RaycastCollider::Create()
{
    if (m_Shape != kit::kNoId)
        Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeCapsule;
    // The radius is chosen here only: a later trigger change keeps it.
    desc.size = Vector3f(m_IsTrigger ? kTriggerRadius : kMinSize, GetGlobalLength(), 0);
    FinalizeCreate(desc, false);
}

void RaycastCollider::ResizeShape()
{
    if (kit::Scene* scene = GetShapeScene())
    {
        // Keeps the x radius chosen at creation and replaces only the length. Without a scene it
        // does nothing.
        Vector3f size = kit::GetShapeSize(*scene, m_Shape);
        size.y = GetGlobalLength();
        kit::SetShapeSize(*scene, m_Shape, size);
    }
}

void RaycastCollider::ScaleChanged()
{
    ResizeShape();
}

bool RaycastCollider::GetRelativeToParentPositionAndRotation(Transform&, Transform& bodyTransform, Matrix4x4f& out)
{
    // The first Transform argument is unused. The world pose is expressed in the body's unscaled
    // frame, and a non-finite result returns false.
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * CalculateTransform();
    return CheckFinite(out);
}

// A static segment moves its actor, whose one shape sits at the actor's frame.
void RaycastCollider::FetchPoseFromTransform()
{
    kit::Scene* scene = GetShapeScene();
    // Without a scene or a static actor there is nothing to move.
    if (scene == nullptr || GetStaticActor() == kit::kNoId)
        return;
    const Matrix4x4f matrix = CalculateTransform();
    if (!CheckFinite(matrix))
        return;
    kit::SetActorPose(*scene, GetStaticActor(), PoseFromMatrix(matrix));
}

void RaycastCollider::SetLength(float length)
{
    // Unlike the primitive setters, there is no TakeOwnSize check: any value is stored, and
    // GetGlobalLength floors what the kit gets.
    m_Length = length;
    SetDirty();
    ResizeShape();
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (FitBounds(*this, bounds))
    {
        // The length is the bounds' Y half extent, not doubled. For example, extent y 1 gives
        // length 1.
        m_Length = bounds.m_Extent.y;
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Length = 1.0f;
        m_Center = Vector3f();
    }
    SetDirty();
    // The length is resized before the pose change is flagged, so both reflect the new values.
    ResizeShape();
    TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::RegisterClass()
{
    RegisterClassWithBase<RaycastCollider>("RaycastCollider", false);
}

void RaycastCollider::InitializeClass()
{
    // Runs as the initialize callback registered in InitializeRaycastColliderModule.
    RegisterTransformHandler(GetClassIDStatic());
}

Object* RaycastCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<RaycastCollider>(mode);
}

void ForceInclude_RaycastCollider()
{
}

namespace
{
void InitializeRaycastColliderModule()
{
    RegisterInitializeClassCallback(RaycastCollider::GetClassIDStatic(), &RaycastCollider::RegisterClass,
                                    &RaycastCollider::InitializeClass, nullptr);
}

const ModuleInitializerRegistration gRaycastColliderModule("RaycastCollider", &InitializeRaycastColliderModule);
} // namespace
