/*
 * Builds a six-axis kit joint from the stored motions, limits, drives, projection and targets, and
 * keeps it in step with setter calls. Create runs BeginCreate, then SetupD6Desc, then
 * FinalizeCreateD6, which either reloads the existing kit joint or makes a new one. Most setters
 * patch the live joint through ChangeKitJoint. Switching world-space configuration instead
 * releases the joint and creates it again. In world space the two frame slots are swapped, so the
 * own body's frame sits in slot 1.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"

#include <utility>

// Explicit instantiation, so the redirect definitions from TransferRedirectsImpl.h exist for this
// class and Joint.
template class TransferRedirects<Tavik::ConfigurableJoint, Tavik::Joint>;

namespace Tavik
{
namespace
{
// The own body's frame and the connected body's trade slots, as their bodies did.
void SwapFrames(kit::JointDesc& desc, int flags)
{
    // Anchors and axes swap independently, so an anchor-only change leaves the axis slots as
    // SetupAxes wrote them.
    if ((flags & Joint::kSetupAnchors) != 0)
        std::swap(desc.localAnchor[0], desc.localAnchor[1]);
    if ((flags & Joint::kSetupAxes) != 0)
    {
        // Axis and normal together make up one frame, so both move to the other slot.
        std::swap(desc.localAxis[0], desc.localAxis[1]);
        std::swap(desc.localNormal[0], desc.localNormal[1]);
    }
}
} // namespace

ConfigurableJoint::ConfigurableJoint(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

ConfigurableJoint::~ConfigurableJoint() = default;

int ConfigurableJoint::GetClassID() const
{
    return GetClassIDStatic();
}

void ConfigurableJoint::Reset()
{
    // After the base reset, every field goes back to the same defaults as its member initializer.
    Super::Reset();
    m_XMotion = m_YMotion = m_ZMotion = kit::kMotionFree;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = kit::kMotionFree;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit{};
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive{};
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_TargetPosition = Vector3f();
    m_TargetRotation = Quaternionf();
    m_TargetVelocity = Vector3f();
    m_TargetAngularVelocity = Vector3f();
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = *QueryComponent<Transform>();
    // An axis whose squared length is below epsilon falls back to +X, so OrthoNormalize always
    // gets a direction.
    const Vector3f primary = SqrMagnitude(m_Axis) < Vector3f::epsilon ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    // Only the directions depend on world-space configuration; the anchor is always turned from a
    // local point.
    axis = m_ConfiguredInWorldSpace ? primary : transform.TransformDirection(primary);
    normal = m_ConfiguredInWorldSpace ? m_SecondaryAxis : transform.TransformDirection(m_SecondaryAxis);
    // Makes the axis unit length and turns the normal perpendicular to it, so the two form a valid
    // frame.
    OrthoNormalize(&axis, &normal);
}

void ConfigurableJoint::SetupD6Desc(kit::JointDesc& desc) const
{
    kit::SixAxisDesc& six = desc.sixAxis;
    six.linearMotion = {m_XMotion, m_YMotion, m_ZMotion};
    six.twistMotion = m_AngularXMotion;
    six.swing1Motion = m_AngularYMotion;
    six.swing2Motion = m_AngularZMotion;
    six.linearLimit = ToKit(m_LinearLimit);
    six.swing1Limit = ConvertSoftLimit(m_AngularYLimit);
    six.swing2Limit = ConvertSoftLimit(m_AngularZLimit);
    six.twistLow = ConvertSoftLimit(m_LowAngularXLimit);
    six.twistHigh = ConvertSoftLimit(m_HighAngularXLimit);
    // Compared after conversion, so the low slot always holds the smaller value: for example,
    // converted low 0.5 and high -0.3 become low -0.3 and high 0.5.
    if (six.twistLow.value > six.twistHigh.value)
        std::swap(six.twistLow, six.twistHigh);
    six.linearDrive = {ToKit(m_XDrive), ToKit(m_YDrive), ToKit(m_ZDrive)};
    six.swingDrive = ToKit(m_AngularYZDrive);
    six.twistDrive = ToKit(m_AngularXDrive);
    six.slerpDrive = ToKit(m_SlerpDrive);
    six.projectionMode = m_ProjectionMode;
    six.projectionDistance = m_ProjectionDistance;
    // The projection angle is stored in degrees and converted here for the kit.
    six.projectionAngle = JointDegreesToRadians(m_ProjectionAngle);
    // flags is assigned, not or-ed. Any non-zero rotation drive mode sets the slerp-drive flag,
    // and zero leaves the flags clear.
    desc.flags = m_RotationDriveMode != 0 ? kit::kSixAxisSlerpDrive : 0u;
    six.targetAngularVelocity = m_TargetAngularVelocity;
    six.targetOrientation = m_TargetRotation;
    six.targetVelocity = m_TargetVelocity;
    six.targetPosition = m_TargetPosition;
}

void ConfigurableJoint::FinalizeCreateD6(kit::JointDesc& desc)
{
    kit::Scene* scene = GetDynamicsScene();
    // Read before FinalizeCreateImpl runs, so the swap test below sees the state from before this
    // create.
    const bool axesWereSetUp = m_AxesSetUp;
    // With no scene, or a failed finalize, the method returns and m_Joint stays as it was.
    if (scene == nullptr || !FinalizeCreateImpl(desc, m_ConfiguredInWorldSpace))
        return;
    // Frames read back from the joint are in its slots already; fresh ones are the own body's
    // first.
    if (m_ConfiguredInWorldSpace && (!axesWereSetUp || m_Joint == kit::kNoId))
        SwapFrames(desc, kSetupAxes | kSetupAnchors);
    // An existing joint is reloaded with the new description. If it is not broken, that is enough;
    // a broken one is released and replaced below.
    if (m_Joint != kit::kNoId)
    {
        kit::LoadJoint(*scene, m_Joint, desc);
        if (kit::GetJointState(*scene, m_Joint) != kit::kJointBroken)
            return;
        ReleaseKitJoint();
    }
    // Reached when there was no joint, or after a broken one was released.
    m_Joint = kit::CreateJoint(*scene, desc);
}

void ConfigurableJoint::Create()
{
    // BeginCreate starts a six-axis description, SetupD6Desc adds the motions, limits, drives and
    // targets, and FinalizeCreateD6 places the frames and makes or reloads the joint.
    kit::JointDesc desc = BeginCreate(kit::kJointSixAxis);
    SetupD6Desc(desc);
    FinalizeCreateD6(desc);
}

void ConfigurableJoint::ApplyKeepConfigurationSpace()
{
    // Patches only the six-axis settings of the live joint; bodies and frames stay where they are.
    SetDirty();
    ChangeKitJoint([&](kit::JointDesc& desc) { SetupD6Desc(desc); });
}

void ConfigurableJoint::ApplyRebuildConfigurationSpace()
{
    SetDirty();
    // Which slot holds which frame depends on world-space configuration, so this change cannot be
    // patched: the joint is released and built again.
    ReleaseKitJoint();
    Create();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool worldSpace)
{
    m_ConfiguredInWorldSpace = worldSpace;
    ApplyRebuildConfigurationSpace();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.sixAxis.targetPosition = position; });
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.sixAxis.targetVelocity = velocity; });
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.sixAxis.targetAngularVelocity = velocity; });
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    ChangeKitJoint([&](kit::JointDesc& desc) { desc.sixAxis.targetOrientation = rotation; });
}

// A frame change of the live joint; configured in world space the own body's frame sits in slot 1.
void ConfigurableJoint::UpdateConfiguredFrames(int flags)
{
    // An inactive joint is left alone; only the stored field has changed.
    if (!IsActive())
        return;
    ChangeKitJoint([&](kit::JointDesc& desc) {
        // SetupAxes writes only what flags selects, and the swap below uses the same flags, so
        // slots that were not written are not moved.
        SetupAxes(desc, flags);
        if (m_ConfiguredInWorldSpace)
            SwapFrames(desc, flags);
    });
}

void ConfigurableJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    SetDirty();
    UpdateConfiguredFrames(kSetupAxes);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    SetDirty();
    UpdateConfiguredFrames(kSetupAxes);
}

void ConfigurableJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    SetDirty();
    UpdateConfiguredFrames(kSetupAnchors);
}

void ConfigurableJoint::RegisterClass()
{
    RegisterClassWithBase<ConfigurableJoint>("ConfigurableJoint", false);
}

Object* ConfigurableJoint::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<ConfigurableJoint>(mode);
}
} // namespace Tavik

// Empty. Calling it from elsewhere pulls this file into the link, and with it the module
// registration below.
void ForceInclude_ConfigurableJoint()
{
}

namespace
{
void InitializeConfigurableJointModule()
{
    // Only the register callback is given; the other two callback slots are null.
    RegisterInitializeClassCallback(Tavik::ConfigurableJoint::GetClassIDStatic(),
                                    &Tavik::ConfigurableJoint::RegisterClass, nullptr, nullptr);
}

// A namespace-scope object, built during static initialization with the module name and its init
// function.
const ModuleInitializerRegistration gConfigurableJointModule("ConfigurableJoint", &InitializeConfigurableJointModule);
} // namespace
