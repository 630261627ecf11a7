/*
 * Tests how an AnimationState is set up from its clip, wraps time by wrap mode, fades its weight,
 * stops, marks queued clones for removal, resets its event cursor, mixes transforms, follows
 * changes to its clip and cleans up on release. The fixture's clip has one float curve whose end
 * Span sets, so the clip's range is (0, length). Start makes an enabled state that TearDown
 * releases. Update drives UpdateAnimationState with absolute times against an owner transform.
 * States share the fixture's clip, so Span or clip edits made after Start reach states that
 * already exist.
 */
#include "Runtime/Animation/AnimationState.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
// A state on a clip whose float curve spans (0, length), owned by a transform.
class AnimationStateTest : public TransformTest
{
protected:
    // Span(1.0) gives each test a range of (0, 1); tests that need a longer clip call Span again
    // before Start.
    void SetUp() override
    {
        TransformTest::SetUp();
        owner = &TransformOf(Make("Owner"));
        Span(1.0F);
    }
    // Every state made through Start is released here, before the base class tears down the
    // transforms.
    void TearDown() override
    {
        for (AnimationState* made : states)
            made->Release();
        TransformTest::TearDown();
    }

    // Clears and rebuilds the float curves, so after Span(2.0) the last key, and the clip's range
    // end, is at 2.0.
    void Span(float length)
    {
        clip->m_FloatCurves.clear();
        AnimationClip::FloatCurve record;
        record.curve = MakeCurve({{0, 0, 0, 0}, {length, 1, 0, 0}});
        clip->m_FloatCurves.push_back(record);
    }
    AnimationState& Start(int wrapMode)
    {
        AnimationState* made = new AnimationState();
        made->Init("Walk", clip.get(), 0.0, wrapMode);
        made->SetEnabled(true);
        states.push_back(made);
        return *made;
    }
    // Times are absolute, not deltas; the tests read a true result as the state having stopped
    // during this update.
    bool Update(AnimationState& state, double now) { return state.UpdateAnimationState(now, *owner); }

    // Each test gets its own clip; resetting the pointer destroys it, which one test relies on.
    ClipPtr clip = MakeClip();
    Transform* owner = nullptr;
    std::vector<AnimationState*> states;
};

TEST_F(AnimationStateTest, InitTakesTheClipsRangeNameAndDefaults)
{
    clip->m_Events.push_back(AnimationEvent{0.5F, "Step", "", 0, nullptr});
    AnimationState& state = Start(2);
    EXPECT_EQ(state.GetName(), "Walk");
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0F, 1.0F));
    EXPECT_TRUE(state.HasFlag(AnimationState::kHasEvents));
    EXPECT_EQ(state.GetDirty(), 3);
    EXPECT_EQ(state.GetWeight(), 0.0F);
    // Wrap mode 2 leaves the stop time infinite; after SetWrapMode(1) it becomes the range end,
    // 1.0.
    EXPECT_EQ(state.GetStopTime(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(clip->m_UserList.size(), 1u);
    state.SetWrapMode(1);
    EXPECT_EQ(state.GetStopTime(), 1.0F);
    clip->m_FloatCurves[0].curve.SetPostInfinity(2);
    AnimationState& repeating = Start(0);
    EXPECT_EQ(repeating.GetStopTime(), std::numeric_limits<float>::infinity()) << "the playable range is open";
}

TEST_F(AnimationStateTest, TimesWrapByModeAndTheUnwrappedTimeKeepsCounting)
{
    // Each mode runs to 1.25 s on a 1 s clip: mode 2 comes back round to 0.25, mode 4 turns at 1
    // and is 0.25 back down at 0.75, and mode 8 holds 1.0. The unwrapped time is 1.25 in every
    // case.
    const std::pair<int, float> cases[] = {{2, 0.25F}, {4, 0.75F}, {8, 1.0F}};
    for (const auto& [mode, expected] : cases)
    {
        AnimationState& state = Start(mode);
        state.SetWeightTargetImmediate(1.0F, false);
        for (const double now : {0.25, 0.5, 0.75, 1.0, 1.25})
            Update(state, now);
        EXPECT_FLOAT_EQ(state.GetTime(), expected) << "mode " << mode;
        EXPECT_DOUBLE_EQ(state.GetUnwrappedTime(), 1.25) << "mode " << mode;
    }
}

TEST_F(AnimationStateTest, AFadeInEndsOnTheFirstUpdatePastItsTargetAndAFasterRunningFadeIsKept)
{
    AnimationState& state = Start(2);
    // After 0.25 s the weight is 0.5, which matches the rate 2.0 (2.0 × 0.25) and not 0.5, so the
    // faster of the two fades is kept.
    state.SetWeightTarget(1.0F, 0.5F, false);
    state.SetWeightTarget(1.0F, 2.0F, false);
    Update(state, 0.25);
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.5F) << "the faster fade is kept";
    EXPECT_TRUE(state.HasFlag(AnimationState::kFading));
    // At 0.5 the weight has just reached 1.0 but is still fading; the update at 0.51 ends the fade
    // without stopping the state.
    Update(state, 0.5);
    EXPECT_TRUE(state.HasFlag(AnimationState::kFading)) << "exactly at the target is not past it";
    EXPECT_FALSE(Update(state, 0.51));
    EXPECT_EQ(state.GetWeight(), 1.0F);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));
    EXPECT_TRUE(state.IsEnabled());
}

