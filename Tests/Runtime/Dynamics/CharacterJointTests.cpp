/*
 * Checks how a character joint hands its twist and swing limits and its rotation drive to the
 * physics kit. It also checks what a reset joint and a loaded joint hold, and how the target
 * rotation behaves before and after the kit joint exists. Each test builds its objects through the
 * PhysicsTestWorld fixture. It then reads back either the joint's own getters or the kit's
 * description of the joint.
 */
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <cmath>

namespace
{
using Tavik::CharacterJoint;
using Tavik::GameObject;

class CharacterJointTest : public PhysicsTestWorld
{
protected:
    // Saves the kit joint from the scene and returns that description, so tests compare what
    // reached the physics side rather than the component's own fields.
    kit::JointDesc Desc(const CharacterJoint& joint) { return kit::SaveJoint(Scene(), joint.GetKitJoint()); }
};

TEST_F(CharacterJointTest, TwistLimitsReachTheKitAscendingInRadiansEachWithItsOwnValues)
{
    GameObject& arm = MakePlaced("Arm", {"CharacterJoint"}, Vector3f(0, 2, 0));
    CharacterJoint& joint = Get<CharacterJoint>(arm);
    joint.SetLowTwistLimit(SoftJointLimit{30.0f, 0.1f, 2.0f, 3.0f});
    joint.SetHighTwistLimit(SoftJointLimit{-10.0f, 0.4f, 5.0f, 6.0f});
    const kit::SixAxisDesc six = Desc(joint).sixAxis;
    // The kit's low bound takes the joint's high limit, -10 degrees, as -0.1745 radians, with that
    // limit's restitution, spring and damping. The kit's high bound takes the low limit, 30
    // degrees, as 0.5236. The pair comes out ascending, and each value keeps its own settings.
    EXPECT_NEAR(six.twistLow.value, -0.1745f, 1e-4f);
    EXPECT_EQ(six.twistLow.restitution, 0.4f);
    EXPECT_EQ(six.twistLow.spring, 5.0f);
    EXPECT_EQ(six.twistLow.damping, 6.0f);
    EXPECT_NEAR(six.twistHigh.value, 0.5236f, 1e-4f);
    EXPECT_EQ(six.twistHigh.restitution, 0.1f);
    EXPECT_EQ(six.twistHigh.spring, 2.0f);
    EXPECT_EQ(six.twistHigh.damping, 3.0f);
    // No linear motion, every angular one limited.
    EXPECT_EQ(six.linearMotion, (std::array<int, 3>{kit::kMotionLocked, kit::kMotionLocked, kit::kMotionLocked}));
    EXPECT_EQ(six.twistMotion, kit::kMotionLimited);
    EXPECT_EQ(six.swing1Motion, kit::kMotionLimited);
    EXPECT_EQ(six.swing2Motion, kit::kMotionLimited);
}

TEST_F(CharacterJointTest, ResetLimitsHoldALimbWithNoSwingAboutTheThirdAxis)
{
    GameObject& limb = MakePlaced("Limb", {"CharacterJoint"}, Vector3f(0, 4, 0));
    CharacterJoint& joint = Get<CharacterJoint>(limb);
    // These are the values a reset joint holds; the torque cases below expect the limb to stop at
    // them.
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -20.0f);
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 70.0f);
    EXPECT_EQ(joint.GetSwing1Limit().limit, 40.0f);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 0.0f);
    EXPECT_EQ(joint.GetRotationDrive().positionSpring, 50.0f);
    EXPECT_EQ(joint.GetRotationDrive().positionDamper, 5.0f);
    EXPECT_EQ(joint.GetRotationDrive().maximumForce, 20.0f);
    // With gravity off, only the applied torque turns the limb.
    Get<Rigidbody>(limb).SetUseGravity(false);
    // Twist about x, swing 1 about y, swing 2 about z: turned hard about each in turn.
    struct Case
    {
        Vector3f torque;
        float expected;
    };
    const Case cases[] = {
        {Vector3f(10, 0, 0), 70.0f},
        {Vector3f(-10, 0, 0), 20.0f},
        {Vector3f(0, 10, 0), 40.0f},
        {Vector3f(0, 0, 10), 0.0f},
    };
    for (const Case& entry : cases)
    {
        // Sixty steps of torque push the limb hard against the limit on that axis.
        for (int i = 0; i < 60; ++i)
        {
            Get<Rigidbody>(limb).AddTorque(entry.torque);
            Steps(1);
        }
        const Quaternionf rotation = TransformOf(limb).GetRotation();
        // The angle of the whole rotation in degrees. 2·acos|w| lies in 0..180 and loses the sign,
        // so the low twist of -20 reads as 20. The min keeps acos inside its domain when rounding
        // puts |w| just above 1.
        const float degrees = 2.0f * std::acos(std::min(std::fabs(rotation.w), 1.0f)) * 57.29578f;
        EXPECT_NEAR(degrees, entry.expected, 3.0f) << entry.torque.x << " " << entry.torque.y << " " << entry.torque.z;
        // Spin and rotation are cleared and one step taken, so the next case starts from rest at
        // the identity.
        Get<Rigidbody>(limb).SetAngularVelocity(Vector3f());
        Get<Rigidbody>(limb).SetRotation(Quaternionf());
        Steps(1);
    }
}

