/*
 * Drives an AnimationManager and a TimeManager by hand to check which playing Animation components
 * each update advances, and by how much. ManualClock returns gNow, so Frame sets each frame's
 * length exactly. Frame then runs the due fixed steps, each followed by a manager update, and one
 * more update for the frame. Played reads a component's unwrapped state time. The tests compare
 * its change against the frame lengths and against a fixed step whose length, 0.02 s, follows from
 * their expectations.
 */
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <cstdint>
#include <functional>
#include <string>

namespace
{
// Nanoseconds; Frame advances it and ManualClock returns it.
int64_t gNow = 0;
int64_t ManualClock()
{
    return gNow;
}

// Two playing components, one animating physics, under a time manager on a clock the test moves.
class AnimationManagerTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        AnimationState::InitializeClass();
        gNow = 0;
        // Clock reads go to ManualClock until TearDown switches back to the monotonic clock.
        SetClockSource(ManualClock);
        time = new TimeManager(kCreateObjectDefault);
        time->Reset();
        manager = new AnimationManager(kCreateObjectDefault);
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = time;
        context.m_Managers[ManagerContext::kAnimationManager] = manager;
        // Two updates at an unchanged clock, then draining every fixed step, leave none pending,
        // so the first Frame's step count depends only on its own length.
        time->Update();
        time->Update();
        while (time->StepFixedTime())
        {
        }
        clip->SetName("Loop");
        // Two keys 10 s apart give the clip its length; with zero values and slopes the position
        // stays at the origin.
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>{0.0F, Vector3f::zero, Vector3f::zero, Vector3f::zero});
        curve.AddKey(KeyframeTpl<Vector3f>{10.0F, Vector3f::zero, Vector3f::zero, Vector3f::zero});
        clip->m_PositionCurves.push_back({"", curve});
        perFrame = Playing("PerFrame");
        physics = Playing("Physics");
        // Only this component follows the fixed steps; perFrame follows the frame clock.
        physics->SetAnimatePhysics(true);
    }
    void TearDown() override
    {
        TransformTest::TearDown();
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = nullptr;
        context.m_Managers[ManagerContext::kAnimationManager] = nullptr;
        DestroyObject(manager);
        DestroyObject(time);
        UseMonotonicClock();
        AnimationClip::SetDidModifyClipCallback(nullptr);
    }

    Animation* Playing(const char* name)
    {
        // Each call makes a new object whose Animation plays the shared clip.
        auto* animation = static_cast<Animation*>(AddComponent(*Make(name), "Animation", nullptr));
        animation->AddClip(*clip, "Loop", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
        animation->SetWrapMode(2);
        animation->Play("Loop", 0);
        return animation;
    }
    double Played(Animation* animation) { return animation->GetState("Loop")->GetUnwrappedTime(); }

    // One frame of the player loop: the fixed steps due, each followed by the fixed-step walk, then
    // the per-frame walk. Returns the number of fixed steps.
    int Frame(double seconds)
    {
        // Seconds to whole nanoseconds: 0.05 becomes 50,000,000.
        gNow += static_cast<int64_t>(seconds * 1e9);
        time->Update();
        int steps = 0;
        while (time->StepFixedTime())
        {
            ++steps;
            manager->Update();
        }
        manager->Update();
        return steps;
    }

    ClipPtr clip = MakeClip();
    TimeManager* time = nullptr;
    AnimationManager* manager = nullptr;
    Animation* perFrame = nullptr;
    Animation* physics = nullptr;
};

