/*
 * Builds a six-axis kit joint for ragdoll-style limbs. Linear motion is locked and the twist and
 * two swing motions are limited by soft limits, with a slerp rotation drive. Create assembles the
 * whole description from the stored fields between BeginCreate and EndCreate. Each setter stores
 * its field, marks the object dirty and pushes only its part into the live joint through
 * ChangeKitJoint; limit and drive changes go through ChangeLimitedJoint, which re-asserts the
 * limited angular motions first. CalculateGlobalHingeSpace caches the joint frame rotation, and
 * SetTargetRotation reads that cached value to express a body rotation in joint space.
 */
#include "Runtime/Dynamics/CharacterJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>
#include <utility>

// Explicit instantiation, so the redirect code for CharacterJoint over Joint is emitted in this
// translation unit.
template class TransferRedirects<Tavik::CharacterJoint, Tavik::Joint>;

namespace Tavik
{
namespace
{
// Create and ChangeLimitedJoint both call this, so every limit or drive change keeps the twist and
// swing limits in force.
void LimitAngularMotions(kit::JointDesc& desc)
{
    desc.sixAxis.twistMotion = kit::kMotionLimited;
    desc.sixAxis.swing1Motion = kit::kMotionLimited;
    desc.sixAxis.swing2Motion = kit::kMotionLimited;
}

// Only the limit angle is clamped; the other SoftJointLimit fields are left as loaded. Example:
// 200 becomes 180, and a swing of -10 with range 0..180 becomes 0.
void ClampLimit(SoftJointLimit& limit, float low, float high)
{
    limit.limit = std::clamp(limit.limit, low, high);
}
} // namespace

CharacterJoint::CharacterJoint(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

CharacterJoint::~CharacterJoint() = default;

int CharacterJoint::GetClassID() const
{
    return GetClassIDStatic();
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Twist limits keep a sign within -180..180, while swing limits are non-negative spans within
    // 0..180.
    ClampLimit(m_LowTwistLimit, -180.0f, 180.0f);
    ClampLimit(m_HighTwistLimit, -180.0f, 180.0f);
    ClampLimit(m_Swing1Limit, 0.0f, 180.0f);
    ClampLimit(m_Swing2Limit, 0.0f, 180.0f);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_RotationDrive.positionSpring = 50.0f;
    m_RotationDrive.positionDamper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
    // Defaults: twist from -20 to 70 degrees, swing1 up to 40, and swing2 at 0.
    m_LowTwistLimit = SoftJointLimit{-20.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f};
    m_Swing1Limit = SoftJointLimit{40.0f};
    m_Swing2Limit = SoftJointLimit{0.0f};
}

void CharacterJoint::SetAxis(const Vector3f& axis)
{
    StoreAxis(axis);
}

void CharacterJoint::SetAnchor(const Vector3f& anchor)
{
    StoreAnchor(anchor);
}

// The kSetupAxes frame update rebuilds the joint frames from the new swing axis, so the kit joint
// follows without a full re-creation.
void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    SetDirty();
    UpdateFrames(kSetupAxes);
}

void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = *QueryComponent<Transform>();
    // A near-zero axis falls back to X, so the basis below always starts from a non-zero twist
    // direction.
    const Vector3f twist = SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(twist);
    normal = transform.TransformDirection(m_SwingAxis);
    // Axis and normal are made an orthonormal pair, so the basis from them and their cross product
    // is a pure rotation.
    OrthoNormalize(&axis, &normal);
    Matrix3x3f basis;
    basis.SetOrthoNormalBasisInverse(axis, normal, Cross(axis, normal));
    Quaternionf frame;
    MatrixToQuaternion(basis, frame);
    // Frame rotation times the inverse of the body's world rotation gives the frame relative to
    // the body. The field is mutable because this method is const.
    m_JointFrameRotation = frame * Conjugate(transform.GetRotation());
}

void CharacterJoint::ApplyTwistLimits(kit::JointDesc& desc) const
{
    desc.sixAxis.twistLow = ConvertSoftLimit(m_LowTwistLimit);
    desc.sixAxis.twistHigh = ConvertSoftLimit(m_HighTwistLimit);
    // Whole limits are swapped, not just values, so the kit always gets low not above high.
    // Example: low 70 and high -20 reach the kit as -20 and 70.
    if (desc.sixAxis.twistLow.value > desc.sixAxis.twistHigh.value)
        std::swap(desc.sixAxis.twistLow, desc.sixAxis.twistHigh);
}

