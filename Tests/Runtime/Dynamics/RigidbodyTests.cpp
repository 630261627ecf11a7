/*
 * Drives Rigidbody through the PhysicsTestWorld fixture in three groups. The first checks stepping
 * itself: gravity per step, resting and sleeping, parents written back before children,
 * interpolation and extrapolation, kinematic bodies following their Transforms, force modes,
 * deactivation, and constant and explosion forces. The second checks kinematic pose moves combined
 * within one step, and a body destroyed after the physics class has released its scenes. The third
 * checks that values a step cannot take are refused with one "invalid parameter" line and leave
 * the body as it was. It also checks that stored masses are clamped or defaulted when the actor is
 * made, and that a body gone bad recovers.
 */
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{
using Tavik::GameObject;

class RigidbodyTest : public PhysicsTestWorld
{
};

TEST_F(RigidbodyTest, AFreeBodyGainsGravityTimesTheStepEveryStep)
{
    GameObject& ball = Make("Ball", {"Rigidbody"}, Vector3f(0, 10, 0));
    Rigidbody& body = Get<Rigidbody>(ball);
    for (int step = 1; step <= 10; ++step)
    {
        Steps(1);
        // Starting at rest, the vertical velocity after n steps of 0.02 s is −9.81 × 0.02 × n,
        // e.g. −0.5886 after three.
        EXPECT_NEAR(body.GetVelocity().y, -9.81f * 0.02f * step, 1e-4f) << step;
    }
    // Exact equality: the write-back copies the body's position into the Transform unchanged.
    EXPECT_EQ(TransformOf(ball).GetPosition().y, body.GetPosition().y);
    EXPECT_LT(body.GetPosition().y, 10.0f);
}

TEST_F(RigidbodyTest, ABoxRestsOnABoxThenSleepsAndIsLeftAlone)
{
    Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
    // Offset 0.2 in x so the box does not sit square on the ground's centre; its x is later
    // compared bit for bit, which any drift after sleep would break.
    GameObject& box = Make("Box", {"Rigidbody", "BoxCollider"}, Vector3f(0.2f, 2, 0));
    Rigidbody& body = Get<Rigidbody>(box);
    Steps(200);
    ASSERT_TRUE(body.IsSleeping());
    // A resting centre height of 0.5 is half the unit box above the ground's top at 0.
    EXPECT_NEAR(TransformOf(box).GetPosition().y, 0.5f, 0.05f);
    const float x = TransformOf(box).GetPosition().x;
    Steps(20);
    const float after = TransformOf(box).GetPosition().x;
    EXPECT_EQ(std::memcmp(&x, &after, sizeof(float)), 0);

    // A body that detects no collisions falls through without waking the sleeper.
    GameObject& ghost = Make("Ghost", {"Rigidbody", "BoxCollider"}, Vector3f(0.2f, 3, 0));
    // Started straight above the sleeper at y 3, so only the collision detection being off lets it
    // get below y 0 within 60 steps.
    Get<Rigidbody>(ghost).SetDetectCollisions(false);
    Steps(60);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_LT(Get<Rigidbody>(ghost).GetPosition().y, 0.0f);
}

TEST_F(RigidbodyTest, ParentsAreWrittenBackBeforeTheirChildren)
{
    GameObject& parent = Make("Parent", {"Rigidbody"}, Vector3f(0, 5, 0));
    GameObject& child = Make("Child", {"Rigidbody"}, Vector3f(1, 5, 0));
    Parent(child, parent);
    // Re-filed by depth when they awake again.
    Get<Rigidbody>(parent).AwakeFromLoad(kDefaultAwakeFromLoad);
    Get<Rigidbody>(child).AwakeFromLoad(kDefaultAwakeFromLoad);
    // The child rises while the parent falls. Were the child written first, writing the parent
    // afterwards would carry the child's Transform away from its body's position.
    Get<Rigidbody>(child).SetVelocity(Vector3f(0, 3, 0));
    Steps(5);
    EXPECT_EQ(TransformOf(child).GetPosition().y, Get<Rigidbody>(child).GetPosition().y);
    EXPECT_EQ(TransformOf(parent).GetPosition().y, Get<Rigidbody>(parent).GetPosition().y);
}

TEST_F(RigidbodyTest, ExtrapolationTurnsByTheAngularVelocityOverTheElapsedTime)
{
    const float pi = 3.1415927f;
    // π rad/s about Y for 0.5 s is a quarter turn: the quaternion (0, sin π/4, 0, cos π/4), with y
    // and w both √0.5 ≈ 0.7071.
    const Quaternionf turn = AngularVelocityToQuaternion(Vector3f(0, pi, 0), 0.5f);
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(turn.y, half, 1e-5f);
    EXPECT_NEAR(turn.w, half, 1e-5f);
    // Zero angular velocity must give exactly the identity, with w equal to 1.
    EXPECT_EQ(AngularVelocityToQuaternion(Vector3f(), 0.5f).w, 1.0f);
}

TEST_F(RigidbodyTest, TheInterpolationFractionStaysWithinZeroAndOne)
{
    GameObject& ball = Make("Ball", {"Rigidbody"}, Vector3f(0, 10, 0));
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetInterpolation(kInterpolate);
    Steps(2);
    // With interpolation on, the body keeps a record holding the previous step's position.
    ASSERT_NE(body.GetInterpolationRecord(), nullptr);
    const Vector3f previous = body.GetInterpolationRecord()->previousPosition;
    const Vector3f current = body.GetPosition();
    const struct
    {
        double frameTime;
        Vector3f expected;
    } cases[] = {{-1.0, previous}, {0.01, Lerp(previous, current, 0.5f)}, {5.0, current}};
    for (const auto& c : cases)
    {
        time->SetTime(c.frameTime);
        manager->DynamicUpdate();
        EXPECT_NEAR(TransformOf(ball).GetPosition().y, c.expected.y, 1e-5f) << c.frameTime;
    }
    // Puts the Transform back at the body's stepped position, dropping any interpolated offset.
    manager->ResetInterpolatedTransformPosition();
    EXPECT_EQ(TransformOf(ball).GetPosition().y, current.y);

    // Moving the Transform teleports the body and shows the new pose until the next step.
    TransformOf(ball).SetPosition(Vector3f(0, 20, 0));
    EXPECT_EQ(body.GetPosition().y, 20.0f);
    time->SetTime(0.01);
    manager->DynamicUpdate();
    EXPECT_EQ(TransformOf(ball).GetPosition().y, 20.0f);
    Steps(1);
    // The step clears the teleport mark that moving the Transform set.
    EXPECT_EQ(body.GetInterpolationRecord()->teleported, 0);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushWhenAnimated)
{
    GameObject& paddle = Make("Paddle", {"Rigidbody", "BoxCollider"}, Vector3f(0, 0, 0));
    Rigidbody& body = Get<Rigidbody>(paddle);
    // Kinematic and without gravity, the body must stay exactly where its Transform put it through
    // the steps below.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    // A notified Transform move teleports the kinematic body at once.
    TransformOf(paddle).SetPosition(Vector3f(0, 1, 0));
    EXPECT_EQ(body.GetPosition().y, 1.0f);
    Steps(3);
    EXPECT_EQ(body.GetPosition().y, 1.0f);
    EXPECT_TRUE(body.IsTransformDriven());

    // The animate-physics bit: no teleport, the step carries the body there.
    TransformOf(paddle).SetPositionWithoutNotification(Vector3f(0.5f, 1, 0));
    body.TransformChanged(kPositionChanged | Rigidbody::kAnimatePhysicsBit);
    // Animated moves do not teleport, so x is still 0 until the next step carries the body to 0.5.
    EXPECT_EQ(body.GetPosition().x, 0.0f);
    Steps(1);
    EXPECT_NEAR(body.GetPosition().x, 0.5f, 1e-5f);
}

TEST_F(RigidbodyTest, AnimatedKinematicBodiesPushDynamicOnes)
{
    Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
    GameObject& pusher = Make("Pusher", {"Rigidbody", "BoxCollider"}, Vector3f(-1.2f, 0.5f, 0));
    Get<Rigidbody>(pusher).SetIsKinematic(true);
    GameObject& box = Make("Box", {"Rigidbody", "BoxCollider"}, Vector3f(0, 0.5f, 0));
    Steps(5);
    for (int i = 1; i <= 30; ++i)
    {
        // The pusher advances 0.05 per step, from −1.15 to 0.3. With both boxes half a unit wide,
        // its face meets the box once its centre reaches −1, at the fourth step, and pushes for
        // the rest.
        TransformOf(pusher).SetPositionWithoutNotification(Vector3f(-1.2f + 0.05f * i, 0.5f, 0));
        Get<Rigidbody>(pusher).TransformChanged(kPositionChanged | Rigidbody::kAnimatePhysicsBit);
        Steps(1);
    }
    EXPECT_GT(Get<Rigidbody>(box).GetPosition().x, 0.2f);
}

TEST_F(RigidbodyTest, ForcesAreRefusedOnKinematicBodiesAndValuesThatAreNotFinite)
{
    GameObject& ball = Make("Ball", {"Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    body.SetDrag(0.5f);
    // Each setter is handed a NaN or an infinity; the refusal line must appear and every value
    // must stay as set before.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string output = CaptureStdout([&] {
        body.SetMass(nan);
        body.SetDrag(std::numeric_limits<float>::infinity());
        body.SetVelocity(Vector3f(nan, 0, 0));
        body.SetPosition(Vector3f(0, nan, 0));
    });
    EXPECT_NE(output.find("invalid parameter"), std::string::npos) << output;
    EXPECT_EQ(body.GetMass(), 2.0f);
    EXPECT_EQ(body.GetDrag(), 0.5f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetPosition().y, 0.0f);

    body.SetIsKinematic(true);
    // Modes 0 to 5 are all refused on a kinematic body, so after a step its velocity is still 0.
    for (int mode = 0; mode < 6; ++mode)
        body.AddForce(Vector3f(0, 100, 0), mode);
    Steps(1);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsTheyShould)
{
    const struct
    {
        int mode;
        float expected;
    } cases[] = {{0, 10 * 0.02f / 2}, {1, 10.0f / 2}, {2, 10.0f}, {3, 10.0f / 2}, {4, 10.0f}, {5, 10 * 0.02f}, {6, 0}};
    for (const auto& c : cases)
    {
        GameObject& ball = Make("Ball", {"Rigidbody"});
        Rigidbody& body = Get<Rigidbody>(ball);
        body.SetUseGravity(false);
        body.SetMass(2.0f);
        body.AddForce(Vector3f(0, 10, 0), c.mode);
        Steps(1);
        EXPECT_NEAR(body.GetVelocity().y, c.expected, 1e-4f) << c.mode;
        // Destroyed in each pass so only one ball is in the scene at a time.
        DestroyObject(&ball);
    }
}

TEST_F(RigidbodyTest, DeactivationParksTheBodyWithItsVelocities)
{
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider"});
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(1, 2, 3));
    body.SetAngularVelocity(Vector3f(0, 1, 0));
    // Deactivation takes the body out of the active scene and removes the collider's shape;
    // activation must bring back both velocities and the collider's link to the same body.
    ball.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_FALSE(body.IsInActiveScene());
    EXPECT_EQ(Get<SphereCollider>(ball).GetShape(), kit::kNoId);
    ball.Activate();
    EXPECT_TRUE(body.IsInActiveScene());
    EXPECT_EQ(body.GetVelocity(), Vector3f(1, 2, 3));
    EXPECT_EQ(body.GetAngularVelocity(), Vector3f(0, 1, 0));
    EXPECT_EQ(Get<SphereCollider>(ball).GetRigidbody(), &body);
}

