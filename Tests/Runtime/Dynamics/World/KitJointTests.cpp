/*
 * Checks joints between a dynamic body and the world, or between two bodies: revolute limits,
 * motors and springs; fixed and distance joints; break reports; unbinding when actors are
 * released; and refusal of bad descriptors. KitSixAxisTest adds a six-axis joint with free,
 * locked, limited, driven and projected axes. The fixture builds a scene with gravity, a variable
 * time step and no ground, and makes box bodies. ToWorld fills a JointDesc that ties a body to the
 * world at its own position, and time advances in steps of 0.02, optionally with a torque added
 * before each. KitSixAxisTest extends the fixture with one body at y = 5 and a six-axis descriptor
 * that tests adjust and then create or load.
 */
#include "Runtime/Dynamics/World/Kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Each Simulate advances 0.02, so 50 steps make one second.
const float kStep = 0.02f;
const float kGravity = 9.81f;

// Keeps each reported message so that tests can count errors and search their text; assert
// violations are answered false, and printed text is dropped.
struct RecordingErrors final : kit::ErrorStream
{
    std::vector<std::string> errors;
    void ReportError(int, const char* message, const char*, int) override { errors.push_back(message); }
    bool ReportAssertViolation(const char*, const char*, int) override { return false; }
    void Print(const char*) override {}
};

class KitJointTest : public testing::Test
{
protected:
    RecordingErrors errors;
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;