// The rotation drive reaches the kit without a drive type: its values are kept, it pulls nowhere.
void CharacterJoint::ApplyDrives(kit::JointDesc& desc) const
{
    kit::DriveDesc drive = ToKit(m_RotationDrive);
    // Type 0 is set after conversion, overriding whatever ToKit produced.
    drive.type = 0;
    desc.sixAxis.swingDrive = drive;
    desc.sixAxis.twistDrive = drive;
    desc.sixAxis.slerpDrive = drive;
}

void CharacterJoint::Create()
{
    kit::JointDesc desc = BeginCreate(kit::kJointSixAxis);
    desc.sixAxis.linearMotion = {kit::kMotionLocked, kit::kMotionLocked, kit::kMotionLocked};
    ApplyTwistLimits(desc);
    desc.sixAxis.swing1Limit = ConvertSoftLimit(m_Swing1Limit);
    desc.sixAxis.swing2Limit = ConvertSoftLimit(m_Swing2Limit);
    desc.sixAxis.targetAngularVelocity = m_TargetAngularVelocity;
    LimitAngularMotions(desc);
    // Plain assignment, so any flags BeginCreate set are replaced by the slerp drive flag alone.
    desc.flags = kit::kSixAxisSlerpDrive;
    ApplyDrives(desc);
    EndCreate(desc);
    // Runs after EndCreate because SetTargetRotation leaves the target untouched while m_Joint is
    // kNoId; the body's current rotation becomes the initial target.
    if (const Transform* transform = QueryComponent<Transform>())
        SetTargetRotation(transform->GetRotation());
}

template <class Change>
void CharacterJoint::ChangeLimitedJoint(Change change)
{
    // Motions and the change go in one ChangeKitJoint call, so the kit sees both together.
    ChangeKitJoint([&](kit::JointDesc& desc) {
        LimitAngularMotions(desc);
        change(desc);
    });
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (m_Joint == kit::kNoId)
        return;
    m_TargetRotation = NormalizeSafe(rotation);
    // The target is conjugated into joint space as F·q⁻¹·F⁻¹. With an identity frame F, a target q
    // gives the drive Conjugate(q).
    const Quaternionf orientation =
        m_JointFrameRotation * Conjugate(m_TargetRotation) * Conjugate(m_JointFrameRotation);
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.sixAxis.targetOrientation = orientation; });
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    SetDirty();
    m_TargetAngularVelocity = velocity;
    // Unlike the target rotation, the velocity is stored even without a live joint, and Create
    // passes it on later.
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.sixAxis.targetAngularVelocity = m_TargetAngularVelocity; });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    SetDirty();
    m_RotationDrive = drive;
    ChangeLimitedJoint([&](kit::JointDesc& desc) { ApplyDrives(desc); });
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    SetDirty();
    m_LowTwistLimit = limit;
    // Both twist limits are re-sent, so the low/high swap in ApplyTwistLimits is re-evaluated
    // against the new value.
    ChangeLimitedJoint([&](kit::JointDesc& desc) { ApplyTwistLimits(desc); });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    SetDirty();
    m_HighTwistLimit = limit;
    ChangeLimitedJoint([&](kit::JointDesc& desc) { ApplyTwistLimits(desc); });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    SetDirty();
    m_Swing1Limit = limit;
    ChangeLimitedJoint([&](kit::JointDesc& desc) { desc.sixAxis.swing1Limit = ConvertSoftLimit(m_Swing1Limit); });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    SetDirty();
    m_Swing2Limit = limit;
    ChangeLimitedJoint([&](kit::JointDesc& desc) { desc.sixAxis.swing2Limit = ConvertSoftLimit(m_Swing2Limit); });
}

void CharacterJoint::RegisterClass()
{
    RegisterClassWithBase<CharacterJoint>("CharacterJoint", false);
}

Object* CharacterJoint::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<CharacterJoint>(mode);
}
} // namespace Tavik

void ForceInclude_CharacterJoint()
{
}

namespace
{
void InitializeCharacterJointModule()
{
    // Only RegisterClass is given; there are no class initialize or cleanup steps.
    RegisterInitializeClassCallback(Tavik::CharacterJoint::GetClassIDStatic(), &Tavik::CharacterJoint::RegisterClass,
                                    nullptr, nullptr);
}

// This static object registers the module initializer by name during static initialization.
const ModuleInitializerRegistration gCharacterJointModule("CharacterJoint", &InitializeCharacterJointModule);
} // namespace
