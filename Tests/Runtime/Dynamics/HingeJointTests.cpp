/*
 * Checks that the hinge component passes its limits, motor, spring and use flags to the kit
 * revolute joint in radians and in the kit's order, and that the simulated door obeys them. Door
 * makes a gravity-free body hinged about world z, Desc reads back the description the kit stored,
 * and StepsWithTorque pushes the door one step at a time. The last test covers deactivation: angle
 * and velocity read zero, and an axis change waits for the joint made at the next activation.
 */
#include "Runtime/Dynamics/HingeJoint.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <cmath>

namespace
{
using Tavik::GameObject;
using Tavik::HingeJoint;

class HingeJointTest : public PhysicsTestWorld
{
protected:
    // A door turning about the world's z axis through its own position, free of gravity.
    GameObject& Door(const Vector3f& position = Vector3f(0, 2, 0))
    {
        GameObject& door = MakePlaced("Door", {"HingeJoint"}, position);
        Get<Rigidbody>(door).SetUseGravity(false);
        Get<HingeJoint>(door).SetAxis(Vector3f(0, 0, 1));
        return door;
    }
    // Saves the kit joint as a description, so tests compare what actually reached the kit rather
    // than what the component stores.
    kit::JointDesc Desc(const HingeJoint& hinge) { return kit::SaveJoint(Scene(), hinge.GetKitJoint()); }
    void StepsWithTorque(GameObject& door, float torque, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Torque is added before each single step, so it acts on all count steps.
            Get<Rigidbody>(door).AddTorque(Vector3f(0, 0, torque));
            Steps(1);
        }
    }
};

TEST_F(HingeJointTest, LimitsReachTheKitInRadiansAscendingWithTheirSidesSwappedAlong)
{
    GameObject& door = Door();
    HingeJoint& hinge = Get<HingeJoint>(door);
    JointLimits limits;
    limits.min = 30.0f;
    limits.minBounce = 0.1f;
    limits.minHardness = 0.3f;
    limits.max = -30.0f;
    limits.maxBounce = 0.2f;
    limits.maxHardness = 0.4f;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    // min 30 and max -30 arrive reversed. The kit receives low -30 and high 30 degrees, each as 30
    // × π / 180 = 0.5235988 radians, and each side's bounce and hardness travel with its value, so
    // low gets 0.2 and 0.4 from max.
    const kit::JointLimitPairDesc pair = Desc(hinge).limit;
    EXPECT_EQ(pair.low.value, -0.52359879f);
    EXPECT_EQ(pair.high.value, 0.52359879f);
    EXPECT_EQ(pair.low.restitution, 0.2f);
    EXPECT_EQ(pair.low.hardness, 0.4f);
    EXPECT_EQ(pair.high.restitution, 0.1f);
    EXPECT_EQ(pair.high.hardness, 0.3f);
    // The getters give what was stored.
    EXPECT_EQ(hinge.GetLimits().min, 30.0f);

    // Under torque either way the door stops at the limits.
    StepsWithTorque(door, 20.0f, 60);
    // Twenty units of torque over 60 steps drive the door to the upper limit; the tolerance of 1.5
    // degrees lets it sit slightly off 30.
    EXPECT_NEAR(hinge.GetAngle(), 30.0f, 1.5f);
    StepsWithTorque(door, -20.0f, 80);
    EXPECT_NEAR(hinge.GetAngle(), -30.0f, 1.5f);
    // Turning about z: the angle follows the body's own turn.
    const Quaternionf rotation = TransformOf(door).GetRotation();
    // 2 × atan2(z, w) is the body's turn about z in radians; -0.5235988 is -30 degrees, the same
    // angle the hinge reported.
    EXPECT_NEAR(2.0f * std::atan2(rotation.z, rotation.w), -0.5235988f, 0.03f);
}

TEST_F(HingeJointTest, AMotorArrivesInRadiansPerSecondAndDrivesTheDoor)
{
    GameObject& door = Door();
    HingeJoint& hinge = Get<HingeJoint>(door);
    hinge.SetMotor(JointMotor{90.0f, 100.0f, 0});
    hinge.SetUseMotor(true);
    // 90 degrees per second becomes π / 2 = 1.5707964 radians per second, maxForce passes
    // unchanged, and the third field, 0, leaves freeSpin off.
    EXPECT_EQ(Desc(hinge).motor.velocityTarget, 1.5707964f);
    EXPECT_EQ(Desc(hinge).motor.maxForce, 100.0f);
    EXPECT_FALSE(Desc(hinge).motor.freeSpin);
    Steps(30);
    // After 30 steps the door spins at the target rate, read back in degrees per second within 1.
    EXPECT_NEAR(hinge.GetVelocity(), 90.0f, 1.0f);
    EXPECT_GT(hinge.GetAngle(), 0.0f);
}