    void SetUp() override
    {
        sdk = kit::CreateSdk(kit::SdkDesc{}, &errors);
        ASSERT_NE(sdk, nullptr);
        kit::SceneDesc desc;
        desc.gravity = Vector3f(0, -kGravity, 0);
        desc.timeStepMethod = kit::kTimeStepVariable;
        scene = kit::CreateScene(*sdk, desc);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override { kit::ReleaseSdk(sdk); }

    // A dynamic body at position with one default shape and the given mass.
    kit::ActorId Body(const Vector3f& position, float mass = 1.0f)
    {
        kit::ActorDesc box;
        box.dynamic = true;
        box.pose.position = position;
        box.body.mass = mass;
        box.shapes.push_back(kit::ShapeDesc{});
        return kit::CreateActor(*scene, box);
    }
    // A joint of the body to the world at the body's own position, turning about z.
    kit::JointDesc ToWorld(kit::JointType type, kit::ActorId body, const Vector3f& localAnchor = Vector3f())
    {
        // Slot 0 is the body, with its anchor in its own frame. Slot 1 is the world (kNoId), whose
        // anchor is the world point body position + localAnchor, so both anchors start at one
        // place. Both slots take axes along z and normals along x.
        kit::JointDesc desc;
        desc.type = type;
        desc.actors = {body, kit::kNoId};
        desc.localAnchor = {localAnchor, kit::GetActorPose(*scene, body).position + localAnchor};
        desc.localAxis = {Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        desc.localNormal = {Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
        return desc;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            kit::Simulate(*scene, kStep);
    }
    // Steps under a torque about z, renewed every step.
    void StepsWithTorque(kit::ActorId body, float torque, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            kit::AddTorque(*scene, body, Vector3f(0, 0, torque), kit::kForceModeForce, false);
            kit::Simulate(*scene, kStep);
        }
    }
    float Distance(kit::ActorId a, kit::ActorId b)
    {
        return Magnitude(kit::GetActorPose(*scene, a).position - kit::GetActorPose(*scene, b).position);
    }
};

TEST_F(KitJointTest, ARevoluteAngleGrowsWithATurnAboutTheAxisAndStaysWithinItsLimits)
{
    const kit::ActorId body = Body(Vector3f(0, 2, 0));
    kit::JointDesc desc = ToWorld(kit::kJointRevolute, body);
    // The limits are -0.5 and 0.25 radians.
    desc.flags = kit::kRevoluteLimitEnabled;
    desc.limit.low.value = -0.5f;
    desc.limit.high.value = 0.25f;
    const kit::JointId joint = kit::CreateJoint(*scene, desc);
    ASSERT_NE(joint, kit::kNoId);
    EXPECT_EQ(kit::GetJointState(*scene, joint), kit::kJointSimulating);

    // Sixty steps of +5 about z (1.2 seconds) drive the hinge to its high limit of 0.25.
    StepsWithTorque(body, 5.0f, 60);
    EXPECT_NEAR(kit::GetRevoluteAngle(*scene, joint), 0.25f, 0.03f);
    // The body turned about the world's z axis, counter-clockwise seen from +z, and stayed put.
    const kit::Pose turned = kit::GetActorPose(*scene, body);
    // For a turn of θ about z, the quaternion has z = sin(θ/2) and w = cos(θ/2), so a positive
    // product means a positive angle.
    EXPECT_GT(turned.rotation.z * turned.rotation.w, 0.0f);
    // Gravity pulls throughout, so staying at (0, 2, 0) shows that the joint holds the body at its
    // anchor.
    EXPECT_NEAR(Magnitude(turned.position - Vector3f(0, 2, 0)), 0.0f, 0.01f);

    // Reversing the torque carries the hinge across to the low limit, where it must come to rest.
    StepsWithTorque(body, -5.0f, 60);
    EXPECT_NEAR(kit::GetRevoluteAngle(*scene, joint), -0.5f, 0.03f);
    EXPECT_NEAR(kit::GetRevoluteVelocity(*scene, joint), 0.0f, 0.05f);
}

TEST_F(KitJointTest, AMotorDrivesTheAngleAtItsTargetAndAFreeSpinningOneNeverBrakes)
{
    struct Case
    {
        const char* name;
        bool worldFirst;
        bool freeSpin;
        float startSpin;
        float expected;
    };
    // The motor targets 1.5 in every case. Only a free-spinning motor started at 6 keeps its
    // higher speed; the others end at 1.5, either driven up from rest or braked down.
    const Case cases[] = {
        {"from rest", false, false, 0.0f, 1.5f},
        {"world in slot 0", true, false, 0.0f, 1.5f},
        {"braked to its target", false, false, 6.0f, 1.5f},
        {"free spin keeps its speed", false, true, 6.0f, 6.0f},
        {"free spin drives from rest", false, true, 0.0f, 1.5f},
    };
    for (const Case& entry : cases)
    {
        const kit::ActorId body = Body(Vector3f(0, 2, 0));
        kit::JointDesc desc = ToWorld(kit::kJointRevolute, body);
        if (entry.worldFirst)
        {
            // Swapping both the actors and their anchors moves the world's anchor to slot 0 along
            // with the world.
            std::swap(desc.actors[0], desc.actors[1]);
            std::swap(desc.localAnchor[0], desc.localAnchor[1]);
        }
        desc.flags = kit::kRevoluteMotorEnabled;
        desc.motor.velocityTarget = 1.5f;
        desc.motor.maxForce = 50.0f;
        desc.motor.freeSpin = entry.freeSpin;
        // With no angular damping, the final speed comes only from the motor and the starting
        // spin.
        kit::SetAngularDamping(*scene, body, 0.0f);
        kit::SetAngularVelocity(*scene, body, Vector3f(0, 0, entry.startSpin));
        const kit::JointId joint = kit::CreateJoint(*scene, desc);
        // Twenty steps, 0.4 seconds.
        Steps(20);
        // Slot 0's angle relative to slot 1: with the world first the body turns the other way.
        const float direction = entry.worldFirst ? -1.0f : 1.0f;
        EXPECT_NEAR(kit::GetRevoluteVelocity(*scene, joint), entry.expected, 0.05f) << entry.name;
        EXPECT_NEAR(kit::GetAngularVelocity(*scene, body).z, direction * entry.expected, 0.05f) << entry.name;
        // The actor is released before its joint, and each case starts with a fresh body and
        // joint.
        kit::ReleaseActor(*scene, body);
        kit::ReleaseJoint(*scene, joint);
    }
}

TEST_F(KitJointTest, ASpringPullsTheHingeTowardsItsTarget)
{
    const kit::ActorId body = Body(Vector3f(0, 2, 0));
    kit::JointDesc desc = ToWorld(kit::kJointRevolute, body);
    desc.flags = kit::kRevoluteSpringEnabled;
    // Spring 30, damper 3 and a target angle of 0.785 radians, the value both checks below expect;
    // 300 steps (6 seconds) let the hinge settle.
    desc.spring = kit::SpringDesc{30.0f, 3.0f, 0.785f};
    const kit::JointId joint = kit::CreateJoint(*scene, desc);
    Steps(300);
    EXPECT_NEAR(kit::GetRevoluteAngle(*scene, joint), 0.785f, 0.02f);
    // The body itself turned that far about the axis.
    const Quaternionf turned = kit::GetActorPose(*scene, body).rotation;
    // For a turn about z, the angle is 2 atan2(z, w).
    EXPECT_NEAR(2.0f * std::atan2(turned.z, turned.w), 0.785f, 0.02f);
}

TEST_F(KitJointTest, AFixedJointKeepsTheRelativePoseOfTwoBodies)
{
    const kit::ActorId top = Body(Vector3f(0, 2, 0));
    const kit::ActorId side = Body(Vector3f(1, 2, 0));
    // The kinematic top is not moved by gravity, so side hangs from it through the joint.
    kit::SetBodyFlag(*scene, top, kit::kBodyKinematic, true);
    kit::JointDesc desc;
    desc.type = kit::kJointFixed;
    desc.actors = {side, top};
    // Side's anchor at -0.5 in x and top's at +0.5 in x both land on the world point (0.5, 2, 0),
    // so the joint starts with no error.
    desc.localAnchor = {Vector3f(-0.5f, 0, 0), Vector3f(0.5f, 0, 0)};
    ASSERT_NE(kit::CreateJoint(*scene, desc), kit::kNoId);
    Steps(100);
    const kit::Pose pose = kit::GetActorPose(*scene, side);
    EXPECT_NEAR(pose.position.x, 1.0f, 0.02f);
    EXPECT_NEAR(pose.position.y, 2.0f, 0.02f);
    // |w| near 1 means no rotation, and either quaternion sign is accepted.
    EXPECT_NEAR(std::fabs(pose.rotation.w), 1.0f, 1e-3f);
}

TEST_F(KitJointTest, ADistanceJointKeepsItsRangeRigidlyOrWithItsSpring)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        float spring;
        float expected;
    };
    // A 1 kg body hanging 3 below its anchor with a range up to 2: held at 2, or where the
    // spring carries the weight.
    const Case cases[] = {
        {"rigid", kit::kDistanceMaxEnforced | kit::kDistanceMinEnforced, 0.0f, 2.0f},
        {"spring", kit::kDistanceMaxEnforced | kit::kDistanceMinEnforced | kit::kDistanceSpringEnabled, 50.0f,
         2.0f + kGravity / 50.0f},
    };
    for (const Case& entry : cases)
    {
        // The body at y = 1 and the world anchor set below at (0, 4, 0) start 3 apart, beyond the
        // maximum of 2.
        const kit::ActorId body = Body(Vector3f(0, 1, 0));
        kit::JointDesc desc = ToWorld(kit::kJointDistance, body);
        desc.localAnchor[1] = Vector3f(0, 4, 0);
        desc.flags = entry.flags;
        desc.minDistance = 1.0f;
        desc.maxDistance = 2.0f;
        desc.spring.spring = entry.spring;
        desc.spring.damper = 5.0f;
        const kit::JointId joint = kit::CreateJoint(*scene, desc);
        Steps(400);
        // Expected heights are 4 - 2 = 2 for the rigid joint and 4 - (2 + 9.81 / 50) ≈ 1.80 with
        // the spring, whose extra stretch of 0.196 at 50 per unit carries the 9.81 N weight.
        EXPECT_NEAR(kit::GetActorPose(*scene, body).position.y, 4.0f - entry.expected, 0.03f) << entry.name;
        kit::ReleaseJoint(*scene, joint);
        kit::ReleaseActor(*scene, body);
    }
}