TEST_F(RigidbodyTest, ConstantForcesPushEveryStep)
{
    GameObject& rocket = Make("Rocket", {"Rigidbody", "ConstantForce"});
    Rigidbody& body = Get<Rigidbody>(rocket);
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    ConstantForce& force = Get<ConstantForce>(rocket);
    force.SetForce(Vector3f(0, 10, 0));
    for (int step = 1; step <= 3; ++step)
    {
        // Each FixedUpdate call applies the force for the next step; 10 over 0.02 s adds 0.2 per
        // step, as for a mass of 1.
        force.FixedUpdate();
        Steps(1);
        EXPECT_NEAR(body.GetVelocity().y, 10 * 0.02f * step, 1e-4f) << step;
    }

    // Along the body's own x after a quarter turn about y: the world's -z.
    GameObject& turned = Make("Turned", {"Rigidbody", "ConstantForce"});
    Get<Rigidbody>(turned).SetUseGravity(false);
    // A +90° turn about Y maps local (1, 0, 0) to world (0, 0, −1), so the relative force of 10
    // adds −0.2 to z and nothing to x.
    Get<Rigidbody>(turned).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.1415927f / 2));
    Get<ConstantForce>(turned).SetRelativeForce(Vector3f(10, 0, 0));
    Get<ConstantForce>(turned).FixedUpdate();
    Steps(1);
    EXPECT_NEAR(Get<Rigidbody>(turned).GetVelocity().z, -0.2f, 1e-4f);
    EXPECT_NEAR(Get<Rigidbody>(turned).GetVelocity().x, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, AnExplosionWithoutRadiusPushesWithItsFullForce)
{
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider"}, Vector3f(0, 0, 10));
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetUseGravity(false);
    // With radius 0, the distance of 10 does not weaken the push. In velocity-change mode the
    // whole 50 goes on the velocity, along the line from the origin to the ball, which is +z.
    body.AddExplosionForce(50.0f, Vector3f(), 0.0f, 0.0f, kit::kForceModeVelocityChange);
    EXPECT_NEAR(Magnitude(body.GetVelocity()), 50.0f, 1e-3f);
    EXPECT_GT(body.GetVelocity().z, 49.0f);
}
} // namespace