TEST_F(HingeJointTest, UseFlagsSetAndClearOnlyTheirOwnBit)
{
    GameObject& door = Door();
    HingeJoint& hinge = Get<HingeJoint>(door);
    hinge.SetUseLimits(true);
    hinge.SetUseMotor(true);
    hinge.SetUseSpring(true);
    // Setting all three gives the union of the bits; clearing motor and then limits removes just
    // those bits and leaves the spring bit.
    EXPECT_EQ(Desc(hinge).flags, kit::kRevoluteLimitEnabled | kit::kRevoluteMotorEnabled | kit::kRevoluteSpringEnabled);
    hinge.SetUseMotor(false);
    EXPECT_EQ(Desc(hinge).flags, kit::kRevoluteLimitEnabled | kit::kRevoluteSpringEnabled);
    EXPECT_FALSE(hinge.GetUseMotor());
    hinge.SetUseLimits(false);
    EXPECT_EQ(Desc(hinge).flags, kit::kRevoluteSpringEnabled);
    // A new creation takes the flags from the fields.
    hinge.Create();
    EXPECT_EQ(Desc(hinge).flags, kit::kRevoluteSpringEnabled);
}

TEST_F(HingeJointTest, ASpringPullsTheDoorToItsTargetAngle)
{
    GameObject& door = Door();
    HingeJoint& hinge = Get<HingeJoint>(door);
    // Critically damped: it settles well before the body falls asleep.
    hinge.SetSpring(JointSpring{100.0f, 20.0f, 45.0f});
    hinge.SetUseSpring(true);
    // 45 degrees reaches the kit as π / 4 = 0.78539819 radians.
    EXPECT_EQ(Desc(hinge).spring.targetValue, 0.78539819f);
    Steps(300);
    EXPECT_NEAR(hinge.GetAngle(), 45.0f, 1.0f);
}

TEST_F(HingeJointTest, WhileInactiveAngleAndVelocityReadZeroAndAChangedAxisWaitsForTheNextCreation)
{
    GameObject& door = Door();
    HingeJoint& hinge = Get<HingeJoint>(door);
    hinge.SetMotor(JointMotor{90.0f, 100.0f, 0});
    hinge.SetUseMotor(true);
    Steps(20);
    // The motor has turned the door enough that zero readings after deactivation cannot come from
    // a door that never moved.
    ASSERT_GT(hinge.GetAngle(), 5.0f);
    ASSERT_GT(hinge.GetVelocity(), 5.0f);

    door.Deactivate(Tavik::kNormalDeactivate);
    // Deactivation removes the kit joint, so angle and velocity read zero rather than the last
    // simulated values.
    EXPECT_EQ(hinge.GetAngle(), 0.0f);
    EXPECT_EQ(hinge.GetVelocity(), 0.0f);
    hinge.SetAxis(Vector3f(0, 1, 0));
    // The new axis is only stored; no joint exists while the object is inactive.
    EXPECT_EQ(hinge.GetKitJoint(), kit::kNoId);

    door.Activate();
    const Quaternionf rotation = TransformOf(door).GetRotation();
    const Vector3f worldAxis = rotation * Vector3f(0, 1, 0);
    const kit::JointDesc desc = Desc(hinge);
    // localAxis[0] is the stored axis in the body's frame. With no connected body, localAxis[1] is
    // in world space and equals the body's rotation applied to that axis.
    EXPECT_NEAR(desc.localAxis[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(desc.localAxis[1], worldAxis), 1.0f, 1e-5f);
    // The motor now turns the door about its own y axis.
    Steps(20);
    const Vector3f spin = Get<Rigidbody>(door).GetAngularVelocity();
    // The motor target of π / 2 radians per second now shows as the body's spin along the new
    // world axis.
    EXPECT_NEAR(Dot(spin, worldAxis), 1.5707964f, 0.05f);
}
} // namespace