TEST_F(KitJointTest, ADistanceJointsMinimumHoldsBodiesApart)
{
    // The bodies start 3 apart and close at 8 per second, so without the minimum they would reach
    // 2.5 in about 0.06 seconds, about three steps. Both fall alike under gravity, so only the gap
    // in x changes.
    const kit::ActorId a = Body(Vector3f(0, 5, 0));
    const kit::ActorId b = Body(Vector3f(3, 5, 0));
    kit::JointDesc desc;
    desc.type = kit::kJointDistance;
    desc.actors = {a, b};
    desc.flags = kit::kDistanceMinEnforced | kit::kDistanceMaxEnforced;
    desc.minDistance = 2.5f;
    desc.maxDistance = 4.0f;
    ASSERT_NE(kit::CreateJoint(*scene, desc), kit::kNoId);
    kit::SetLinearVelocity(*scene, a, Vector3f(4, 0, 0));
    kit::SetLinearVelocity(*scene, b, Vector3f(-4, 0, 0));
    // Tracks the smallest separation over 40 steps (0.8 seconds), because the bodies may bounce
    // back apart before the end.
    float closest = Distance(a, b);
    for (int i = 0; i < 40; ++i)
    {
        Steps(1);
        closest = std::min(closest, Distance(a, b));
    }
    // The bound leaves 0.1 below the minimum for solver error.
    EXPECT_GT(closest, 2.4f);
}

