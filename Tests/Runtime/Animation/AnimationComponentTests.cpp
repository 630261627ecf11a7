/*
 * Exercises the Animation component against a live AnimationManager. SetUp registers a fresh
 * manager in the manager context, builds Root with the component and an Arm child, and adds three
 * clips that move Arm along x. Tests drive states through Play, CrossFade, Blend, queued
 * cross-fades and UpdateAnimation or Sample. They then read Arm's local position, state weights
 * and enabled flags, the manager's per-frame and fixed-step lists, bound curves and captured
 * stdout. TearDown empties the manager slot before destroying the manager, and clears the static
 * clip-modified callback that one test installs.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

namespace
{
// A clip moving Arm along x from `from` at 0 to `to` at `length`.
ClipPtr MovingClip(const std::string& name, float from, float to, float length = 1.0F)
{
    ClipPtr clip = MakeClip();
    clip->SetName(name);
    AnimationCurveVec3 curve;
    // Both keys take the chord's slope as their in and out tangents, so the segment is a straight
    // line. Run (0 to 4 over 1 s) has slope 4 and puts Arm at x = 2 at 0.5 s. Wave (10 to 10 over
    // 2 s) has slope 0 and holds x = 10 for its whole length.
    const Vector3f slope((to - from) / length, 0, 0);
    curve.AddKey(KeyframeTpl<Vector3f>{0.0F, Vector3f(from, 0, 0), slope, slope});
    curve.AddKey(KeyframeTpl<Vector3f>{length, Vector3f(to, 0, 0), slope, slope});
    // The curve is keyed by the path "Arm", the child SetUp creates under Root, so sampling a
    // state of this clip moves that child's local position.
    clip->m_PositionCurves.push_back({"Arm", curve});
    return clip;
}

// Root (with the animation) / Arm (listening for transform changes), the manager in its slot, and
// clips Walk (0 to 1), Run (0 to 4) and Wave (on layer 1, 2 s).
class AnimationComponentTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        AnimationState::InitializeClass();
        manager = new AnimationManager(kCreateObjectDefault);
        // The new manager goes into its context slot before the component is added, and Linked
        // later inspects this same manager's lists.
        GetManagerContext().m_Managers[ManagerContext::kAnimationManager] = manager;
        root = Make("Root");
        arm = Make("Arm", &TransformOf(root), true);
        // AddComponent looks the component up by its type name and returns the base type. The
        // assertion ends SetUp early if nothing was made, so the AddClip calls never run on a null
        // component.
        animation = static_cast<Animation*>(AddComponent(*root, "Animation", nullptr));
        ASSERT_NE(animation, nullptr);
        // Each clip is added whole under its own name, which stores the clip object itself rather
        // than a copy (the AddClip test checks the instance ID). This gives states named Walk, Run
        // and Wave.
        animation->AddClip(*walk, "Walk", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
        animation->AddClip(*run, "Run", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
        animation->AddClip(*wave, "Wave", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
        // Clearing here means the listener's list holds only changes made after SetUp.
        TransformChangeListener::changes.clear();
    }
    void TearDown() override
    {
        // The base fixture tears down first. The slot is then cleared before the manager is
        // destroyed, so the context never points at a destroyed manager.
        TransformTest::TearDown();
        GetManagerContext().m_Managers[ManagerContext::kAnimationManager] = nullptr;
        DestroyObject(manager);
        // The clip-modified callback is static, so resetting it keeps a callback installed by one
        // test from firing on clip edits in later tests.
        AnimationClip::SetDidModifyClipCallback(nullptr);
    }

    // Walks the intrusive list from its first node until it comes back to the root sentinel,
    // comparing each node's data with this fixture's component. A true result means the component
    // is currently registered on that list.
    bool Linked(AnimationManager::AnimationList& list) const
    {
        for (ListNode_* node = list.first(); node != &list.root(); node = node->GetNext())
            if (static_cast<ListNode<Animation>*>(node)->GetData() == animation)
                return true;
        return false;
    }
    float ArmX() { return TransformOf(arm).GetLocalPosition().x; }

    // Default member initializers run for each fixture instance before SetUp, so every test starts
    // with its own fresh clips.
    ClipPtr walk = MovingClip("Walk", 0, 1);
    ClipPtr run = MovingClip("Run", 0, 4);
    ClipPtr wave = MovingClip("Wave", 10, 10, 2);
    AnimationManager* manager = nullptr;
    Tavik::GameObject* root = nullptr;
    Tavik::GameObject* arm = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationComponentTest, PlayingAutomaticallyStartsTheDefaultClipOnLoadOrActivation)
{
    animation->SetClip(PPtr<AnimationClip>(run.get()));
    // Only the load-from-disk path starts the default clip; a plain awake leaves the component
    // stopped.
    animation->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(animation->IsPlaying()) << "not read from a file";
    animation->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(animation->IsPlaying("Run"));
    EXPECT_FALSE(animation->IsPlaying("Walk"));
    // Starting playback also registers the component on the manager's per-frame list.
    EXPECT_TRUE(Linked(manager->GetPerFrameList()));

    animation->Stop();
    // After Stop, deactivating and then activating the object starts the default clip again
    // without an explicit Play.
    root->Deactivate(Tavik::kNormalDeactivate);
    root->Activate();
    EXPECT_TRUE(animation->IsPlaying("Run")) << "activation plays it again";

    // The new default clip is not among the component's clips. Play in mode 4 returns false and
    // writes nothing to stdout.
    animation->SetClip(PPtr<AnimationClip>(MakeClip().get()));
    std::string log = CaptureStdout([&] { EXPECT_FALSE(animation->Play(4)); });
    EXPECT_EQ(log, "");
}

TEST_F(AnimationComponentTest, AddClipSharesTheWholeClipUnderItsNameAndCopiesOtherwise)
{
    ASSERT_EQ(animation->GetClipCount(), 3);
    // Added under its own name, the whole clip is stored as the same object, not as a copy.
    EXPECT_EQ(animation->GetClips()[0].GetInstanceID(), walk->GetInstanceID());

    // Under a different name the component makes a new clip: a distinct object named Stroll that
    // still carries Walk's one position curve.
    animation->AddClip(*walk, "Stroll", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    AnimationClip* stroll = animation->GetClips()[3];
    ASSERT_NE(stroll, nullptr);
    EXPECT_NE(stroll, walk.get());
    EXPECT_EQ(stroll->GetName(), "Stroll");
    EXPECT_EQ(stroll->m_PositionCurves.size(), 1u);

    ASSERT_EQ(animation->GetAnimationStateCount(), 4);
    EXPECT_EQ(animation->GetState("Stroll")->GetClip(), stroll);
    // Adding another clip under the taken name Stroll swaps the fourth clip entry and its state in
    // place, so the clip and state counts both stay at 4.
    animation->AddClip(*run, "Stroll", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    EXPECT_EQ(animation->GetClipCount(), 4) << "the entry is replaced";
    AnimationClip* replacement = animation->GetClips()[3];
    ASSERT_NE(replacement, stroll);
    AnimationState* after = animation->GetState("Stroll");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetClip(), replacement) << "and so is the state";
    EXPECT_EQ(animation->GetAnimationStateCount(), 4);
    // The test destroys both generated copies itself; the first one is no longer in the
    // component's list once it has been replaced.
    DestroyObject(stroll);
    DestroyObject(animation->GetClips()[3]);
}

TEST_F(AnimationComponentTest, RemovingByNameKeepsQueuedClonesAndByClipRemovesThem)
{
    animation->Play("Walk", 0);
    // Queueing a state that is already playing makes a clone named after it, with " - Queued
    // Clone" appended.
    AnimationState* clone = animation->QueueCrossFade("Walk", 0.0F, 0, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Walk - Queued Clone");
    // Removing by name drops the clip entry and only the state with exactly that name, so the
    // clone and its queue entry stay.
    animation->RemoveClip("Walk");
    EXPECT_EQ(animation->GetState("Walk"), nullptr);
    EXPECT_EQ(animation->GetState("Walk - Queued Clone"), clone);
    EXPECT_EQ(animation->GetQueue().size(), 1u);

    animation->QueueCrossFade("Run", 0.0F, 0, 0);
    EXPECT_EQ(animation->GetQueue().size(), 2u);
    // Removing by clip object drops every state of that clip, the clone included, along with its
    // queue entry. Clips go from 3 to 1 (Walk and Run gone, Wave left) and the queue goes from 2
    // to 1.
    animation->RemoveClip(*run);
    EXPECT_EQ(animation->GetClipCount(), 1);
    EXPECT_EQ(animation->GetState("Run"), nullptr);
    EXPECT_EQ(animation->GetState("Run - Queued Clone"), nullptr);
    EXPECT_EQ(animation->GetQueue().size(), 1u) << "queue entries go with their states";
}

TEST_F(AnimationComponentTest, VisibilityCullingKeepsTheComponentOffTheListUntilSeen)
{
    animation->BuildAnimationStates();
    EXPECT_TRUE(Linked(manager->GetPerFrameList()));
    // With culling off, visibility changes are not counted, so the count stays at -1.
    animation->SetVisible(true);
    EXPECT_EQ(animation->GetVisibleRendererCount(), -1) << "culling never switched on";

    // Switching culling on takes the component off the per-frame list until a renderer is seen.
    animation->SetUseVisibilityCulling();
    EXPECT_FALSE(Linked(manager->GetPerFrameList()));
    animation->SetVisible(false);
    EXPECT_EQ(animation->GetVisibleRendererCount(), 0) << "never below 0";
    // SetVisible(false) clamps the count at 0, then true, true, false give 1, 2, 1. A count above
    // 0 puts the component back on the list.
    animation->SetVisible(true);
    animation->SetVisible(true);
    animation->SetVisible(false);
    EXPECT_TRUE(Linked(manager->GetPerFrameList()));
    // This brings the count to 0, so AddToManager leaves the unseen component unlinked.
    animation->SetVisible(false);
    animation->AddToManager();
    EXPECT_FALSE(Linked(manager->GetPerFrameList()));

    animation->SetVisible(true);
    // The component is visible again, but animating physics moves its registration from the
    // per-frame list to the fixed-step list.
    animation->SetAnimatePhysics(true);
    EXPECT_FALSE(Linked(manager->GetPerFrameList()));
    EXPECT_TRUE(Linked(manager->GetFixedStepList()));
}

TEST_F(AnimationComponentTest, DeactivationReleasesTheStatesThatScriptsStillHold)
{
    AnimationState* held = animation->GetState("Walk");
    ASSERT_NE(held, nullptr);
    // The extra reference keeps the state object alive after the component lets go of it.
    held->AddScriptReference();
    // Deactivation clears every state. The held one survives but is emptied, with no clip and an
    // empty name.
    root->Deactivate(Tavik::kNormalDeactivate);
    EXPECT_TRUE(animation->GetStates().empty());
    EXPECT_EQ(held->GetClip(), nullptr);
    EXPECT_EQ(held->GetName(), "");
    // The reference is released last, after the emptied state has been inspected.
    held->ReleaseScriptReference();
}

TEST_F(AnimationComponentTest, ACrossFadeBringsTheNewStateInAndStopsTheOldWhileOtherLayersPlay)
{
    AnimationState& waving = *animation->GetState("Wave");
    // Wave moves to layer 1, so it plays above Walk and Run on layer 0.
    waving.SetLayer(1);
    animation->Play("Walk", 0);
    animation->Play("Wave", 0);
    // Four updates, at 0.1 through 0.4 s, span the 0.3 s fade. After them Run holds full weight
    // and Walk is disabled at weight 0.
    animation->CrossFade("Run", 0.3F, 0);
    for (double now = 0.1; now < 0.45; now += 0.1)
        animation->UpdateAnimation(now);
    AnimationState& running = *animation->GetState("Run");
    AnimationState& walking = *animation->GetState("Walk");
    EXPECT_EQ(running.GetWeight(), 1.0F);
    EXPECT_FALSE(walking.IsEnabled());
    EXPECT_EQ(walking.GetWeight(), 0.0F);
    EXPECT_TRUE(waving.IsEnabled());
    EXPECT_FLOAT_EQ(ArmX(), 10.0F) << "the higher layer takes the whole weight";

    // A zero-length cross-fade in play mode 4 stops Run at once and also stops Wave on the other
    // layer.
    animation->CrossFade("Walk", 0.0F, 4);
    EXPECT_FALSE(waving.IsEnabled()) << "play mode 4 reaches every layer";
    EXPECT_FALSE(running.IsEnabled());
    EXPECT_EQ(running.GetWeight(), 0.0F);
}

TEST_F(AnimationComponentTest, QueuedClonesStartWhenTheirLayerIsFreeAndGoAfterPlaying)
{
    // With wrap mode 1 each state stops at its clip's end, which frees the layer for the next
    // queued clone.
    animation->SetWrapMode(1);
    animation->Play("Walk", 0);
    // Play mode 1 on a busy layer queues a clone instead of interrupting. The Run and Walk clones
    // make two queue entries behind the playing Walk.
    animation->Play("Run", 1);
    animation->Play("Walk", 1);
    ASSERT_EQ(animation->GetQueue().size(), 2u);
    AnimationState* runClone = animation->GetState("Run - Queued Clone");
    ASSERT_NE(runClone, nullptr);
    animation->UpdateAnimation(0.5);
    EXPECT_FALSE(runClone->IsEnabled()) << "waits for Walk";
    // By 1.1 s the 1 s Walk has ended, so the Run clone starts while the Walk clone stays queued
    // behind it.
    animation->UpdateAnimation(1.1);
    EXPECT_TRUE(runClone->IsEnabled());
    EXPECT_EQ(animation->GetQueue().size(), 1u) << "one entry per layer per update";
    // At 2.2 s the Run clone, started at 1.1 s and 1 s long, has finished and is removed, and the
    // Walk clone takes over the layer.
    animation->UpdateAnimation(2.2);
    EXPECT_EQ(animation->GetState("Run - Queued Clone"), nullptr) << "removed after playing";
    EXPECT_NE(animation->GetState("Walk - Queued Clone"), nullptr);
    EXPECT_TRUE(animation->GetState("Walk - Queued Clone")->IsEnabled());

    // Queue mode 2 starts a clone at once instead of waiting, so two calls give two enabled Wave
    // clones.
    animation->QueueCrossFade("Wave", 0.3F, 2, 0);
    animation->QueueCrossFade("Wave", 0.3F, 2, 0);
    int playing = 0;
    for (AnimationState* state : animation->GetStates())
        playing += state->GetName() == "Wave - Queued Clone" && state->IsEnabled() ? 1 : 0;
    EXPECT_EQ(playing, 2) << "queue mode 2 starts at once; the first fades out";
}

TEST_F(AnimationComponentTest, AOnceClipPlayedAloneEndsPosedAtItsEnd)
{
    animation->SetWrapMode(1);
    // Run rises 4 units per second, so an update at 0.5 s puts Arm at x = 2.
    animation->Play("Run", 0);
    animation->UpdateAnimation(0.5);
    EXPECT_FLOAT_EQ(ArmX(), 2.0F);
    // At 1.2 s the 1 s clip is past its end. With wrap mode 1 the state stops, and Arm is left at
    // Run's final x of 4.
    animation->UpdateAnimation(1.2);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(ArmX(), 4.0F);
}

TEST_F(AnimationComponentTest, SyncedLayersKeepTheirStatesInStep)
{
    animation->SetWrapMode(2);
    // Syncing layer 0 advances its states by the same fraction of their lengths rather than by the
    // same number of seconds.
    animation->SyncLayer(0);
    animation->Blend("Walk", 1.0F, 0.0F);
    animation->Blend("Wave", 1.0F, 0.0F);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    animation->UpdateAnimation(0.75);
    // Synced, the 1 s Walk and the 2 s Wave keep Wave's time at twice Walk's; for example 0.375
    // and 0.75.
    EXPECT_NEAR(animation->GetState("Walk")->GetTime() * 2.0F, animation->GetState("Wave")->GetTime(), 1e-5F);
    // A positive time rules out the trivial match where both stay at 0.
    EXPECT_GT(animation->GetState("Walk")->GetTime(), 0.0F);
}

TEST_F(AnimationComponentTest, PlayOperationsReportStatesTheyCannotPlay)
{
    const std::string missing = CaptureStdout([&] {
        EXPECT_TRUE(animation->Play("Nobody", 0));
        animation->Blend("Nobody", 1.0F, 0.3F);
        EXPECT_EQ(animation->QueueCrossFade("Nobody", 0.3F, 0, 0), nullptr);
    });
    EXPECT_NE(missing.find("The animation state Nobody could not be played because it couldn't be found!\nPlease "
                           "attach the an animation clip with name Nobody or call this function only for existing "
                           "animations."),
              std::string::npos)
        << missing;
    // Each of the three calls leaves its own location marker in the output.
    EXPECT_NE(missing.find("Line: 325"), std::string::npos) << missing;
    EXPECT_NE(missing.find("Line: 333"), std::string::npos) << missing;
    EXPECT_NE(missing.find("Line: 342"), std::string::npos) << missing;

    // A state built directly belongs to no component, so each call reports it as not attached
    // instead of playing it.
    AnimationState stranger;
    stranger.SetName("Stranger");
    const std::string detached = CaptureStdout([&] {
        animation->Blend(stranger, 1.0F, 0.3F);
        animation->CrossFade(stranger, 0.3F, 0);
        EXPECT_EQ(animation->QueueCrossFade(stranger, 0.3F, 0, 0), nullptr);
    });
    EXPECT_NE(detached.find("The animation state Stranger could not be played because it is not attached to the "
                            "animation component!\nYou have to provide an animation state that is attached to the "
                            "same animation component."),
              std::string::npos)
        << detached;
    for (const char* line : {"Line: 366", "Line: 405", "Line: 413"})
        EXPECT_NE(detached.find(line), std::string::npos) << line << "\n" << detached;
    EXPECT_FALSE(stranger.IsEnabled()) << "a state of no component is left alone";

    // The default clip is set twice, and neither clip is among the component's clips. Play(0) then
    // returns false and logs that the default clip was not found.
    animation->SetClip(PPtr<AnimationClip>(MakeClip().get()));
    ClipPtr elsewhere = MakeClip();
    animation->SetClip(PPtr<AnimationClip>(elsewhere.get()));
    const std::string defaultClip = CaptureStdout([&] { EXPECT_FALSE(animation->Play(0)); });
    EXPECT_NE(defaultClip.find("Default clip could not be found in attached animations list."), std::string::npos);
    EXPECT_NE(defaultClip.find("Line: 312"), std::string::npos) << defaultClip;
}

TEST_F(AnimationComponentTest, SampledRootsHearTheChangeMaskWithSixteenWhenAnimatingPhysics)
{
    animation->Play("Walk", 0);
    // Walk rises 1 unit per second, so half a second puts Arm at x = 0.5, and the listener sees a
    // plain position change.
    animation->UpdateAnimation(0.5);
    EXPECT_FLOAT_EQ(ArmX(), 0.5F);
    ASSERT_FALSE(TransformChangeListener::changes.empty());
    EXPECT_EQ(TransformChangeListener::changes.back().mask, kPositionChanged);
    // With physics animation on, the same position change arrives with 16 added to the mask.
    animation->SetAnimatePhysics(true);
    animation->Sample();
    EXPECT_EQ(TransformChangeListener::changes.back().mask, kPositionChanged | 16);
}

TEST_F(AnimationComponentTest, DestroyingABoundTargetDropsTheBindingsAndTheNextSampleRebinds)
{
    animation->Play("Walk", 0);
    // The first sample binds Walk's one curve to Arm's transform.
    animation->Sample();
    ASSERT_EQ(animation->GetBoundCurves().size(), 1u);
    // Cleaning up drops all bindings. The next Sample rebuilds the one binding from the
    // still-playing Walk.
    animation->CleanupBoundCurves();
    EXPECT_TRUE(animation->GetBoundCurves().empty());
    animation->Sample();
    EXPECT_EQ(animation->GetBoundCurves().size(), 1u);
}
// A stored component from before the field was renamed.
struct OlderStoredAnimation
{
    // The field starts true, the opposite of the component's initial animate-physics flag, so the
    // read visibly changes that flag.
    bool playFixedFrameRate = true;
    // Returns the component's type name, so the generated tree describes an Animation.
    static const char* GetTypeString() { return "Animation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Written under the old field name, which is the only field in this stored form.
        transfer.Transfer(playFixedFrameRate, "m_PlayFixedFrameRate");
        transfer.Align();
    }
};

TEST_F(AnimationComponentTest, AStoredFixedFrameRateFlagReadsAsAnimatePhysics)
{
    Animation::InitializeClass();
    OlderStoredAnimation older;
    // The type tree and the bytes both come from the older struct, so SafeRead meets the old field
    // name.
    const TypeTree stored = GenerateTree(older);
    const std::vector<uint8_t> bytes = WriteStream(older);
    ASSERT_FALSE(animation->GetAnimatePhysics());
    // The read succeeds with no output, and the old flag ends up as animate physics.
    std::string output = CaptureStdout([&] { EXPECT_TRUE(SafeRead(*animation, stored, bytes)); });
    EXPECT_EQ(output, "");
    EXPECT_TRUE(animation->GetAnimatePhysics());
}
} // namespace

namespace
{
TEST_F(AnimationComponentTest, SampleTakesTheRebindsThatClipEditsAskedFor)
{
    animation->Play("Walk", 0);
    // This first sample binds Walk's x curve to Arm.
    animation->Sample();
    AnimationCurve lift;
    lift.AddKey(KeyframeTpl<float>{0.0F, 3.0F, 0.0F, 0.0F});
    lift.AddKey(KeyframeTpl<float>{1.0F, 3.0F, 0.0F, 0.0F});
    // With the callback installed, edits to a clip reach the states that play it, and those states
    // ask for a rebind.
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
    walk->ClearCurves();
    // Walk's x curve is replaced by a constant y curve at 3 on the same path.
    walk->SetCurve("Arm", 4, PPtr<MonoScript>(), "m_LocalPosition.y", &lift);
    animation->Sample();
    EXPECT_FLOAT_EQ(TransformOf(arm).GetLocalPosition().y, 3.0F) << "bound to the clip's new curves";
}

TEST_F(AnimationComponentTest, AClipWithoutLengthKeepsItsStateAtTheStart)
{
    ClipPtr moment = MakeClip();
    moment->SetName("Moment");
    // The clip has no curves, only an event at 2 s. Its state's range is (2, 2), a length of zero.
    moment->m_Events.push_back(AnimationEvent{2.0F, "Nobody", "", 0, nullptr});
    animation->AddClip(*moment, "Moment", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    animation->SetWrapMode(2);
    animation->SyncLayer(0);
    animation->Play("Moment", 0);
    AnimationState& state = *animation->GetState("Moment");
    // Three updates with wrap mode 2 and a synced layer leave the zero-length state at time 2.
    for (const double now : {0.5, 1.0, 1.5})
        animation->UpdateAnimation(now);
    EXPECT_EQ(state.GetRange(), std::make_pair(2.0F, 2.0F));
    EXPECT_EQ(state.GetTime(), 2.0F);
    EXPECT_TRUE(std::isfinite(state.GetEffectiveSpeed())) << "layer sync skips it";
}
} // namespace
