/*
 * Checks the kit's wheel shapes on a car: resting on its springs, driving and braking under wheel
 * torques, steering, and spinning free in the air. For each test, the KitWheelTest fixture builds
 * a ground slab, a 100 kg box body and four wheel shapes on that body, and keeps the car and wheel
 * ids. SetTorques changes every wheel's torques through a read-modify-write of its WheelDesc, then
 * wakes the car.
 */
#include "Runtime/Dynamics/World/Kit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// One step is 0.02 s, so the 50-step drive and brake phases each last one second.
const float kStep = 0.02f;

// A 100 kg car on four wheels at the corners of its chassis, on flat ground.
class KitWheelTest : public testing::Test
{
protected:
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;
    kit::ActorId car = kit::kNoId;
    // The front wheels (+z) come first, at indices 0 and 1, then the rear pair; the steering test
    // turns only 0 and 1.
    std::array<kit::ShapeId, 4> wheels{};

    void SetUp() override
    {
        // No error stream here, unlike KitTest.
        sdk = kit::CreateSdk(kit::SdkDesc{}, nullptr);
        kit::SceneDesc desc;
        desc.gravity = Vector3f(0, -9.81f, 0);
        desc.timeStepMethod = kit::kTimeStepVariable;
        scene = kit::CreateScene(*sdk, desc);
        kit::ActorDesc ground;
        ground.pose.position = Vector3f(0, -0.5f, 0);
        kit::ShapeDesc plane;
        plane.size = Vector3f(200, 0.5f, 200);
        ground.shapes.push_back(plane);
        kit::CreateActor(*scene, ground);

        kit::ActorDesc body;
        body.dynamic = true;
        body.body.mass = 100.0f;
        // The body origin is 1 m up and the chassis box 0.3 m above it; the wheel mounts sit at
        // the body origin's height.
        body.pose.position = Vector3f(0, 1.0f, 0);
        kit::ShapeDesc chassis;
        chassis.size = Vector3f(1, 0.25f, 2);
        chassis.localPose.position = Vector3f(0, 0.3f, 0);
        body.shapes.push_back(chassis);
        car = kit::CreateActor(*scene, body);
        const Vector3f corners[] = {Vector3f(-0.9f, 0, 1.5f), Vector3f(0.9f, 0, 1.5f), Vector3f(-0.9f, 0, -1.5f),
                                    Vector3f(0.9f, 0, -1.5f)};
        for (size_t i = 0; i < 4; ++i)
        {
            kit::ShapeDesc wheel;
            wheel.type = kit::kShapeWheel;
            // size.x is the wheel radius, 0.3 m, which the torque and axle-speed figures in the
            // tests divide by.
            wheel.size = Vector3f(0.3f, 0, 0);
            wheel.localPose.position = corners[i];
            wheel.wheel.suspensionTravel = 0.3f;
            // 5000 is the spring rate the compression check divides by.
            wheel.wheel.suspension = kit::SpringDesc{5000.0f, 500.0f, 0.0f};
            wheel.wheel.longitudinal = kit::TireFunctionDesc{1, 20000, 2, 10000, 1};
            wheel.wheel.lateral = wheel.wheel.longitudinal;
            wheels[i] = kit::CreateShape(*scene, car, wheel);
        }
    }
    void TearDown() override { kit::ReleaseSdk(sdk); }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            kit::Simulate(*scene, kStep);
    }
    void SetTorques(float motor, float brake)
    {
        for (const kit::ShapeId wheel : wheels)
        {
            // Read first so the wheel's other settings, such as a steer angle, are kept.
            kit::WheelDesc desc = kit::GetWheel(*scene, wheel);
            desc.motorTorque = motor;
            desc.brakeTorque = brake;
            kit::SetWheel(*scene, wheel, desc);
        }
        // Wakes the car so the new torques act even if it went to sleep while resting.
        kit::WakeUp(*scene, car, kit::kDefaultWakeCounter);
    }
};

