#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <string>

namespace
{
using Tavik::GameObject;

// A child switched off while it gets a collider or a body keeps its supported-messages mask dirty; the
// physics passes that write poses back switch the transform message off while they move its parent and
// so first ask for the mask then. Once switched on and moved, the child's collider or body must follow.
class SwitchedOnChildTest : public PhysicsTestWorld, public testing::WithParamInterface<float>
{
protected:
    double now = 0.0;

    // Frames as the player runs them: the due fixed steps, the first after putting the interpolated
    // bodies back on their poses, then the interpolation pass.
    void Frames(double seconds)
    {
        const float frameTime = GetParam();
        for (const double end = now + seconds; now < end;)
        {
            now += frameTime;
            time->SetTime(now);
            for (int step = 0; time->StepFixedTime(); ++step)
            {
                if (step == 0)
                    manager->ResetInterpolatedTransformPosition();
                manager->FixedUpdate();
            }
            manager->DynamicUpdate();
        }
    }
};

enum class ParentBody
{
    kFalling,
    kKinematic,
    kInterpolatedFalling,
};

TEST_P(SwitchedOnChildTest, ItsColliderAndBodyFollowItWhereverItsMaskWasFirstAskedFor)
{
    const struct
    {
        const char* name;
        ParentBody parent;
        // The pass that moves the parent while the child's mask is still dirty.
        void (*firstPass)(PhysicsManager&);
    } cases[] = {
        {"falling body, write-back", ParentBody::kFalling, [](PhysicsManager& m) { m.FixedUpdate(); }},
        {"kinematic body no script moved, write-back", ParentBody::kKinematic,
         [](PhysicsManager& m) { m.FixedUpdate(); }},
        {"interpolated falling body, interpolation pass", ParentBody::kInterpolatedFalling,
         [](PhysicsManager& m) { m.DynamicUpdate(); }},
    };
    const float movedX = 5.0f;
    for (const auto& c : cases)
        for (const bool kinematicChild : {false, true})
        {
            const std::string what = std::string(c.name) + (kinematicChild ? ", kinematic child body" : ", child box");
            GameObject& parent = Make("Parent", {"Rigidbody"}, Vector3f(0, 50, 0));
            Rigidbody& parentBody = Get<Rigidbody>(parent);
            parentBody.SetIsKinematic(c.parent == ParentBody::kKinematic);
            if (c.parent == ParentBody::kInterpolatedFalling)
                parentBody.SetInterpolation(kInterpolate);
            Frames(0.05);

            GameObject& child = Make("Child", {"Transform"}, TransformOf(parent).GetPosition() + Vector3f(1, 0, 0));
            Parent(child, parent);
            child.Deactivate(Tavik::kNormalDeactivate);
            AddComponent(child, kinematicChild ? "Rigidbody" : "BoxCollider", nullptr);
            if (kinematicChild)
                Get<Rigidbody>(child).SetIsKinematic(true);
            c.firstPass(*manager);

            child.Activate();
            Transform& childTransform = TransformOf(child);
            childTransform.SetPosition(childTransform.GetPosition() + Vector3f(movedX - 1, 0, 0));
            Frames(0.05);

            EXPECT_NEAR(childTransform.GetPosition().x, movedX, 1e-4f) << what;
            const float followerX = kinematicChild ? Get<Rigidbody>(child).GetPosition().x
                                                   : Get<BoxCollider>(child).GetBounds().m_Center.x;
            EXPECT_NEAR(followerX, movedX, 1e-4f) << what;
            DestroyObject(&parent);
        }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SwitchedOnChildTest, testing::Values(0.033f, 0.0165f));
} // namespace