namespace
{
using Tavik::GameObject;

class RigidbodyPoseTest : public PhysicsTestWorld
{
};

// Each pose call changes its own part of a kinematic body's target: two calls in one step both
// arrive, in either order, whatever the step's length.
TEST_F(RigidbodyPoseTest, APositionAndARotationInOneStepBothReachAKinematicBody)
{
    // The target pose: x at 1 and a quarter turn about Y.
    const Vector3f position(1, 0, 0);
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.1415927f / 2);
    using Call = void (*)(Rigidbody&, const Vector3f&, const Quaternionf&);
    const struct
    {
        const char* name;
        Call first;
        Call second;
    } cases[] = {
        {"MovePosition, MoveRotation", [](Rigidbody& b, const Vector3f& p, const Quaternionf&) { b.MovePosition(p); },
         [](Rigidbody& b, const Vector3f&, const Quaternionf& r) { b.MoveRotation(r); }},
        {"MoveRotation, MovePosition", [](Rigidbody& b, const Vector3f&, const Quaternionf& r) { b.MoveRotation(r); },
         [](Rigidbody& b, const Vector3f& p, const Quaternionf&) { b.MovePosition(p); }},
        {"MoveRotation, SetPosition", [](Rigidbody& b, const Vector3f&, const Quaternionf& r) { b.MoveRotation(r); },
         [](Rigidbody& b, const Vector3f& p, const Quaternionf&) { b.SetPosition(p); }},
        {"MovePosition, SetRotation", [](Rigidbody& b, const Vector3f& p, const Quaternionf&) { b.MovePosition(p); },
         [](Rigidbody& b, const Vector3f&, const Quaternionf& r) { b.SetRotation(r); }},
    };
    // Both fixed step lengths for each order of calls, so the result cannot rest on one step
    // length.
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : cases)
        {
            time->SetFixedDeltaTime(step);
            GameObject& paddle = Make("Paddle", {"Rigidbody", "BoxCollider"});
            Rigidbody& body = Get<Rigidbody>(paddle);
            body.SetIsKinematic(true);
            c.first(body, position, rotation);
            c.second(body, position, rotation);
            Steps(1);
            // The body's position, its rotation (q and −q alike) and the written-back Transform
            // must all show both calls.
            EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-5f) << c.name << " at " << step;
            EXPECT_NEAR(std::fabs(Dot(body.GetRotation(), rotation)), 1.0f, 1e-5f) << c.name << " at " << step;
            EXPECT_NEAR(TransformOf(paddle).GetPosition().x, 1.0f, 1e-5f) << c.name << " at " << step;
            DestroyObject(&paddle);
        }
}