TEST_F(KitJointTest, AnOverloadedJointBreaksOnceByForceOrByTorque)
{
    struct Case
    {
        const char* name;
        float maxForce;
        float maxTorque;
        float torque;
        bool breaks;
    };
    // Float max serves as a limit that the load never reaches.
    const float none = std::numeric_limits<float>::max();
    // A 2 kg body held by a fixed joint at its centre carries 19.62 N, and the torque it is given.
    const Case cases[] = {
        {"force over", 15.0f, none, 0.0f, true},
        {"force under", 25.0f, none, 0.0f, false},
        {"torque over", none, 3.0f, 4.0f, true},
        {"torque under", none, 5.0f, 4.0f, false},
    };
    for (const Case& entry : cases)
    {
        // A 2 kg body weighs 2 × 9.81 = 19.62 N, which is above the 15 N limit and below 25 N; the
        // torque of 4 is above 3 and below 5.
        const kit::ActorId body = Body(Vector3f(0, 2, 0), 2.0f);
        kit::JointDesc desc = ToWorld(kit::kJointFixed, body);
        desc.maxForce = entry.maxForce;
        desc.maxTorque = entry.maxTorque;
        int userData = 0;
        // Break reports carry this pointer back, which is checked below.
        desc.userData = &userData;
        const kit::JointId joint = kit::CreateJoint(*scene, desc);
        std::vector<kit::JointBreakReport> breaks;
        std::vector<kit::JointBreakReport> all;
        // Reports are taken after every step and gathered over ten steps, so a joint that broke
        // twice would show up as two entries.
        for (int i = 0; i < 10; ++i)
        {
            StepsWithTorque(body, entry.torque, 1);
            kit::TakeJointBreaks(*scene, breaks);
            all.insert(all.end(), breaks.begin(), breaks.end());
        }
        ASSERT_EQ(all.size(), entry.breaks ? 1u : 0u) << entry.name;
        EXPECT_EQ(kit::GetJointState(*scene, joint), entry.breaks ? kit::kJointBroken : kit::kJointSimulating)
            << entry.name;
        if (entry.breaks)
        {
            EXPECT_EQ(all[0].joint, joint);
            EXPECT_EQ(all[0].userData, &userData);
            if (entry.torque == 0.0f)
            {
                // The weight's impulse over one step is 19.62 × 0.02 ≈ 0.39.
                EXPECT_NEAR(all[0].impulse, 2.0f * kGravity * kStep, 0.05f) << entry.name;
            }
            // The broken joint holds nothing: the body falls.
            EXPECT_LT(kit::GetActorPose(*scene, body).position.y, 1.9f) << entry.name;
            // Broken is only a state: the joint stays live until it is released below.
            EXPECT_TRUE(kit::IsJointLive(*scene, joint));
        }
        kit::ReleaseJoint(*scene, joint);
        kit::ReleaseActor(*scene, body);
    }
}