TEST_F(KitWheelTest, ACarSettlesOnItsSuspensionDrivesOffAndBrakesToAStop)
{
    // 150 steps, 3 s, to settle on the springs.
    Steps(150);
    // Each wheel carries a quarter of the weight, its spring compressed by that over 5000 N/m.
    const float compression = 100.0f * 9.81f / 4.0f / 5000.0f;
    // 981 / 4 / 5000 ≈ 0.049 m of compression, so with wheel radius plus suspension travel, 0.3 +
    // 0.3, the expected height is about 0.551.
    EXPECT_NEAR(kit::GetActorPose(*scene, car).position.y, 0.3f + 0.3f - compression, 0.015f);
    float carried = 0.0f;
    for (const kit::ShapeId wheel : wheels)
    {
        kit::WheelContact contact;
        // Every wheel must be on the ground after settling.
        ASSERT_TRUE(kit::GetWheelContact(*scene, wheel, contact));
        carried += contact.force;
        EXPECT_NEAR(contact.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(Dot(contact.forward, contact.sideways), 0.0f, 1e-5f);
        // Forward points along +z for the unsteered wheels of a car facing +z.
        EXPECT_NEAR(contact.forward.z, 1.0f, 1e-4f);
    }
    // The springs carry the weight between them (each step's share wavers by a little).
    EXPECT_NEAR(carried, 100.0f * 9.81f, 100.0f);
    EXPECT_NEAR(Magnitude(kit::GetLinearVelocity(*scene, car)), 0.0f, 0.05f);

    // 60 N m on each wheel of 0.3 m drives 800 N: 8 m/s2 on 100 kg.
    SetTorques(60.0f, 0.0f);
    // One second at 8 m/s² should give about 8 m/s along z.
    Steps(50);
    const Vector3f moving = kit::GetLinearVelocity(*scene, car);
    EXPECT_NEAR(moving.z, 8.0f, 0.5f);
    EXPECT_NEAR(moving.x, 0.0f, 0.15f);
    // Rolling without slip makes the axle speed equal speed over radius: 8 / 0.3 ≈ 26.7 rad/s.
    EXPECT_NEAR(kit::GetWheelAxleSpeed(*scene, wheels[0]), moving.z / 0.3f, 0.5f);

    // 300 N m over 0.3 m brakes with 1000 N per wheel, 4000 N in all, which is 40 m/s² on 100 kg:
    // enough to stop from 8 m/s in about 0.2 s of the 1 s run.
    SetTorques(0.0f, 300.0f);
    Steps(50);
    EXPECT_NEAR(Magnitude(kit::GetLinearVelocity(*scene, car)), 0.0f, 0.05f);
}

TEST_F(KitWheelTest, SteeredWheelsTurnTheCarAndTiresHoldItSideways)
{
    // Two seconds to settle before steering.
    Steps(100);
    for (size_t i = 0; i < 2; ++i)
    {
        kit::WheelDesc desc = kit::GetWheel(*scene, wheels[i]);
        // 0.3 rad, on the front pair only.
        desc.steerAngle = 0.3f;
        kit::SetWheel(*scene, wheels[i], desc);
    }
    SetTorques(40.0f, 0.0f);
    Steps(60);
    // Steered to the left of +z (towards +x), the car turns about +y.
    EXPECT_GT(kit::GetAngularVelocity(*scene, car).y, 0.1f);
    kit::WheelContact front;
    ASSERT_TRUE(kit::GetWheelContact(*scene, wheels[0], front));
    EXPECT_NEAR(Dot(front.forward, front.sideways), 0.0f, 1e-5f);
}

TEST_F(KitWheelTest, AWheelInTheAirSpinsUpUnderItsMotorAndReportsNoContact)
{
    // Lifted 50 m, far from the ground, with gravity turned off so the car stays there.
    kit::SetActorPose(*scene, car, kit::Pose{Vector3f(0, 50, 0), Quaternionf()});
    kit::SetBodyFlag(*scene, car, kit::kBodyDisableGravity, true);
    SetTorques(1.0f, 0.0f);
    // Ten steps are 0.2 s; the wheel's inertia 0.5 × 1 × 0.3² = 0.045, so the axle reaches 1 × 0.2
    // / 0.045 ≈ 4.44 rad/s.
    Steps(10);
    kit::WheelContact contact;
    EXPECT_FALSE(kit::GetWheelContact(*scene, wheels[0], contact));
    // Inertia of a 1 kg wheel of 0.3 m: 0.045; 1 N m for 0.2 s.
    EXPECT_NEAR(kit::GetWheelAxleSpeed(*scene, wheels[0]), 0.2f / 0.045f, 1e-3f);
    // The wheels add no mass and no contacts of their own.
    EXPECT_EQ(kit::GetMass(*scene, car), 100.0f);
}
} // namespace