// A pending rotation survives a Transform that moves the body's position only.
TEST_F(RigidbodyPoseTest, AnAnimatedPositionKeepsThePendingRotation)
{
    GameObject& paddle = Make("Paddle", {"Rigidbody", "BoxCollider"});
    Rigidbody& body = Get<Rigidbody>(paddle);
    body.SetIsKinematic(true);
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f);
    // A rotation queued first, then an animated, position-only Transform move; the step must apply
    // both.
    body.MoveRotation(rotation);
    TransformOf(paddle).SetPositionWithoutNotification(Vector3f(0, 2, 0));
    body.TransformChanged(kPositionChanged | Rigidbody::kAnimatePhysicsBit);
    Steps(1);
    EXPECT_NEAR(body.GetPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(Dot(body.GetRotation(), rotation)), 1.0f, 1e-5f);
}

// Destroying a body after the physics class released its scenes touches no released scene.
TEST_F(RigidbodyPoseTest, ABodyDestroyedAfterThePhysicsCleanUpIsDroppedQuietly)
{
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider"});
    Get<Rigidbody>(ball).SetInterpolation(kInterpolate);
    // Releases the physics scenes while the ball still holds an actor and an interpolation entry;
    // destroying it afterwards must not reach the released scene.
    PhysicsManager::CleanupClass();
    DestroyObject(&ball);
    // Set up again as at start-up; the fresh scene must hold no actor, and the manager no
    // interpolated body left from the ball.
    PhysicsManager::InitializeClass();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(GetDynamicsScene(), nullptr);
    EXPECT_EQ(kit::GetActorCount(*GetDynamicsScene()), 0);
    EXPECT_TRUE(manager->GetInterpolatedBodies().empty());
}
} // namespace

