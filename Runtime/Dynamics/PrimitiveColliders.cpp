/*
 * Implements the box, sphere and capsule colliders and registers all three classes through a
 * module initializer. Each Create follows the same steps. It releases any live shape, records the
 * scale with TakeShapeScale and checks the stored size with TakeOwnSize, falling back to a default
 * size if the check fails. It then converts the size to the kit's sizes and hands a ShapeDesc to
 * FinalizeCreate. ScaleChanged and the setters resize a live shape in place through GetShapeScene.
 * Reset fits the shape to FitBounds when that succeeds, otherwise restores the defaults, then
 * marks the object dirty and flags a pose change.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

// Explicit instantiations, so the TransferRedirects members for each of the three colliders are
// compiled in this file.
template class TransferRedirects<BoxCollider, Collider>;
template class TransferRedirects<SphereCollider, Collider>;
template class TransferRedirects<CapsuleCollider, Collider>;

namespace
{
// Single-precision pi, used for the capsule's axis turns.
const float kPi = 3.1415927f;

// Text describing a box size, handed to TakeOwnSize along with the value being checked.
std::string SizeText(const Vector3f& size)
{
    return Format("size (%g, %g, %g)", size.x, size.y, size.z);
}

// Text naming one scalar field and its value, in the same role as SizeText.
std::string FieldText(const char* field, float value)
{
    return Format("%s %g", field, value);
}
} // namespace

// Box

BoxCollider::BoxCollider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

BoxCollider::~BoxCollider() = default;

int BoxCollider::GetClassID() const
{
    return GetClassIDStatic();
}

Vector3f BoxCollider::GetGlobalExtents() const
{
    // Each axis multiplies the ShapeScale factor by half the stored size and takes the magnitude,
    // so mirrored scale still gives positive extents. For example, m_Size (2, 4, 6) with factors
    // (1, -1, 2) gives (1, 2, 6).
    const Vector3f s = ShapeScale(m_Size * 0.5f);
    return Vector3f(std::fabs(s.x * m_Size.x * 0.5f), std::fabs(s.y * m_Size.y * 0.5f),
                    std::fabs(s.z * m_Size.z * 0.5f));
}

void BoxCollider::Create()
{
    // If a shape already exists, Cleanup runs first, before the new shape is built.
    if (m_Shape != kit::kNoId)
        Cleanup();
    TakeShapeScale(m_Size * 0.5f);
    // A stored size the physics cannot take gives way to the default one.
    if (!TakeOwnSize(m_Size * 0.5f, SizeText(m_Size)))
        m_Size = Vector3f(1, 1, 1);
    // GetGlobalExtents reads m_Size after the fallback, so a refused size builds a unit box.
    kit::ShapeDesc desc;
    desc.type = kit::kShapeBox;
    desc.size = GetGlobalExtents();
    FinalizeCreate(desc, false);
}

// Records the scale again and resizes the live shape in place. Without a scene, only the recorded
// scale changes.
void BoxCollider::ScaleChanged()
{
    TakeShapeScale(m_Size * 0.5f);
    if (kit::Scene* scene = GetShapeScene())
        kit::SetShapeSize(*scene, m_Shape, GetGlobalExtents());
}

bool BoxCollider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                         Matrix4x4f& out)
{
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, m_Center, out);
}

void BoxCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // If TakeOwnSize refuses the size, m_Size, the dirty flag and the shape all stay untouched.
    if (!TakeOwnSize(size * 0.5f, SizeText(size)))
        return;
    SetDirty();
    m_Size = size;
    // Only a shape that is live in a scene is resized now. Otherwise the next Create picks up the
    // new m_Size.
    if (kit::Scene* scene = GetShapeScene())
        kit::SetShapeSize(*scene, m_Shape, GetGlobalExtents());
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    SetDirty();
    m_Center = center;
    // The center changes only the shape's pose, so position and rotation are flagged instead of
    // resizing anything.
    TransformChanged(kPositionChanged | kRotationChanged);
}

void BoxCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    // FitBounds yields half extents, so the size doubles them. For example, extent (0.5, 1, 0.25)
    // gives size (1, 2, 0.5).
    if (FitBounds(*this, bounds))
    {
        SetSize(bounds.m_Extent * 2.0f);
        // The center is assigned directly after SetSize. The TransformChanged call below moves the
        // shape to it.
        m_Center = bounds.m_Center;
    }
    else
    {
        SetSize(Vector3f(1, 1, 1));
        m_Center = Vector3f();
    }
    SetDirty();
    TransformChanged(kPositionChanged | kRotationChanged);
}

void BoxCollider::RegisterClass()
{
    RegisterClassWithBase<BoxCollider>("BoxCollider", false);
}

void BoxCollider::InitializeClass()
{
    // Runs as this class's initialize callback, registered in InitializePrimitiveCollidersModule.
    RegisterTransformHandler(GetClassIDStatic());
}

Object* BoxCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<BoxCollider>(mode);
}

// Sphere

SphereCollider::SphereCollider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

SphereCollider::~SphereCollider() = default;

int SphereCollider::GetClassID() const
{
    return GetClassIDStatic();
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f s = ShapeScale(Vector3f(m_Radius, m_Radius, m_Radius));
    // Takes the largest magnitude among the ShapeScale factors, times the radius. For example,
    // factors (1, -3, 2) with radius 0.5 give 1.5.
    const float radius = std::fabs(std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z))) * m_Radius);
    // Values below kMinSize, including a zero radius or zero scale, are raised to kMinSize.
    return radius < kMinSize ? kMinSize : radius;
}

void SphereCollider::Create()
{
    if (m_Shape != kit::kNoId)
        Cleanup();
    TakeShapeScale(Vector3f(m_Radius, m_Radius, m_Radius));
    // A radius that TakeOwnSize refuses is replaced by 0.5 before the kit size is computed.
    if (!TakeOwnSize(Vector3f(m_Radius, m_Radius, m_Radius), FieldText("radius", m_Radius)))
        m_Radius = 0.5f;
    kit::ShapeDesc desc;
    desc.type = kit::kShapeSphere;
    // The kit's sphere takes its radius in x; y and z stay zero.
    desc.size = Vector3f(GetScaledRadius(), 0, 0);
    FinalizeCreate(desc, false);
}

void SphereCollider::ScaleChanged()
{
    TakeShapeScale(Vector3f(m_Radius, m_Radius, m_Radius));
    if (kit::Scene* scene = GetShapeScene())
        kit::SetShapeSize(*scene, m_Shape, Vector3f(GetScaledRadius(), 0, 0));
}

bool SphereCollider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                            Matrix4x4f& out)
{
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, m_Center, out);
}

void SphereCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void SphereCollider::SetRadius(float radius)
{
    // If the radius is refused, nothing changes.
    if (!TakeOwnSize(Vector3f(radius, radius, radius), FieldText("radius", radius)))
        return;
    m_Radius = radius;
    SetDirty();
    // ScaleChanged records the scale with the new radius and resizes the live shape in one call.
    ScaleChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    TransformChanged(kPositionChanged | kRotationChanged);
}

void SphereCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (FitBounds(*this, bounds))
    {
        // The largest half extent becomes the radius, so the sphere reaches the bounds' longest
        // axis. For example, extents (0.5, 2, 1) give radius 2.
        m_Radius = std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z));
        m_Center = bounds.m_Center;
    }
    else
    {
        m_Radius = 0.5f;
        m_Center = Vector3f();
    }
    SetDirty();
    ScaleChanged();
    TransformChanged(kPositionChanged | kRotationChanged);
}

void SphereCollider::RegisterClass()
{
    RegisterClassWithBase<SphereCollider>("SphereCollider", false);
}

void SphereCollider::InitializeClass()
{
    RegisterTransformHandler(GetClassIDStatic());
}

Object* SphereCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<SphereCollider>(mode);
}

// Capsule

CapsuleCollider::CapsuleCollider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

CapsuleCollider::~CapsuleCollider() = default;

int CapsuleCollider::GetClassID() const
{
    return GetClassIDStatic();
}

CapsuleCollider::Extents CapsuleCollider::GetGlobalExtents() const
{
    const Vector3f s = ShapeScale(Vector3f(m_Radius, m_Height, m_Radius));
    // For example, radius 0.5, height 2 and factors (1, 1, 1) give a full height of 2 and a radius
    // of 0.5. The cylinder height is then 2 - 1 = 1.
    float height = std::fabs(m_Height * s.y);
    if (height < kMinSize)
        height = kMinSize;
    // No absolute value: a negative radius stays negative, then meets the floor.
    const float radius = std::max(std::fabs(s.x), std::fabs(s.z)) * m_Radius;
    Extents extents;
    // The caps are taken out of the full height. With factors (2, 1, 2) the radius is 1, and 2 - 2
    // = 0 is raised to kMinSize.
    extents.height = std::max(height - 2.0f * radius, kMinSize);
    extents.radius = std::max(radius, kMinSize);
    return extents;
}

Matrix4x4f CapsuleCollider::CalculateTransform() const
{
    const Transform& transform = *QueryComponent<Transform>();
    const Vector3f position = transform.TransformPoint(m_Center);
    Quaternionf axis;
    // Direction 0 turns 90 degrees about Z and direction 2 turns 90 degrees about X. Every other
    // value, including 1, turns 180 degrees about X.
    if (m_Direction == 0)
        axis = AxisAngleToQuaternion(Vector3f(0, 0, 1), kPi / 2.0f);
    else if (m_Direction == 2)
        axis = AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi / 2.0f);
    else
        axis = AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi);
    Matrix4x4f matrix;
    // The turn is applied in the Transform's local frame, after its world rotation.
    matrix.SetTR(position, transform.GetRotation() * axis);
    return matrix;
}

void CapsuleCollider::Create()
{
    if (m_Shape != kit::kNoId)
        Cleanup();
    TakeShapeScale(Vector3f(m_Radius, m_Height, m_Radius));
    // If the pair is refused, both fields fall back together to radius 0.5 and height 1.
    if (!TakeOwnSize(Vector3f(m_Radius, m_Height, m_Radius),
                     Format("radius %g and height %g", m_Radius, m_Height)))
    {
        m_Radius = 0.5f;
        m_Height = 1.0f;
    }
    const Extents extents = GetGlobalExtents();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeCapsule;
    // The kit's capsule takes the radius in x and the cylinder height in y.
    desc.size = Vector3f(extents.radius, extents.height, 0);
    FinalizeCreate(desc, false);
}

void CapsuleCollider::ScaleChanged()
{
    TakeShapeScale(Vector3f(m_Radius, m_Height, m_Radius));
    if (kit::Scene* scene = GetShapeScene())
    {
        const Extents extents = GetGlobalExtents();
        kit::SetShapeSize(*scene, m_Shape, Vector3f(extents.radius, extents.height, 0));
    }
}

// The first Transform argument is unused. The world pose from CalculateTransform is expressed in
// the body's unscaled frame, and a non-finite result returns false.
bool CapsuleCollider::GetRelativeToParentPositionAndRotation(Transform&, Transform& bodyTransform, Matrix4x4f& out)
{
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * CalculateTransform();
    return CheckFinite(out);
}

// A static capsule moves its actor, whose one shape sits at the actor's frame.
void CapsuleCollider::FetchPoseFromTransform()
{
    kit::Scene* scene = GetShapeScene();
    // Without a scene or a static actor there is nothing to move.
    if (scene == nullptr || GetStaticActor() == kit::kNoId)
        return;
    const Matrix4x4f matrix = CalculateTransform();
    // A non-finite pose is dropped and the actor keeps its old one.
    if (!CheckFinite(matrix))
        return;
    kit::SetActorPose(*scene, GetStaticActor(), PoseFromMatrix(matrix));
}

void CapsuleCollider::SetRadius(float radius)
{
    if (!TakeOwnSize(Vector3f(radius, m_Height, radius), FieldText("radius", radius)))
        return;
    m_Radius = radius;
    SetDirty();
    if (kit::Scene* scene = GetShapeScene())
    {
        // Reads the live size back from the kit and replaces only the radius, so the y value stays
        // as the kit already has it.
        Vector3f size = kit::GetShapeSize(*scene, m_Shape);
        size.x = GetGlobalExtents().radius;
        kit::SetShapeSize(*scene, m_Shape, size);
    }
}

void CapsuleCollider::SetHeight(float height)
{
    if (!TakeOwnSize(Vector3f(m_Radius, height, m_Radius), FieldText("height", height)))
        return;
    m_Height = height;
    SetDirty();
    if (kit::Scene* scene = GetShapeScene())
    {
        Vector3f size = kit::GetShapeSize(*scene, m_Shape);
        // Replaces only the height, keeping the radius the kit already has.
        size.y = GetGlobalExtents().height;
        kit::SetShapeSize(*scene, m_Shape, size);
    }
}

void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction;
    // Passes no change flags to TransformChanged and does not mark the object dirty.
    TransformChanged(0);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    TransformChanged(kPositionChanged | kRotationChanged);
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    if (FitBounds(*this, bounds))
    {
        // The radius comes from the wider horizontal half extent and the height is the full
        // vertical size. For example, extents (0.5, 1, 0.3) give radius 0.5 and height 2. Either
        // setter may still be refused by TakeOwnSize.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        m_Center = bounds.m_Center;
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        m_Center = Vector3f();
    }
    SetDirty();
    TransformChanged(kPositionChanged | kRotationChanged);
    // Direction goes back to 1, which CalculateTransform handles in its final branch.
    m_Direction = 1;
}

void CapsuleCollider::RegisterClass()
{
    RegisterClassWithBase<CapsuleCollider>("CapsuleCollider", false);
}

void CapsuleCollider::InitializeClass()
{
    RegisterTransformHandler(GetClassIDStatic());
}

Object* CapsuleCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<CapsuleCollider>(mode);
}

void ForceInclude_BoxCollider()
{
}

void ForceInclude_SphereCollider()
{
}

void ForceInclude_CapsuleCollider()
{
}

namespace
{
void InitializePrimitiveCollidersModule()
{
    // Each class registers its register and initialize callbacks under its own class id, with no
    // third callback.
    RegisterInitializeClassCallback(BoxCollider::GetClassIDStatic(), &BoxCollider::RegisterClass,
                                    &BoxCollider::InitializeClass, nullptr);
    RegisterInitializeClassCallback(SphereCollider::GetClassIDStatic(), &SphereCollider::RegisterClass,
                                    &SphereCollider::InitializeClass, nullptr);
    RegisterInitializeClassCallback(CapsuleCollider::GetClassIDStatic(), &CapsuleCollider::RegisterClass,
                                    &CapsuleCollider::InitializeClass, nullptr);
}

// Ties InitializePrimitiveCollidersModule to the module name PrimitiveColliders.
const ModuleInitializerRegistration gPrimitiveCollidersModule("PrimitiveColliders", &InitializePrimitiveCollidersModule);
} // namespace