TEST_F(CharacterJointTest, LoadedLimitsAreClampedIntoTheirRanges)
{
    // Produced without Reset, as a loaded joint is, so CheckConsistency sees the raw values.
    auto* joint = static_cast<CharacterJoint*>(
        Object::Produce(CharacterJoint::GetClassIDStatic(), 0, kCreateObjectDefault));
    joint->SetLowTwistLimit(SoftJointLimit{-200.0f, 0.5f});
    joint->SetHighTwistLimit(SoftJointLimit{190.0f});
    joint->SetSwing1Limit(SoftJointLimit{-5.0f});
    joint->SetSwing2Limit(SoftJointLimit{200.0f});
    // Twist limits are clamped to -180..180 and swing limits to 0..180: -200 becomes -180, 190
    // becomes 180, -5 becomes 0 and 200 becomes 180. The clamped limit's bouncyness of 0.5 is
    // kept.
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetLowTwistLimit().limit, -180.0f);
    EXPECT_EQ(joint->GetLowTwistLimit().bouncyness, 0.5f);
    EXPECT_EQ(joint->GetHighTwistLimit().limit, 180.0f);
    EXPECT_EQ(joint->GetSwing1Limit().limit, 0.0f);
    EXPECT_EQ(joint->GetSwing2Limit().limit, 180.0f);
    // The rotation drive is not stored: a loaded joint's reads zero.
    EXPECT_EQ(joint->GetRotationDrive().positionSpring, 0.0f);
    EXPECT_EQ(joint->GetRotationDrive().maximumForce, 0.0f);
    DestroyObject(joint);
}

TEST_F(CharacterJointTest, TheRotationDriveReachesTheKitWithoutADriveType)
{
    GameObject& limb = MakePlaced("Limb", {"CharacterJoint"}, Vector3f(0, 4, 0));
    CharacterJoint& joint = Get<CharacterJoint>(limb);
    // Drive mode 3 is given, yet each kit drive reads type 0. Spring, damper and maximum force are
    // copied alike to the swing, twist and slerp drives, and the only flag set is the slerp
    // drive's.
    joint.SetRotationDrive(JointDrive{3, 80.0f, 8.0f, 30.0f});
    const kit::JointDesc desc = Desc(joint);
    for (const kit::DriveDesc& drive : {desc.sixAxis.swingDrive, desc.sixAxis.twistDrive, desc.sixAxis.slerpDrive})
    {
        EXPECT_EQ(drive.type, 0u);
        EXPECT_EQ(drive.spring, 80.0f);
        EXPECT_EQ(drive.damping, 8.0f);
        EXPECT_EQ(drive.forceLimit, 30.0f);
    }
    EXPECT_EQ(desc.flags, kit::kSixAxisSlerpDrive);
}

TEST_F(CharacterJointTest, TheTargetRotationFollowsOnlyAnExistingJoint)
{
    GameObject& limb = MakePlaced("Limb", {"Rigidbody"}, Vector3f(0, 4, 0));
    TransformOf(limb).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f));
    auto* joint = static_cast<CharacterJoint*>(
        Object::Produce(CharacterJoint::GetClassIDStatic(), 0, kCreateObjectDefault));
    // No kit joint exists yet, so the target is not taken and the getter reads the identity.
    joint->SetTargetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf());
    joint->Reset();
    limb.AddComponent(*joint);
    joint->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Created: the target is the body's rotation of that moment.
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f);
    // q and -q are the same rotation, so the absolute dot product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(joint->GetTargetRotation(), expected)), 1.0f, 1e-5f);
    // A target of no length is the identity.
    joint->SetTargetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf());
}
} // namespace