TEST_F(AnimationStateTest, AFadeToZeroOverNoTimeStopsOnTheNextUpdateOverAMillisecond)
{
    AnimationState& state = Start(2);
    state.SetWeightTargetImmediate(1.0F, false);
    Update(state, 0.3);
    // A zero-time fade to zero with the stop flag set: 0.3005 is only 0.5 ms after the last
    // update, so nothing stops, while 0.31 is 10 ms later and stops the state.
    state.SetWeightTarget(0.0F, 0.0F, true);
    EXPECT_FALSE(Update(state, 0.3005)) << "half a millisecond";
    EXPECT_TRUE(Update(state, 0.31));
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0F);
    EXPECT_FLOAT_EQ(state.GetStoppedTime(), 0.31F);
    EXPECT_EQ(state.GetTime(), 0.0F) << "stopping rewinds";
}

TEST_F(AnimationStateTest, AOnceStateFadesOutBeforeItsEnd)
{
    // A 2 s clip with a 0.3 s fade-out starts fading past 2.0 − 0.3 = 1.7; the update from 1.6 to
    // 1.75 takes 0.15 / 0.3 = 0.5 off the weight.
    Span(2.0F);
    AnimationState& state = Start(1);
    state.SetWeightTargetImmediate(1.0F, false);
    state.SetupFadeout(0.3F);
    Update(state, 1.6);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));
    Update(state, 1.75);
    EXPECT_TRUE(state.HasFlag(AnimationState::kFading)) << "past 1.7";
    EXPECT_TRUE(state.HasFlag(AnimationState::kAutoFadeOutStarted));
    EXPECT_NEAR(state.GetWeight(), 1.0F - 0.15F / 0.3F, 1e-4F) << "the whole update's time fades";
    bool stopped = false;
    // Steps of 0.05 s until the state stops, with 2.5 as a bound so a state that never stops
    // cannot loop forever.
    for (double now = 1.8; now < 2.5 && !stopped; now += 0.05)
        stopped = Update(state, now);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(state.GetWeight(), 0.0F);
    EXPECT_FALSE(state.IsEnabled());
}

TEST_F(AnimationStateTest, StopMarksOnlyAPlayingQueuedCloneForRemoval)
{
    AnimationState& playing = Start(2);
    // The queued-clone flag on an enabled state makes Stop mark it for removal; the same flag on a
    // disabled state does not.
    playing.SetFlag(AnimationState::kQueuedClone, true);
    playing.Stop();
    EXPECT_TRUE(playing.HasFlag(AnimationState::kToBeRemoved));

    AnimationState& unstarted = Start(2);
    unstarted.SetEnabled(false);
    unstarted.SetFlag(AnimationState::kQueuedClone, true);
    unstarted.Stop();
    EXPECT_FALSE(unstarted.HasFlag(AnimationState::kToBeRemoved));
}