TEST_F(AnimationManagerTest, PhysicsAnimationsAdvanceInFixedStepsOnlyAndTheOthersOncePerFrame)
{
    const double perFrameBefore = Played(perFrame);
    const double physicsBefore = Played(physics);
    // 0.05 s holds two 0.02 s steps with 0.01 s left over, so physics gains 0.04 and the per-frame
    // component the whole 0.05.
    const int steps = Frame(0.05);
    ASSERT_EQ(steps, 2);
    EXPECT_NEAR(Played(physics) - physicsBefore, 2 * 0.02, 1e-6) << "two fixed steps, no frame update";
    EXPECT_NEAR(Played(perFrame) - perFrameBefore, 0.05, 1e-6) << "one frame update";

    const double physicsMid = Played(physics);
    // The leftover 0.01 plus 0.005 is still short of 0.02, so no step runs and physics stays put.
    ASSERT_EQ(Frame(0.005), 0);
    EXPECT_NEAR(Played(physics), physicsMid, 1e-9) << "no fixed step, no update";

    // Switched during the frame: fixed steps from the next one on, and no longer per frame.
    perFrame->SetAnimatePhysics(true);
    const double switched = Played(perFrame);
    // Leftover 0.015 plus 0.015 makes one step; the component stood at frame time 0.055, and the
    // fixed clock reaches 0.06, hence 0.005.
    ASSERT_EQ(Frame(0.015), 1);
    EXPECT_NEAR(Played(perFrame) - switched, 0.005, 1e-6) << "only the fixed step, to the fixed clock";
}

TEST_F(AnimationManagerTest, ACulledAnimationCatchesUpByTheCulledTimeWhenSeenAgain)
{
    // Culled and never made visible, so the three frames pass it by while the culled time adds up.
    perFrame->SetUseVisibilityCulling();
    const double before = Played(perFrame);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.05);
    EXPECT_NEAR(Played(perFrame), before, 1e-9) << "not updated while culled";
    // Becoming visible adds the 0.15 s missed over three frames at once, before any further frame.
    perFrame->SetVisible(true);
    EXPECT_NEAR(Played(perFrame) - before, 0.15, 1e-6) << "jumps by the culled time";
    Frame(0.05);
    EXPECT_NEAR(Played(perFrame) - before, 0.2, 1e-6) << "then updated per frame";
}

// The walk keeps its list of components from frame to frame: whatever joins, leaves or is destroyed
// between two frames is seen by the next walk, at a frame longer and one shorter than a fixed step.
TEST_F(AnimationManagerTest, ComponentsThatJoinLeaveOrDieBetweenFramesAreSeenByTheNextWalk)
{
    struct Case
    {
        const char* change;
        std::function<void(Animation*& subject)> apply;
        bool updated;
    };
    const Case cases[] = {
        {"disabled", [](Animation*& subject) { subject->SetEnabled(false); }, false},
        {"disabled and enabled again", [](Animation*& subject) {
             subject->SetEnabled(false);
             subject->SetEnabled(true);
         }, true},
        {"culled", [](Animation*& subject) { subject->SetUseVisibilityCulling(); }, false},
        {"destroyed", [](Animation*& subject) {
             // Removed from its object before it is destroyed; the null subject then skips the
             // subject check.
             ASSERT_TRUE(RemoveComponent(*subject, nullptr));
             DestroyObject(subject);
             subject = nullptr;
         }, false},
        {"added", [this](Animation*& subject) { subject = Playing("Added"); }, true},
    };
    for (const double seconds : {0.05, 0.0125})
    {
        for (const Case& test : cases)
        {
            SCOPED_TRACE(std::string(test.change) + " at " + std::to_string(seconds));
            // Before and After surround the subject and must gain exactly one frame whatever
            // happens to it; components of earlier cases stay playing.
            Animation* before = Playing("Before");
            Animation* subject = Playing("Subject");
            Animation* after = Playing("After");
            // Two frames first, so all three have been walked before the change.
            Frame(seconds);
            Frame(seconds);
            const double beforeAt = Played(before);
            const double afterAt = Played(after);
            test.apply(subject);
            // Read after the change, so for "added" this is the new component's starting time.
            const double subjectAt = subject != nullptr ? Played(subject) : 0.0;
            Frame(seconds);
            EXPECT_NEAR(Played(before) - beforeAt, seconds, 1e-6);
            EXPECT_NEAR(Played(after) - afterAt, seconds, 1e-6);
            if (subject != nullptr)
            {
                // Components that stay in the walk gain the full frame; disabled, culled ones gain
                // nothing.
                EXPECT_NEAR(Played(subject) - subjectAt, test.updated ? seconds : 0.0, 1e-6);
            }
        }
    }
}
} // namespace
