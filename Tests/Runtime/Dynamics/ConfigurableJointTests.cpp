/*
 * Checks how a configurable joint's motions, limits, projection and drives reach the physics kit,
 * and that locked and limited axes hold a body under load. It also checks that switching to
 * world-space configuration rebuilds the kit joint with its two bodies in swapped slots. Desc
 * saves the kit joint, so each test compares what the kit actually holds.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <cmath>

namespace
{
using Tavik::ConfigurableJoint;
using Tavik::GameObject;

class ConfigurableJointTest : public PhysicsTestWorld
{
protected:
    kit::JointDesc Desc(const ConfigurableJoint& joint) { return kit::SaveJoint(Scene(), joint.GetKitJoint()); }
};

TEST_F(ConfigurableJointTest, AfterResetEveryAxisIsFreeAndTheBodyFalls)
{
    // After reset no axis is constrained, so the body falls freely.
    GameObject& object = MakePlaced("Loose", {"ConfigurableJoint"}, Vector3f(0, 10, 0));
    ConfigurableJoint& joint = Get<ConfigurableJoint>(object);
    const kit::SixAxisDesc six = Desc(joint).sixAxis;
    EXPECT_EQ(six.linearMotion, (std::array<int, 3>{kit::kMotionFree, kit::kMotionFree, kit::kMotionFree}));
    EXPECT_EQ(six.twistMotion, kit::kMotionFree);
    EXPECT_EQ(six.swing1Motion, kit::kMotionFree);
    EXPECT_EQ(six.swing2Motion, kit::kMotionFree);
    EXPECT_EQ(six.slerpDrive.type, 0u);
    Steps(25);
    // Free fall over 0.5 s, t² = 0.25: 0.5·9.81·0.25 ≈ 1.23, putting the body near 8.77 after 25
    // steps.
    EXPECT_NEAR(TransformOf(object).GetPosition().y, 10.0f - 0.5f * 9.81f * 0.25f, 0.05f);
}

TEST_F(ConfigurableJointTest, ValuesReachTheKitConvertedOrAsTheyStand)
{
    GameObject& object = MakePlaced("Tuned", {"ConfigurableJoint"}, Vector3f(0, 2, 0));
    ConfigurableJoint& joint = Get<ConfigurableJoint>(object);
    // As with twist, the kit's low bound takes the high X limit, -30° as -0.5236 rad, with its
    // restitution 0.2. The high bound takes 50° as 0.8727 with 0.1. The linear limit passes
    // unchanged.
    joint.SetLowAngularXLimit(SoftJointLimit{50.0f, 0.1f});
    joint.SetHighAngularXLimit(SoftJointLimit{-30.0f, 0.2f});
    joint.SetLinearLimit(SoftJointLimit{2.0f});
    joint.SetProjectionMode(1);
    joint.SetRotationDriveMode(1);
    joint.SetSlerpDrive(JointDrive{1, 10.0f, 1.0f, 5.0f});
    const Quaternionf longTarget(0, 0, 2, 0);
    joint.SetTargetRotation(longTarget);
    const kit::JointDesc desc = Desc(joint);
    EXPECT_NEAR(desc.sixAxis.twistLow.value, -0.5235988f, 1e-6f);
    EXPECT_EQ(desc.sixAxis.twistLow.restitution, 0.2f);
    EXPECT_NEAR(desc.sixAxis.twistHigh.value, 0.8726646f, 1e-6f);
    EXPECT_EQ(desc.sixAxis.twistHigh.restitution, 0.1f);
    EXPECT_EQ(desc.sixAxis.linearLimit.value, 2.0f);
    // Projection angle and distance are not set here; the angle reaches the kit in radians, about
    // 0.0873.
    EXPECT_NEAR(desc.sixAxis.projectionAngle, 0.0873f, 1e-4f);
    EXPECT_EQ(desc.sixAxis.projectionDistance, 0.1f);
    EXPECT_EQ(desc.sixAxis.projectionMode, 1);
    // Rotation drive mode 1 sets the slerp drive flag, and slerp drive mode 1 becomes the kit's
    // position drive.
    EXPECT_EQ(desc.flags, kit::kSixAxisSlerpDrive);
    EXPECT_EQ(desc.sixAxis.slerpDrive.type, kit::kDrivePosition);
    EXPECT_EQ(desc.sixAxis.slerpDrive.forceLimit, 5.0f);
    // The target is passed on unnormalised.
    EXPECT_EQ(desc.sixAxis.targetOrientation, longTarget);
    EXPECT_EQ(joint.GetTargetRotation(), longTarget);
}

TEST_F(ConfigurableJointTest, LockedAndLimitedAxesHoldUnderLoad)
{
    GameObject& object = MakePlaced("Slider", {"ConfigurableJoint"}, Vector3f(0, 5, 0));
    ConfigurableJoint& joint = Get<ConfigurableJoint>(object);
    joint.SetXMotion(kit::kMotionLimited);
    joint.SetYMotion(kit::kMotionLocked);
    joint.SetZMotion(kit::kMotionLocked);
    joint.SetLinearLimit(SoftJointLimit{0.5f});
    joint.SetAngularXMotion(kit::kMotionLocked);
    joint.SetAngularYMotion(kit::kMotionLocked);
    joint.SetAngularZMotion(kit::kMotionLocked);
    Rigidbody& body = Get<Rigidbody>(object);
    // Each of 60 steps applies force along x and z and torque on all three axes. x stops at the
    // 0.5 linear limit, y and z stay put, and |w| near 1 means no rotation.
    for (int i = 0; i < 60; ++i)
    {
        body.AddForce(Vector3f(20, 0, 5));
        body.AddTorque(Vector3f(3, 3, 3));
        Steps(1);
    }
    const Vector3f position = TransformOf(object).GetPosition();
    EXPECT_NEAR(position.x, 0.5f, 0.03f);
    EXPECT_NEAR(position.y, 5.0f, 0.03f);
    EXPECT_NEAR(position.z, 0.0f, 0.03f);
    EXPECT_NEAR(std::fabs(TransformOf(object).GetRotation().w), 1.0f, 1e-3f);
}

TEST_F(ConfigurableJointTest, SwitchingToWorldSpaceRebuildsTheJointWithTheBodiesSwapped)
{
    GameObject& base = MakePlaced("Base", {"Rigidbody"}, Vector3f(3, 5, 0));
    GameObject& object = MakePlaced("Arm", {"ConfigurableJoint"}, Vector3f(0, 5, 0));
    ConfigurableJoint& joint = Get<ConfigurableJoint>(object);
    joint.SetConnectedBody(&Get<Rigidbody>(base));
    const kit::JointId local = joint.GetKitJoint();
    const kit::ActorId own = Get<Rigidbody>(object).GetActor();
    const kit::ActorId other = Get<Rigidbody>(base).GetActor();
    // Configured locally, the joint's own body is the first actor.
    EXPECT_EQ(Desc(joint).actors, (std::array<kit::ActorId, 2>{own, other}));

    TransformOf(object).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    joint.SetAxis(Vector3f(0, 0, 1));
    joint.SetConfiguredInWorldSpace(true);
    // Switching creates a new kit joint rather than editing the old one.
    EXPECT_NE(joint.GetKitJoint(), local);
    const kit::JointDesc desc = Desc(joint);
    EXPECT_EQ(desc.actors, (std::array<kit::ActorId, 2>{other, own}));
    // The anchor frames went along with their bodies; the axis is a world direction.
    EXPECT_NEAR(Magnitude(desc.localAnchor[0] - Vector3f(-3, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(desc.localAnchor[1]), 0.0f, 1e-5f);
    EXPECT_NEAR(desc.localAxis[0].z, 1.0f, 1e-5f);
    // The same world axis expressed in the arm's frame, which is turned 1 rad about y.
    const Vector3f ownAxis = TransformOf(object).InverseTransformDirection(Vector3f(0, 0, 1));
    EXPECT_NEAR(Magnitude(desc.localAxis[1] - ownAxis), 0.0f, 1e-5f);

    // A later axis change keeps the bodies' frames in their slots.
    joint.SetAxis(Vector3f(1, 0, 0));
    EXPECT_NEAR(Desc(joint).localAxis[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(Desc(joint).localAnchor[0] - Vector3f(-3, 0, 0)), 0.0f, 1e-5f);
}
} // namespace