TEST_F(AnimationStateTest, ASpeedOfTheOtherSignResetsTheEventCursor)
{
    clip->m_Events.push_back(AnimationEvent{0.5F, "Step", "", 0, nullptr});
    AnimationState& state = Start(2);
    // The only event is at index 0, so the first update locates the cursor at 0. A faster speed
    // with the same sign keeps it, while a negative speed resets it to -1.
    Update(state, 0.25);
    EXPECT_EQ(state.GetEventCursor(), 0) << "located at the next event";
    state.SetSpeed(2.0F);
    EXPECT_EQ(state.GetEventCursor(), 0);
    state.SetSpeed(-1.0F);
    EXPECT_EQ(state.GetEventCursor(), -1);
}

TEST_F(AnimationStateTest, ARecursiveMixingEntryMixesTheTransformsBelowIt)
{
    Transform& body = TransformOf(Make("Body"));
    Transform& arm = TransformOf(Make("Arm", &body));
    Transform& hand = TransformOf(Make("Hand", &arm));
    Transform& legs = TransformOf(Make("Legs", &body));
    AnimationState& state = Start(2);
    EXPECT_TRUE(state.ShouldMixTransform(legs)) << "no entries mix everything";
    // Dirty is cleared first, so the rebind flag checked below can only have come from
    // AddMixingTransform.
    state.SetDirty(0);
    state.AddMixingTransform(arm, true);
    // Adding the same transform a second time does not replace the entry, so arm stays recursive.
    state.AddMixingTransform(arm, false);
    EXPECT_TRUE(state.GetMixingTransforms().at(PPtr<Transform>(&arm))) << "the first entry keeps its flag";
    EXPECT_EQ(state.GetDirty(), AnimationState::kRebind);
    // Arm's recursive entry covers hand, its child, but neither body above it nor its sibling
    // legs.
    EXPECT_TRUE(state.ShouldMixTransform(arm));
    EXPECT_TRUE(state.ShouldMixTransform(hand));
    EXPECT_FALSE(state.ShouldMixTransform(legs));
    EXPECT_FALSE(state.ShouldMixTransform(body));
}

TEST_F(AnimationStateTest, ClipChangesReachItsStatesAndADestroyedClipLeavesThemWithout)
{
    // InitializeClass is what lets clip changes reach the states here; the clip-modified callback
    // is set back to null at the end, so later tests run without it.
    AnimationState::InitializeClass();
    AnimationState& state = Start(2);
    state.SetDirty(0);
    Span(3.0F);
    // After ClearCurves the clip has no curves left, so its range end becomes negative infinity
    // and the state is marked for rebinding.
    clip->ClearCurves();
    EXPECT_EQ(state.GetDirty(), AnimationState::kRebind);
    EXPECT_EQ(state.GetRange().second, -std::numeric_limits<float>::infinity());

    clip.reset();
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.ShouldUse());
    AnimationClip::SetDidModifyClipCallback(nullptr);
}

TEST_F(AnimationStateTest, TheLastEngineReferenceCleansUpAndScriptHandlesKeepTheMemory)
{
    // Made without Start, so TearDown does not release it. The script reference keeps the memory
    // alive after the engine's Release has cleared the clip, name, curves and the clip's user
    // entry, and ReleaseScriptReference drops the last hold.
    auto* state = new AnimationState();
    state->Init("Held", clip.get(), 0.0, 2);
    state->AllocateCurves(4);
    state->AddScriptReference();
    state->Release();
    EXPECT_EQ(state->GetClip(), nullptr);
    EXPECT_EQ(state->GetName(), "");
    EXPECT_EQ(state->GetCurves(), nullptr);
    EXPECT_EQ(clip->m_UserList.size(), 0u);
    state->SetTime(0.5F);
    EXPECT_EQ(state->GetTime(), 0.5F) << "a detached state still works";
    state->ReleaseScriptReference();
}
} // namespace
