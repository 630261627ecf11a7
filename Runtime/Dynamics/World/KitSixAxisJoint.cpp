/*
 * Maps a SixAxisDesc onto Bullet's generic six-degree spring constraint, whose axes 0 to 2 are
 * linear and 3 to 5 angular. ConfigureSixAxis sets each axis's motion and range, the softness of
 * its limits and its drive and target. PrepareSixAxis refreshes only the softness, because the
 * twist axis shares a single stop setting between its two sides and has to follow the current
 * angle. ProjectSixAxis may then move Bullet's second body back onto its locked axes when it has
 * drifted too far. JointSign and joint.swapped turn slot 0 to slot 1 targets into Bullet's frame
 * order.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
using SixAxis = btGeneric6DofSpring2Constraint;

const int kTwistAxis = 3;
const int kSwing1Axis = 4;
const int kSwing2Axis = 5;
// Swing 1 is Bullet's middle Euler angle, which cannot reach a right angle.
const float kMaxSwing1 = SIMD_HALF_PI - 0.01f;

// Locked holds at 0, limited keeps within [low, high], free has no limit (Bullet's low above high).
void SetMotion(SixAxis& constraint, int axis, int motion, float low, float high)
{
    if (motion == kMotionLocked)
        constraint.setLimit(axis, 0.0f, 0.0f);
    else if (motion == kMotionLimited)
        constraint.setLimit(axis, low, high);
    else
        constraint.setLimit(axis, 1.0f, -1.0f);
}

// A soft limit corrects its overshoot as a spring and damper would over the step.
void SetSoftness(SixAxis& constraint, int axis, const SoftLimitDesc& limit, float step)
{
    constraint.setBounce(axis, std::clamp(limit.restitution, 0.0f, 1.0f));
    float erp = kHardLimitErp;
    if (limit.spring > 0.0f)
    {
        const float stiffness = step * limit.spring;
        // Example: a 1/60 s step with spring 600 gives stiffness 10; damping 10 then gives 10 / 20
        // = 0.5. Negative damping counts as 0, giving 1 before the cap of kHardLimitErp.
        erp = std::min(stiffness / (stiffness + std::max(limit.damping, 0.0f)), kHardLimitErp);
    }
    constraint.setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
}

void SetDrive(SixAxis& constraint, int axis, const DriveDesc& drive, float targetPosition, float targetVelocity)
{
    constraint.enableSpring(axis, (drive.type & kDrivePosition) != 0);
    constraint.setStiffness(axis, std::max(drive.spring, 0.0f), false);
    constraint.setDamping(axis, std::max(drive.damping, 0.0f), false);
    constraint.setEquilibriumPoint(axis, targetPosition);
    constraint.enableMotor(axis, (drive.type & kDriveVelocity) != 0);
    constraint.setTargetVelocity(axis, targetVelocity);
    constraint.setMaxMotorForce(axis, std::max(drive.forceLimit, 0.0f));
}

// The target orientation as the Euler angles of Bullet's second frame relative to its first.
btVector3 TargetAngles(const Joint& joint)
{
    const Quaternionf& target = joint.desc.sixAxis.targetOrientation;
    btQuaternion rotation(target.x, target.y, target.z, target.w);
    // A near-zero quaternion, such as an all-zero target, becomes the identity so that normalize
    // never divides by about zero.
    if (rotation.length2() < 1e-10f)
        rotation = btQuaternion::getIdentity();
    rotation.normalize();
    btVector3 angles;
    // When swapped, the inverse rotation is used, because the target is then measured from the
    // other frame.
    SixAxis::matrixToEulerXYZ(btMatrix3x3(joint.swapped ? rotation.inverse() : rotation), angles);
    return angles;
}

// The twist limit side the joint stands nearer acts this step.
void SetTwistSide(const Joint& joint, SixAxis& constraint)
{
    const SixAxisDesc& desc = joint.desc.sixAxis;
    const float twist = TwistAngle(joint, constraint);
    // Example: with low -0.5 and high 1.0 the midpoint is 0.25, so a twist of 0.1 takes twistLow's
    // softness and a twist of 0.6 takes twistHigh's.
    const bool low = twist < (desc.twistLow.value + desc.twistHigh.value) * 0.5f;
    SetSoftness(constraint, kTwistAxis, low ? desc.twistLow : desc.twistHigh, joint.scene->stepLength);
}

void SetAllSoftness(const Joint& joint, SixAxis& constraint)
{
    const SixAxisDesc& desc = joint.desc.sixAxis;
    const float step = joint.scene->stepLength;
    for (int axis = 0; axis < 3; ++axis)
        SetSoftness(constraint, axis, desc.linearLimit, step);
    SetSoftness(constraint, kSwing1Axis, desc.swing1Limit, step);
    SetSoftness(constraint, kSwing2Axis, desc.swing2Limit, step);
    SetTwistSide(joint, constraint);
}
} // namespace

void ConfigureSixAxis(Joint& joint, SixAxis& constraint)
{
    const SixAxisDesc& desc = joint.desc.sixAxis;
    const float sign = JointSign(joint);
    const float reach = std::max(desc.linearLimit.value, 0.0f);
    for (int axis = 0; axis < 3; ++axis)
        SetMotion(constraint, axis, desc.linearMotion[static_cast<size_t>(axis)], -reach, reach);
    const float low = std::clamp(desc.twistLow.value, -SIMD_PI, SIMD_PI);
    const float high = std::clamp(desc.twistHigh.value, -SIMD_PI, SIMD_PI);
    // Unswapped, the range is negated and its ends exchanged: low -0.5 and high 1.0 become
    // Bullet's [-1.0, 0.5].
    SetMotion(constraint, kTwistAxis, desc.twistMotion, joint.swapped ? low : -high, joint.swapped ? high : -low);
    // Only the size of a swing limit counts, so -0.3 and 0.3 both allow plus or minus 0.3.
    const float swing1 = std::min(std::fabs(desc.swing1Limit.value), kMaxSwing1);
    const float swing2 = std::min(std::fabs(desc.swing2Limit.value), SIMD_PI);
    SetMotion(constraint, kSwing1Axis, desc.swing1Motion, -swing1, swing1);
    SetMotion(constraint, kSwing2Axis, desc.swing2Motion, -swing2, swing2);
    SetAllSoftness(joint, constraint);

    // Bullet measures its second frame's offset from its first, and drives its angles the other
    // way round (see the revolute motor).
    for (int axis = 0; axis < 3; ++axis)
        SetDrive(constraint, axis, desc.linearDrive[static_cast<size_t>(axis)], sign * desc.targetPosition[axis],
                 -sign * desc.targetVelocity[axis]);
    // With the slerp flag, one DriveDesc drives all three angular axes, and the twist and swing
    // drives are ignored.
    const bool slerp = (joint.desc.flags & kSixAxisSlerpDrive) != 0;
    const btVector3 angles = TargetAngles(joint);
    const Vector3f& spin = desc.targetAngularVelocity;
    SetDrive(constraint, kTwistAxis, slerp ? desc.slerpDrive : desc.twistDrive, angles.x(), -sign * spin.x);
    SetDrive(constraint, kSwing1Axis, slerp ? desc.slerpDrive : desc.swingDrive, angles.y(), -sign * spin.y);
    SetDrive(constraint, kSwing2Axis, slerp ? desc.slerpDrive : desc.swingDrive, angles.z(), -sign * spin.z);
}

void PrepareSixAxis(Joint& joint, SixAxis& constraint)
{
    SetAllSoftness(joint, constraint);
}

void ProjectSixAxis(Joint& joint, SixAxis& constraint)
{
    const SixAxisDesc& desc = joint.desc.sixAxis;
    // Bullet's second body is always a body: slot 0's, or slot 1's when slot 0 is the world.
    btRigidBody& body = constraint.getRigidBodyB();
    // Only mode 1 projects, and a body whose inverse mass is 0 is never moved.
    if (desc.projectionMode != 1 || body.getInvMass() == 0.0f)
        return;
    // Refreshes both frames from the bodies' current poses so that the drift measured below
    // belongs to this step.
    constraint.calculateTransforms();
    const btTransform& frameA = constraint.getCalculatedTransformA();
    const btTransform& frameB = constraint.getCalculatedTransformB();
    const btVector3 offset = frameB.getOrigin() - frameA.getOrigin();
    btVector3 drift(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
        if (desc.linearMotion[static_cast<size_t>(axis)] == kMotionLocked)
        {
            const btVector3 direction = frameA.getBasis().getColumn(axis);
            // The drift is the part of the offset that lies along the locked axes of the first
            // frame; free and limited axes add nothing.
            drift += direction * offset.dot(direction);
        }
    const bool turnLocked =
        desc.twistMotion == kMotionLocked && desc.swing1Motion == kMotionLocked && desc.swing2Motion == kMotionLocked;
    const btQuaternion turn = frameA.getRotation() * frameB.getRotation().inverse();
    // The turn counts only when all three angular axes are locked; otherwise the angle is 0 and
    // only the drift can set off projection.
    const float turnAngle = turnLocked ? turn.getAngleShortestPath() : 0.0f;
    if (drift.length() <= desc.projectionDistance && turnAngle <= desc.projectionAngle)
        return;
    btTransform pose = body.getWorldTransform();
    // Removing the drift leaves the body's offset along the free and limited axes untouched.
    pose.setOrigin(pose.getOrigin() - drift);
    if (turnAngle > desc.projectionAngle)
    {
        // Turned about the pivot onto the first frame.
        const btVector3 pivot = frameB.getOrigin() - drift;
        // Turning about the corrected pivot keeps the joint point fixed while the body's
        // orientation moves onto the first frame.
        pose.setOrigin(pivot + quatRotate(turn, pose.getOrigin() - pivot));
        pose.setRotation(turn * pose.getRotation());
    }
    body.setWorldTransform(pose);
    // The interpolation pose is set as well so that interpolated poses start from the projected
    // pose.
    body.setInterpolationWorldTransform(pose);
}
} // namespace kit