TEST_F(KitJointTest, AReleasedActorLeavesItsJointsUnboundUntilTheyAreLoadedAgain)
{
    const kit::ActorId a = Body(Vector3f(0, 2, 0));
    const kit::ActorId b = Body(Vector3f(2, 2, 0));
    kit::JointDesc desc;
    desc.type = kit::kJointDistance;
    desc.actors = {a, b};
    desc.flags = kit::kDistanceMaxEnforced;
    desc.maxDistance = 2.0f;
    const kit::JointId joint = kit::CreateJoint(*scene, desc);
    // Errors raised so far are counted, so the final check shows that unbinding, stepping and
    // loading added none.
    const int errorsBefore = static_cast<int>(errors.errors.size());

    // Releasing an actor leaves the joint in place without it, and the saved descriptor drops the
    // released id.
    kit::ReleaseActor(*scene, b);
    EXPECT_EQ(kit::GetJointState(*scene, joint), kit::kJointUnbound);
    EXPECT_EQ(kit::SaveJoint(*scene, joint).actors, (std::array<kit::ActorId, 2>{a, kit::kNoId}));
    // Stepping an unbound joint must raise no error.
    Steps(5);
    kit::ReleaseActor(*scene, a);
    EXPECT_EQ(kit::SaveJoint(*scene, joint).actors, (std::array<kit::ActorId, 2>{kit::kNoId, kit::kNoId}));
    // The joint remains after both of its actors are gone.
    EXPECT_EQ(kit::GetJointCount(*scene), 1);
    Steps(5);

    // Loaded with a new body, it binds and simulates again.
    const kit::ActorId c = Body(Vector3f(0, 2, 0));
    kit::JointDesc again = kit::SaveJoint(*scene, joint);
    again.actors = {c, kit::kNoId};
    again.localAnchor[1] = Vector3f(0, 2, 0);
    kit::LoadJoint(*scene, joint, again);
    EXPECT_EQ(kit::GetJointState(*scene, joint), kit::kJointSimulating);
    Steps(100);
    EXPECT_NEAR(kit::GetActorPose(*scene, c).position.y, 0.0f, 0.05f);
    kit::ReleaseJoint(*scene, joint);
    EXPECT_EQ(kit::GetJointCount(*scene), 0);
    EXPECT_EQ(static_cast<int>(errors.errors.size()), errorsBefore);
}

TEST_F(KitJointTest, InvalidDescriptorsAreRefusedWithAnError)
{
    // wall is static, for the case that joins the body to a static actor.
    const kit::ActorId body = Body(Vector3f(0, 2, 0));
    kit::ActorDesc staticDesc;
    staticDesc.shapes.push_back(kit::ShapeDesc{});
    const kit::ActorId wall = kit::CreateActor(*scene, staticDesc);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // Each case changes one thing in an otherwise valid revolute descriptor.
        void (*change)(kit::JointDesc&, kit::ActorId body, kit::ActorId wall, float nan);
    };
    const Case cases[] = {
        {"no actor", [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float) { d.actors = {0, 0}; }},
        {"the same actor twice", [](kit::JointDesc& d, kit::ActorId b, kit::ActorId, float) { d.actors = {b, b}; }},
        {"a static actor", [](kit::JointDesc& d, kit::ActorId, kit::ActorId w, float) { d.actors[1] = w; }},
        {"an unknown actor", [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float) { d.actors[1] = 12345; }},
        {"a zero axis", [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float) { d.localAxis[0] = Vector3f(); }},
        {"a NaN anchor", [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float n) { d.localAnchor[1].y = n; }},
        {"a NaN break force", [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float n) { d.maxForce = n; }},
        {"limits upside down",
         [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float) { d.limit.low.value = 1.0f; }},
        {"a distance range upside down",
         [](kit::JointDesc& d, kit::ActorId, kit::ActorId, float) {
             d.type = kit::kJointDistance;
             d.minDistance = 2.0f;
             d.maxDistance = 1.0f;
         }},
    };
    for (const Case& entry : cases)
    {
        kit::JointDesc desc = ToWorld(kit::kJointRevolute, body);
        entry.change(desc, body, wall, nan);
        // Cleared after the change, so only the errors raised by the creation are counted.
        errors.errors.clear();
        EXPECT_EQ(kit::CreateJoint(*scene, desc), kit::kNoId) << entry.name;
        // Exactly one error per refusal, naming CreateJoint.
        ASSERT_EQ(errors.errors.size(), 1u) << entry.name;
        EXPECT_NE(errors.errors[0].find("CreateJoint"), std::string::npos);
    }
    // No refused descriptor left a joint behind.
    EXPECT_EQ(kit::GetJointCount(*scene), 0);

    // Loading keeps the type and refuses the same values.
    const kit::JointId joint = kit::CreateJoint(*scene, ToWorld(kit::kJointRevolute, body));
    kit::JointDesc other = ToWorld(kit::kJointFixed, body);
    errors.errors.clear();
    // Loading a fixed descriptor onto a revolute joint reports one error, and the joint stays
    // revolute.
    kit::LoadJoint(*scene, joint, other);
    EXPECT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(kit::SaveJoint(*scene, joint).type, kit::kJointRevolute);
}

