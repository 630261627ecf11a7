#include "Runtime/Dynamics/ConstantForce.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <cstring>
#include <limits>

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
        EXPECT_NEAR(body.GetVelocity().y, -9.81f * 0.02f * step, 1e-4f) << step;
    }
    EXPECT_EQ(TransformOf(ball).GetPosition().y, body.GetPosition().y);
    EXPECT_LT(body.GetPosition().y, 10.0f);
}

TEST_F(RigidbodyTest, ABoxRestsOnABoxThenSleepsAndIsLeftAlone)
{
    Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
    GameObject& box = Make("Box", {"Rigidbody", "BoxCollider"}, Vector3f(0.2f, 2, 0));
    Rigidbody& body = Get<Rigidbody>(box);
    Steps(200);
    ASSERT_TRUE(body.IsSleeping());
    EXPECT_NEAR(TransformOf(box).GetPosition().y, 0.5f, 0.05f);
    const float x = TransformOf(box).GetPosition().x;
    Steps(20);
    const float after = TransformOf(box).GetPosition().x;
    EXPECT_EQ(std::memcmp(&x, &after, sizeof(float)), 0);

    // A body that detects no collisions falls through without waking the sleeper.
    GameObject& ghost = Make("Ghost", {"Rigidbody", "BoxCollider"}, Vector3f(0.2f, 3, 0));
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
    Get<Rigidbody>(child).SetVelocity(Vector3f(0, 3, 0));
    Steps(5);
    EXPECT_EQ(TransformOf(child).GetPosition().y, Get<Rigidbody>(child).GetPosition().y);
    EXPECT_EQ(TransformOf(parent).GetPosition().y, Get<Rigidbody>(parent).GetPosition().y);
}

TEST_F(RigidbodyTest, ExtrapolationTurnsByTheAngularVelocityOverTheElapsedTime)
{
    const float pi = 3.1415927f;
    const Quaternionf turn = AngularVelocityToQuaternion(Vector3f(0, pi, 0), 0.5f);
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(turn.y, half, 1e-5f);
    EXPECT_NEAR(turn.w, half, 1e-5f);
    EXPECT_EQ(AngularVelocityToQuaternion(Vector3f(), 0.5f).w, 1.0f);
}

TEST_F(RigidbodyTest, TheInterpolationFractionStaysWithinZeroAndOne)
{
    GameObject& ball = Make("Ball", {"Rigidbody"}, Vector3f(0, 10, 0));
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetInterpolation(kInterpolate);
    Steps(2);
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
    manager->ResetInterpolatedTransformPosition();
    EXPECT_EQ(TransformOf(ball).GetPosition().y, current.y);

    // Moving the Transform teleports the body and shows the new pose until the next step.
    TransformOf(ball).SetPosition(Vector3f(0, 20, 0));
    EXPECT_EQ(body.GetPosition().y, 20.0f);
    time->SetTime(0.01);
    manager->DynamicUpdate();
    EXPECT_EQ(TransformOf(ball).GetPosition().y, 20.0f);
    Steps(1);
    EXPECT_EQ(body.GetInterpolationRecord()->teleported, 0);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushWhenAnimated)
{
    GameObject& paddle = Make("Paddle", {"Rigidbody", "BoxCollider"}, Vector3f(0, 0, 0));
    Rigidbody& body = Get<Rigidbody>(paddle);
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    TransformOf(paddle).SetPosition(Vector3f(0, 1, 0));
    EXPECT_EQ(body.GetPosition().y, 1.0f);
    Steps(3);
    EXPECT_EQ(body.GetPosition().y, 1.0f);
    EXPECT_TRUE(body.IsTransformDriven());

    // The animate-physics bit: no teleport, the step carries the body there.
    TransformOf(paddle).SetPositionWithoutNotification(Vector3f(0.5f, 1, 0));
    body.TransformChanged(kPositionChanged | Rigidbody::kAnimatePhysicsBit);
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
        force.FixedUpdate();
        Steps(1);
        EXPECT_NEAR(body.GetVelocity().y, 10 * 0.02f * step, 1e-4f) << step;
    }

    // Along the body's own x after a quarter turn about y: the world's -z.
    GameObject& turned = Make("Turned", {"Rigidbody", "ConstantForce"});
    Get<Rigidbody>(turned).SetUseGravity(false);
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
    body.AddExplosionForce(50.0f, Vector3f(), 0.0f, 0.0f, kit::kForceModeVelocityChange);
    EXPECT_NEAR(Magnitude(body.GetVelocity()), 50.0f, 1e-3f);
    EXPECT_GT(body.GetVelocity().z, 49.0f);
}
} // namespace
