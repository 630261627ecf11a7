/*
 * Declares ConfigurableJoint, a Joint whose six degrees of freedom are each set free, limited or
 * locked, with soft limits, drives towards targets and projection. Values live in the members
 * listed at the end. Setters that go through Keep rewrite all six-axis settings of a live joint.
 * Target setters patch a single target. Anchor and axis changes update the frames, and a
 * world-space switch rebuilds the joint. Transfer fixes the serialized order of all fields.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Math/Quaternion.h"

namespace Tavik
{
// Sets each linear and angular axis of the joint frame (the axis, the secondary axis and their
// cross product) locked, limited or free, with soft limits, drives towards targets and projection.
// Configured in world space, the axes are world directions and the two bodies trade places.
class ConfigurableJoint : public TransferRedirects<ConfigurableJoint, Joint>
{
public:
    using Super = Joint;

    // Does no work of its own; member defaults come from the initializers below.
    explicit ConfigurableJoint(ObjectCreationMode mode);
    ~ConfigurableJoint() override;

    int GetClassID() const override;
    void Reset() override;
    // Stores the axis, marks the object dirty and updates the axis frames of an active joint.
    void SetAxis(const Vector3f& axis) override;
    // Stores the anchor, marks the object dirty and updates the anchor frames of an active joint.
    void SetAnchor(const Vector3f& anchor) override;
    // Gives the world anchor plus a unit axis and a perpendicular normal built from the axis and
    // the secondary axis.
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    // Like SetAxis, but for the second frame direction; it goes through the same axis-frame
    // update.
    virtual void SetSecondaryAxis(const Vector3f& axis);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The shared joint fields come first and JointTransferPost writes the rest. The order in
        // between is the serialized layout, so reordering these lines changes the data format.
        JointTransferPre(transfer);
        transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
        transfer.Transfer(m_XMotion, "m_XMotion");
        transfer.Transfer(m_YMotion, "m_YMotion");
        transfer.Transfer(m_ZMotion, "m_ZMotion");
        transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
        transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
        transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
        transfer.Transfer(m_TargetPosition, "m_TargetPosition");
        transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
        transfer.Transfer(m_XDrive, "m_XDrive");
        transfer.Transfer(m_YDrive, "m_YDrive");
        transfer.Transfer(m_ZDrive, "m_ZDrive");
        transfer.Transfer(m_TargetRotation, "m_TargetRotation");
        transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
        transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
        transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
        transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
        transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
        transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
        transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
        transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
        // Realigns the stream after the one-byte bool before the base class's trailing fields.
        transfer.Align();
        JointTransferPost(transfer);
    }

    // Each stores its value and applies it to a simulating joint, keeping its bodies and frames.
    void SetXMotion(int motion) { Keep(m_XMotion, motion); }
    // Like SetXMotion, each of these setters rewrites every six-axis setting of a live joint, not
    // just the one that changed.
    void SetYMotion(int motion) { Keep(m_YMotion, motion); }
    void SetZMotion(int motion) { Keep(m_ZMotion, motion); }
    void SetAngularXMotion(int motion) { Keep(m_AngularXMotion, motion); }
    void SetAngularYMotion(int motion) { Keep(m_AngularYMotion, motion); }
    void SetAngularZMotion(int motion) { Keep(m_AngularZMotion, motion); }
    void SetRotationDriveMode(int mode) { Keep(m_RotationDriveMode, mode); }
    void SetProjectionMode(int mode) { Keep(m_ProjectionMode, mode); }
    void SetProjectionDistance(float distance) { Keep(m_ProjectionDistance, distance); }
    void SetProjectionAngle(float angle) { Keep(m_ProjectionAngle, angle); }
    void SetLinearLimit(const SoftJointLimit& limit) { Keep(m_LinearLimit, limit); }
    void SetLowAngularXLimit(const SoftJointLimit& limit) { Keep(m_LowAngularXLimit, limit); }
    void SetHighAngularXLimit(const SoftJointLimit& limit) { Keep(m_HighAngularXLimit, limit); }
    void SetAngularYLimit(const SoftJointLimit& limit) { Keep(m_AngularYLimit, limit); }
    void SetAngularZLimit(const SoftJointLimit& limit) { Keep(m_AngularZLimit, limit); }
    void SetXDrive(const JointDrive& drive) { Keep(m_XDrive, drive); }
    void SetYDrive(const JointDrive& drive) { Keep(m_YDrive, drive); }
    void SetZDrive(const JointDrive& drive) { Keep(m_ZDrive, drive); }
    void SetAngularXDrive(const JointDrive& drive) { Keep(m_AngularXDrive, drive); }
    void SetAngularYZDrive(const JointDrive& drive) { Keep(m_AngularYZDrive, drive); }
    void SetSlerpDrive(const JointDrive& drive) { Keep(m_SlerpDrive, drive); }
    // Passed on as they are, without marking the object dirty.
    void SetTargetPosition(const Vector3f& position);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    void SetTargetRotation(const Quaternionf& rotation);
    // Rebuilds the joint with the bodies in their places for the new configuration.
    void SetConfiguredInWorldSpace(bool worldSpace);

    // Getters return the stored members; nothing is read back from the kit joint.
    int GetXMotion() const { return m_XMotion; }
    int GetYMotion() const { return m_YMotion; }
    int GetZMotion() const { return m_ZMotion; }
    int GetAngularXMotion() const { return m_AngularXMotion; }
    int GetAngularYMotion() const { return m_AngularYMotion; }
    int GetAngularZMotion() const { return m_AngularZMotion; }
    const SoftJointLimit& GetLinearLimit() const { return m_LinearLimit; }
    const SoftJointLimit& GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    const SoftJointLimit& GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    const SoftJointLimit& GetAngularYLimit() const { return m_AngularYLimit; }
    const SoftJointLimit& GetAngularZLimit() const { return m_AngularZLimit; }
    const JointDrive& GetXDrive() const { return m_XDrive; }
    const JointDrive& GetYDrive() const { return m_YDrive; }
    const JointDrive& GetZDrive() const { return m_ZDrive; }
    const JointDrive& GetAngularXDrive() const { return m_AngularXDrive; }
    const JointDrive& GetAngularYZDrive() const { return m_AngularYZDrive; }
    const JointDrive& GetSlerpDrive() const { return m_SlerpDrive; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    int GetProjectionMode() const { return m_ProjectionMode; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    // In degrees, as stored; only SetupD6Desc converts it to radians.
    float GetProjectionAngle() const { return m_ProjectionAngle; }

    // Fixed class ID, used by GetClassID and the module registration.
    static int GetClassIDStatic() { return 153; }
    static const char* GetTypeString() { return "ConfigurableJoint"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Assigns the field, then marks the object dirty and reapplies SetupD6Desc to the live joint
    // through ApplyKeepConfigurationSpace.
    template <class T, class V>
    void Keep(T& field, const V& value)
    {
        field = value;
        ApplyKeepConfigurationSpace();
    }
    // Fills the motions, limits, drives, projection and targets; bodies and frames stay.
    void SetupD6Desc(kit::JointDesc& desc) const;
    // Also swaps the frame slots when configured in world space and the frames were freshly set
    // up.
    void FinalizeCreateD6(kit::JointDesc& desc);
    // SetDirty plus an in-place patch of the six-axis settings.
    void ApplyKeepConfigurationSpace();
    // SetDirty, release, then Create; this is used when the frame layout itself changes.
    void ApplyRebuildConfigurationSpace();
    // Does nothing unless the joint is active; flags selects anchors, axes or both.
    void UpdateConfiguredFrames(int flags);

    // Motions along the axis, the secondary axis and their cross product, held as kit motion
    // values; all start free.
    int32_t m_XMotion = kit::kMotionFree;
    int32_t m_YMotion = kit::kMotionFree;
    int32_t m_ZMotion = kit::kMotionFree;
    int32_t m_AngularXMotion = kit::kMotionFree;
    int32_t m_AngularYMotion = kit::kMotionFree;
    int32_t m_AngularZMotion = kit::kMotionFree;
    // The low and high X limits may be set in either order; SetupD6Desc sorts them after
    // conversion.
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    // The X, Y and Z drives fill the linear drive; the YZ drive goes to swing, the X drive to
    // twist.
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    // Defaults: projection distance 0.1 and angle 5 degrees.
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5.0f;
    // Non-zero selects the slerp-drive flag in SetupD6Desc.
    int32_t m_RotationDriveMode = 0;
    // Changed through SetConfiguredInWorldSpace, which rebuilds the joint.
    bool m_ConfiguredInWorldSpace = false;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    // Defaults to +Y; CalculateGlobalHingeSpace makes it perpendicular to the axis.
    Vector3f m_SecondaryAxis = Vector3f(0, 1, 0);
};
} // namespace Tavik

// Empty link anchor for this class's module registration.
void ForceInclude_ConfigurableJoint();