// A body joined to the world at its own position by a six-axis joint: axis x, normal y.
class KitSixAxisTest : public KitJointTest
{
protected:
    kit::ActorId body = kit::kNoId;
    kit::JointDesc desc;

    // Joins a body at (0, 5, 0) to the world at its own position, with axis x and normal y in both
    // slots instead of ToWorld's z and x.
    void SetUp() override
    {
        KitJointTest::SetUp();
        body = Body(Vector3f(0, 5, 0));
        desc = ToWorld(kit::kJointSixAxis, body);
        desc.localAxis = {Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
        desc.localNormal = {Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    }
    void LockLinear()
    {
        // Locks all three linear motions; the angular motions keep whatever desc holds.
        desc.sixAxis.linearMotion = {kit::kMotionLocked, kit::kMotionLocked, kit::kMotionLocked};
    }
    Vector3f Position() { return kit::GetActorPose(*scene, body).position; }
    Quaternionf Rotation() { return kit::GetActorPose(*scene, body).rotation; }
};

TEST_F(KitSixAxisTest, FreeAxesDoNotHoldTheBodyLockedOnesDo)
{
    const kit::JointId joint = kit::CreateJoint(*scene, desc);
    ASSERT_NE(joint, kit::kNoId);
    Steps(25);
    // With the descriptor's default motions the body falls freely: 25 steps take 0.5 seconds, so y
    // = 5 - 0.5 × 9.81 × 0.25 ≈ 3.77.
    EXPECT_NEAR(Position().y, 5.0f - 0.5f * kGravity * 0.5f * 0.5f, 0.05f);

    LockLinear();
    // Both anchors move to one world point 1 above the body, so the reloaded joint locks the body
    // where it now is; LoadJoint changes the same joint.
    desc.localAnchor[1] = Position() + Vector3f(0, 1, 0);
    desc.localAnchor[0] = Vector3f(0, 1, 0);
    kit::LoadJoint(*scene, joint, desc);
    const Vector3f held = Position();
    Steps(50);
    EXPECT_NEAR(Magnitude(Position() - held), 0.0f, 0.02f);
}

TEST_F(KitSixAxisTest, LimitedAxesStayWithinTheirLimits)
{
    struct Case
    {
        const char* name;
        Vector3f push;
        Vector3f torque;
    };
    const Case cases[] = {
        {"linear x within 0.5", Vector3f(30, 0, 0), Vector3f()},
        {"twist up to 0.4", Vector3f(), Vector3f(8, 0, 0)},
        {"twist down to -0.2", Vector3f(), Vector3f(-8, 0, 0)},
        {"swing 2 within 0.3", Vector3f(), Vector3f(0, 0, 8)},
    };
    for (const Case& entry : cases)
    {
        // Each case restores the start pose and zero velocities, because the body carries over
        // from the previous case. The same limits are set on each pass: x up to 0.5, y and z
        // locked, twist from -0.2 to 0.4, swing 1 locked and swing 2 up to 0.3.
        kit::SetActorPose(*scene, body, kit::Pose{Vector3f(0, 5, 0), Quaternionf()});
        kit::SetLinearVelocity(*scene, body, Vector3f());
        kit::SetAngularVelocity(*scene, body, Vector3f());
        desc.sixAxis.linearMotion = {kit::kMotionLimited, kit::kMotionLocked, kit::kMotionLocked};
        desc.sixAxis.linearLimit.value = 0.5f;
        desc.sixAxis.twistMotion = kit::kMotionLimited;
        desc.sixAxis.twistLow.value = -0.2f;
        desc.sixAxis.twistHigh.value = 0.4f;
        desc.sixAxis.swing1Motion = kit::kMotionLocked;
        desc.sixAxis.swing2Motion = kit::kMotionLimited;
        desc.sixAxis.swing2Limit.value = 0.3f;
        const kit::JointId joint = kit::CreateJoint(*scene, desc);
        for (int i = 0; i < 60; ++i)
        {
            // Force and torque are added before each of the 60 steps, 1.2 seconds in all.
            kit::AddForce(*scene, body, entry.push, kit::kForceModeForce, false);
            kit::AddTorque(*scene, body, entry.torque, kit::kForceModeForce, false);
            Steps(1);
        }
        const Vector3f position = Position();
        const Quaternionf rotation = Rotation();
        EXPECT_NEAR(position.x, entry.push.x > 0 ? 0.5f : 0.0f, 0.03f) << entry.name;
        EXPECT_NEAR(position.y, 5.0f, 0.03f) << entry.name;
        // Each case turns about one world axis: the turn's angle is twice its half-angle.
        const float turn = 2.0f * std::atan2(Dot(Vector3f(rotation.x, rotation.y, rotation.z), Normalize(entry.torque +
                                                                                                        Vector3f(0, 1e-6f, 0))),
                                             rotation.w);
        // A positive x torque meets the twist high limit of 0.4, a negative one meets the low
        // limit of -0.2, and a z torque meets the swing 2 limit of 0.3.
        const float expected = entry.torque.x > 0 ? 0.4f : entry.torque.x < 0 ? -0.2f : entry.torque.z > 0 ? 0.3f : 0.0f;
        EXPECT_NEAR(std::fabs(turn), std::fabs(expected), 0.04f) << entry.name;
        // Only the joint is released; the body is reused by the next case.
        kit::ReleaseJoint(*scene, joint);
    }
}

TEST_F(KitSixAxisTest, LinearDrivesPullTowardsTheTargetPositionOrVelocity)
{
    LockLinear();
    // Every linear axis is locked except x, which gets a position drive towards 1.5, and all
    // rotation is locked.
    desc.sixAxis.linearMotion[0] = kit::kMotionFree;
    desc.sixAxis.linearDrive[0] = kit::DriveDesc{kit::kDrivePosition, 200.0f, 30.0f};
    desc.sixAxis.targetPosition = Vector3f(1.5f, 0, 0);
    desc.sixAxis.twistMotion = kit::kMotionLocked;
    desc.sixAxis.swing1Motion = kit::kMotionLocked;
    desc.sixAxis.swing2Motion = kit::kMotionLocked;
    const kit::JointId joint = kit::CreateJoint(*scene, desc);
    // Two hundred steps, 4 seconds, for the drive to settle.
    Steps(200);
    EXPECT_NEAR(Position().x, 1.5f, 0.03f);

    // Switches x to a velocity drive with target 2 and loads it onto the same joint.
    desc.sixAxis.linearDrive[0] = kit::DriveDesc{kit::kDriveVelocity, 0.0f, 0.0f, 100.0f};
    desc.sixAxis.targetVelocity = Vector3f(2, 0, 0);
    kit::LoadJoint(*scene, joint, desc);
    Steps(20);
    EXPECT_NEAR(kit::GetLinearVelocity(*scene, body).x, 2.0f, 0.05f);
}

TEST_F(KitSixAxisTest, AngularDrivesTurnTheBodyToTheTargetOrientation)
{
    LockLinear();
    // The target combines a turn of 0.4 radians about z with a turn of 0.3 about x, as a product
    // of quaternions.
    const Quaternionf target =
        AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.4f) * AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3f);
    struct Case
    {
        const char* name;
        uint32_t flags;
        kit::DriveDesc twistAndSwing;
        kit::DriveDesc slerp;
    };
    // Lightly damped: the body swings in quickly and only then falls asleep.
    const kit::DriveDesc drive{kit::kDrivePosition, 200.0f, 2.0f};
    const Case cases[] = {
        {"twist and swing drives", 0, drive, kit::DriveDesc{}},
        {"slerp drive", kit::kSixAxisSlerpDrive, kit::DriveDesc{}, drive},
        // The slerp flag leaves the twist and swing drives out.
        {"slerp flag without its drive", kit::kSixAxisSlerpDrive, drive, kit::DriveDesc{}},
    };
    // Set once, because the body persists across the cases.
    kit::SetAngularDamping(*scene, body, 0.0f);
    for (const Case& entry : cases)
    {
        kit::SetActorPose(*scene, body, kit::Pose{Vector3f(0, 5, 0), Quaternionf()});
        kit::SetAngularVelocity(*scene, body, Vector3f());
        desc.flags = entry.flags;
        // The twist and swing drives share one descriptor.
        desc.sixAxis.swingDrive = desc.sixAxis.twistDrive = entry.twistAndSwing;
        desc.sixAxis.slerpDrive = entry.slerp;
        desc.sixAxis.targetOrientation = target;
        const kit::JointId joint = kit::CreateJoint(*scene, desc);
        Steps(200);
        // For unit quaternions, |dot| is 1 when the orientations match, whatever their sign.
        const float reached = std::fabs(Dot(Rotation(), target));
        // Picks the third case, with the slerp flag set but an empty slerp drive, where the body
        // must not turn at all.
        if (entry.slerp.type == 0 && entry.flags != 0)
            EXPECT_NEAR(std::fabs(Rotation().w), 1.0f, 1e-4f) << entry.name;
        else
            EXPECT_NEAR(reached, 1.0f, 1e-3f) << entry.name;
        kit::ReleaseJoint(*scene, joint);
    }
}

