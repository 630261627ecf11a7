#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Math/Quaternion.h"

namespace Tavik
{
// The joint of ragdoll limbs: no linear motion between the bodies, the rotation limited to a
// twist range about the axis and to swings about the swing axis and the third axis, each limit
// soft. The rotation drive and its targets are not stored.
class CharacterJoint : public TransferRedirects<CharacterJoint, Joint>
{
public:
    using Super = Joint;

    explicit CharacterJoint(ObjectCreationMode mode);
    ~CharacterJoint() override;

    int GetClassID() const override;
    void CheckConsistency() override;
    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        JointTransferPre(transfer);
        transfer.Transfer(m_SwingAxis, "m_SwingAxis");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
        JointTransferPost(transfer);
    }

    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    // Only with a kit joint: the target (normalised) and the drive's orientation follow.
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);
    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);

    static int GetClassIDStatic() { return 144; }
    static const char* GetTypeString() { return "CharacterJoint"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // A change of the live joint with its three angular motions limited.
    template <class Change>
    void ChangeLimitedJoint(Change change);
    void ApplyTwistLimits(kit::JointDesc& desc) const;
    void ApplyDrives(kit::JointDesc& desc) const;

    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    // The joint frame's rotation relative to the body, from the axes of the last frame set-up.
    mutable Quaternionf m_JointFrameRotation;
    Vector3f m_SwingAxis = Vector3f(0, 1, 0);
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};
} // namespace Tavik

void ForceInclude_CharacterJoint();