namespace
{
using Tavik::GameObject;

class RigidbodyRefusalTest : public PhysicsTestWorld
{
protected:
    // Both the position and the rotation must be finite.
    static bool IsFinitePose(const kit::Pose& pose) { return IsFinite(pose.position) && IsFinite(pose.rotation); }

    // A wide ground whose top lies at y = 0.
    GameObject& MakeGround()
    {
        // Scaled to 20 × 1 × 20 at y −0.5, so its top lies at y 0.
        GameObject& ground = Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
        TransformOf(ground).SetLocalScale(Vector3f(20, 1, 20));
        return ground;
    }
    // Three seconds of steps of the length, after which a unit sphere rests on that ground.
    void ExpectRestsOnTheGround(const Rigidbody& body, float step, const std::string& what)
    {
        // The 3 / step steps come to 150 at 0.02 and 240 at 0.0125; output is captured so lines
        // printed during the fall stay out of the log. The sphere must rest with its centre 0.5
        // up, within 0.02.
        CaptureStdout([&] { Steps(static_cast<int>(3.0f / step)); });
        EXPECT_TRUE(IsFinitePose(body.GetPose())) << what << " at " << step;
        EXPECT_NEAR(body.GetPosition().y, 0.5f, 0.02f) << what << " at " << step;
    }
};

// Values whose use would overflow the step are refused with one line naming the body and the
// value; the body is left as it was and goes on falling, at either step length.
TEST_F(RigidbodyRefusalTest, ValuesThatWouldOverflowTheStepAreRefusedAndTheBodyKeepsItsState)
{
    // Each case names the call as the refusal prints it, a part of the printed value, and the use.
    // 1e38 is close to float's largest finite value, about 3.4e38.
    const float huge = 1e38f;
    const struct
    {
        const char* call;
        const char* value;
        std::function<void(Rigidbody&)> use;
    } cases[] = {
        {"Rigidbody.velocity", "(1e+38, 0, 0)", [&](Rigidbody& b) { b.SetVelocity(Vector3f(huge, 0, 0)); }},
        {"Rigidbody.velocity", "(0, 1e+07, 0)", [](Rigidbody& b) { b.SetVelocity(Vector3f(0, 1e7f, 0)); }},
        {"Rigidbody.angularVelocity", "(0, 0, 1e+38)", [&](Rigidbody& b) { b.SetAngularVelocity(Vector3f(0, 0, huge)); }},
        {"Rigidbody.MoveRotation", "(1e+38, 1e+38, 1e+38, 1e+38)",
         [&](Rigidbody& b) { b.MoveRotation(Quaternionf(huge, huge, huge, huge)); }},
        {"Rigidbody.rotation", "(0, 1e+38, 0, 1e+38)", [&](Rigidbody& b) { b.SetRotation(Quaternionf(0, huge, 0, huge)); }},
        {"Rigidbody.AddForce", "(0, 1e+37, 0)", [](Rigidbody& b) { b.AddForce(Vector3f(0, 1e37f, 0)); }},
        {"Rigidbody.AddForce", "(3e+38, 0, 0)", [](Rigidbody& b) { b.AddForce(Vector3f(3e38f, 0, 0), 2); }},
        {"Rigidbody.AddRelativeForce", "(0, 0, 1e+12)", [](Rigidbody& b) { b.AddRelativeForce(Vector3f(0, 0, 1e12f), 1); }},
        {"Rigidbody.AddForceAtPosition", "(1e+37, 0, 0) at (0, 0, 0)",
         [](Rigidbody& b) { b.AddForceAtPosition(Vector3f(1e37f, 0, 0), Vector3f()); }},
        {"Rigidbody.AddTorque", "(1e+38, 1e+38, 0)", [&](Rigidbody& b) { b.AddTorque(Vector3f(huge, huge, 0)); }},
        {"Rigidbody.mass", "-1", [](Rigidbody& b) { b.SetMass(-1); }},
        {"Rigidbody.mass", "1e+38", [&](Rigidbody& b) { b.SetMass(huge); }},
        {"Rigidbody.mass", "1e+08", [](Rigidbody& b) { b.SetMass(1e8f); }},
        {"Rigidbody.SetDensity", "1e+38", [&](Rigidbody& b) { b.SetDensity(huge); }},
        {"Rigidbody.SetDensity", "-2", [](Rigidbody& b) { b.SetDensity(-2); }},
        {"Rigidbody.inertiaTensor", "(1e+38, 1, 1)", [&](Rigidbody& b) { b.SetInertiaTensor(Vector3f(huge, 1, 1)); }},
        {"Rigidbody.maxAngularVelocity", "-3", [](Rigidbody& b) { b.SetMaxAngularVelocity(-3); }},
        {"Rigidbody.drag", "-1", [](Rigidbody& b) { b.SetDrag(-1); }},
        {"Rigidbody.sleepVelocity", "-1", [](Rigidbody& b) { b.SetSleepVelocity(-1); }},
        {"Rigidbody.position", "(0, 1e+38, 0)", [&](Rigidbody& b) { b.SetPosition(Vector3f(0, huge, 0)); }},
        {"Rigidbody.MovePosition", "(1e+20, 0, 0)", [](Rigidbody& b) { b.MovePosition(Vector3f(1e20f, 0, 0)); }},
        {"Rigidbody pose", "(1e+38, ", [&](Rigidbody& b) {
             // A Transform move rather than a Rigidbody call; the printed y is wherever the ball
             // has fallen to, so only the start of the value is matched.
             Transform& transform = *b.QueryComponent<Transform>();
             transform.SetPosition(Vector3f(huge, transform.GetPosition().y, 0));
         }},
    };
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : cases)
        {
            time->SetFixedDeltaTime(step);
            GameObject& ball = Make("Stone", {"Rigidbody", "SphereCollider"}, Vector3f(0, 10, 0));
            Rigidbody& body = Get<Rigidbody>(ball);
            // Spinning and two steps in, so the snapshot below holds a moving, turning body.
            body.SetAngularVelocity(Vector3f(0, 1, 0));
            Steps(2);
            const kit::Pose pose = body.GetPose();
            const Vector3f velocity = body.GetVelocity();
            const float mass = body.GetMass();
            const Vector3f inertia = body.GetInertiaTensor();
            const float maxAngularVelocity = body.GetMaxAngularVelocity();
            const float drag = body.GetDrag();
            const std::string output = CaptureStdout([&] { c.use(body); });
            // Exactly one refusal line, naming the call, the game object 'Stone' and the value.
            EXPECT_EQ(Occurrences(output, "invalid parameter"), 1) << c.call << " at " << step << ": " << output;
            EXPECT_NE(output.find(std::string(c.call) + ": invalid parameter"), std::string::npos) << output;
            EXPECT_NE(output.find("'Stone'"), std::string::npos) << output;
            EXPECT_NE(output.find(c.value), std::string::npos) << output;
            EXPECT_EQ(body.GetPose().position, pose.position) << c.call;
            EXPECT_EQ(body.GetVelocity(), velocity) << c.call;
            EXPECT_EQ(body.GetMass(), mass) << c.call;
            EXPECT_EQ(body.GetInertiaTensor(), inertia) << c.call;
            EXPECT_EQ(body.GetMaxAngularVelocity(), maxAngularVelocity) << c.call;
            EXPECT_EQ(body.GetDrag(), drag) << c.call;
            // After three more steps the body must still be finite, lower than before and slower
            // than 10: the refused value left no trace in the motion.
            Steps(3);
            EXPECT_TRUE(IsFinitePose(body.GetPose())) << c.call << " at " << step;
            EXPECT_LT(body.GetPosition().y, pose.position.y) << c.call << " at " << step;
            EXPECT_LT(Magnitude(body.GetVelocity()), 10.0f) << c.call << " at " << step;
            DestroyObject(&ball);
        }
}