TEST_F(KitSixAxisTest, ProjectionPutsADriftedBodyBackOnItsLockedAxes)
{
    LockLinear();
    desc.sixAxis.twistMotion = kit::kMotionLocked;
    desc.sixAxis.swing1Motion = kit::kMotionLocked;
    desc.sixAxis.swing2Motion = kit::kMotionLocked;
    struct Case
    {
        int mode;
        bool back;
    };
    // Mode 0 leaves the drifted body where it was put, while mode 1 brings it back within one
    // step.
    for (const Case entry : {Case{0, false}, Case{1, true}})
    {
        desc.sixAxis.projectionMode = entry.mode;
        const kit::JointId joint = kit::CreateJoint(*scene, desc);
        // Moves the body 3 along x and turns it 1 radian about y after the joint exists, so every
        // locked axis is violated.
        kit::SetActorPose(*scene, body, kit::Pose{Vector3f(3, 5, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f)});
        Steps(1);
        // Back means within 0.1 of the anchor and turned by less than 2 acos(0.999) ≈ 0.089
        // radians.
        const bool back = Magnitude(Position() - Vector3f(0, 5, 0)) < 0.1f && std::fabs(Rotation().w) > 0.999f;
        EXPECT_EQ(back, entry.back) << entry.mode;
        kit::ReleaseJoint(*scene, joint);
        // Restores the pose so that the next mode starts from a satisfied joint.
        kit::SetActorPose(*scene, body, kit::Pose{Vector3f(0, 5, 0), Quaternionf()});
    }
}
} // namespace