// A stored mass the body cannot take is named once when the body is made: above the limit the body
// gets the heaviest mass it takes (content makes a body that must not move heavy), a value that is no
// mass gets the default. Either way the body rests on the ground, at either step length.
TEST_F(RigidbodyRefusalTest, AStoredMassAboveTheLimitIsClampedAndOneThatIsNoMassGivesWayToTheDefault)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float stored;
        const char* line; // the value as the refusal names it; null when none is expected
        float mass;
    } cases[] = {
        {1e8f, "1e+08", 1e7f},
        {3e38f, "3e+38", 1e7f},
        {infinity, "inf", 1e7f},
        {1e7f, nullptr, 1e7f},
        {250.0f, nullptr, 250.0f},
        {-4.0f, "-4", 1.0f},
        {0.0f, "0", 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), "nan", 1.0f},
    };
    // A mass unlikely to appear elsewhere in the stream, so std::search finds the stored mass's
    // four bytes, which are then overwritten with the case's value.
    const float marker = 3.5f;
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : cases)
        {
            time->SetFixedDeltaTime(step);
            GameObject& ground = MakeGround();
            // A body read before it joins its game object has no actor yet: the actor is made from the stored
            // values, as at load.
            GameObject& stone = Make("Stone", {"Transform", "SphereCollider"}, Vector3f(0, 2, 0));
            Rigidbody& body =
                *static_cast<Rigidbody*>(Object::Produce(Rigidbody::GetClassIDStatic(), 0, kCreateObjectDefault));
            // Reset, then the marker mass, so the written stream holds a known mass field.
            body.Reset();
            body.SetMass(marker);
            std::vector<uint8_t> bytes = WriteStream(body);
            const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&marker),
                                        reinterpret_cast<const uint8_t*>(&marker) + sizeof(float));
            ASSERT_NE(at, bytes.end());
            std::memcpy(&*at, &c.stored, sizeof(float));
            // Read back into the same body, which still has no game object and therefore no actor.
            ReadStream<false>(bytes, body);
            ASSERT_EQ(body.GetActor(), kit::kNoId);
            // Joining the game object makes the actor from the stored values, and any refusal is
            // printed here. Values above 1e7 come out as 1e7, 1e7 itself passes silently, and 0,
            // negatives and NaN give way to 1.
            const std::string output = CaptureStdout([&] { stone.AddComponent(body); });
            ASSERT_NE(body.GetActor(), kit::kNoId);
            EXPECT_EQ(Occurrences(output, "Rigidbody.mass: invalid parameter"), c.line == nullptr ? 0 : 1)
                << c.stored << ": " << output;
            if (c.line != nullptr)
            {
                EXPECT_NE(output.find("'Stone'"), std::string::npos) << output;
                EXPECT_NE(output.find(c.line), std::string::npos) << output;
            }
            EXPECT_EQ(body.GetMass(), c.mass) << c.stored;
            ExpectRestsOnTheGround(body, step, "stored mass " + std::to_string(c.stored));
            DestroyObject(&stone);
            DestroyObject(&ground);
        }
}

// Fast or heavy but sound values still work.
TEST_F(RigidbodyRefusalTest, FastValuesWithinWhatAStepIntegratesAreTaken)
{
    GameObject& ball = Make("Stone", {"Rigidbody", "SphereCollider"});
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetUseGravity(false);
    const std::string output = CaptureStdout([&] {
        body.SetVelocity(Vector3f(1e6f, 0, 0));
        // Mode 1 on a mass of 1, as the 1e4 expected below implies; the rotation is far from unit
        // length, yet it is taken without a line.
        body.AddForce(Vector3f(0, 1e4f, 0), 1);
        body.MoveRotation(Quaternionf(0, 1e18f, 0, 1e18f));
    });
    EXPECT_EQ(output, "");
    Steps(1);
    // 1e6 × 0.02 = 2e4 along x in one step, within 1.
    EXPECT_NEAR(body.GetPosition().x, 1e6f * 0.02f, 1.0f);
    EXPECT_NEAR(body.GetVelocity().y, 1e4f, 1.0f);
    EXPECT_TRUE(IsFinitePose(body.GetPose()));
    DestroyObject(&ball);

    // Heavy bodies within what the contacts hold come to rest on the ground, at either step length.
    const struct
    {
        const char* name;
        std::function<void(Rigidbody&)> use;
    } heavy[] = {
        {"mass 1e7", [](Rigidbody& b) { b.SetMass(1e7f); }},
        {"density 1e7", [](Rigidbody& b) { b.SetDensity(1e7f); }},
        {"inertia 1e19", [](Rigidbody& b) { b.SetInertiaTensor(Vector3f(1e19f, 1e19f, 1e19f)); }},
    };
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : heavy)
        {
            time->SetFixedDeltaTime(step);
            GameObject& ground = MakeGround();
            GameObject& stone = Make("Stone", {"Rigidbody", "SphereCollider"}, Vector3f(0, 2, 0));
            Rigidbody& heavyBody = Get<Rigidbody>(stone);
            // Heavy but accepted values print nothing and still let the sphere settle.
            EXPECT_EQ(CaptureStdout([&] { c.use(heavyBody); }), "") << c.name;
            ExpectRestsOnTheGround(heavyBody, step, c.name);
            DestroyObject(&stone);
            DestroyObject(&ground);
        }
}

// A body that went bad (here through the kit, which checks only that values are finite) comes
// back when its position and velocity are set, and moves again.
TEST_F(RigidbodyRefusalTest, APositionSetRecoversABodyThatWentBad)
{
    for (const float step : {0.02f, 0.0125f})
    {
        time->SetFixedDeltaTime(step);
        GameObject& ball = Make("Stone", {"Rigidbody", "SphereCollider"}, Vector3f(0, 10, 0));
        Rigidbody& body = Get<Rigidbody>(ball);
        // Set through the kit directly, past Rigidbody's own checks.
        kit::SetLinearVelocity(Scene(), body.GetActor(), Vector3f(1e38f, 1e38f, 0));
        kit::SetAngularVelocity(Scene(), body.GetActor(), Vector3f(1e38f, 0, 1e38f));
        CaptureStdout([&] { Steps(3); });
        // Lost: not finite, or stopped by Bullet for bounds out of range.
        const float y = body.GetPosition().y;
        CaptureStdout([&] { Steps(1); });
        // Whatever the step did, the body must not be finite, slow and still moving all at once;
        // at least one of those must have failed.
        ASSERT_FALSE(IsFinitePose(body.GetPose()) && Magnitude(body.GetVelocity()) < 1e6f &&
                     body.GetPosition().y != y)
            << step;
        // Setting the position and velocity through Rigidbody is what recovers the body.
        body.SetPosition(Vector3f(0, 5, 0));
        body.SetVelocity(Vector3f(1, 0, 0));
        Steps(5);
        EXPECT_TRUE(IsFinitePose(body.GetPose())) << step;
        // Five steps at speed 1 give x = 5 × step, which is 0.1 or 0.0625. Over at most 0.1 s of
        // falling, y drops below 5 but stays above 4.
        EXPECT_NEAR(body.GetPosition().x, 5 * step, 1e-3f) << step;
        EXPECT_LT(body.GetPosition().y, 5.0f) << step;
        EXPECT_GT(body.GetPosition().y, 4.0f) << step;
        DestroyObject(&ball);
    }
}
} // namespace
