/*
 * Tests how animation events reach scripts on the state's owner while states play forwards,
 * backwards, looping, ping-ponging or over a clip with no length. EventScriptManager starts the
 * test runtime and loads the fixture scripts once per process. Each test then gets a listener
 * component, a clip with a 0 to 1 float curve and, through Start, a single state. Run updates that
 * state at absolute times and joins what the script side reported for each update through Heard.
 * The last two tests go through an Animation component instead, to cover states released from
 * inside a handler and cue clips.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "Tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "Tests/Support/MonoTestRuntime.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The same name is passed to LoadScriptManager and to every NewBoundScript call.
const char* const kFixture = "Fixture";

MonoManager& EventScriptManager()
{
    // A function-local static, so this setup runs only on the first call. Classes are registered
    // and the runtime started before message identifiers, the MonoBehaviour class and message
    // handlers are set up, and only then is the script manager loaded.
    static MonoManager* manager = [] {
        EnsureClassesRegistered();
        StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY);
        Tavik::GameObject::InitializeMessageIdentifiers();
        MonoBehaviour::InitializeClass();
        Tavik::GameObject::InitializeMessageHandlers();
        return &LoadScriptManager(TAVIK_TEST_FIXTURE_ASSEMBLY, kFixture);
    }();
    return *manager;
}

// A clip with events, played by a state whose owner is a game object with the listener scripts.
class AnimationEventFiringTest : public testing::Test
{
protected:
    // Heard is called once here and its result dropped, so each test starts with nothing heard.
    void SetUp() override
    {
        MonoManager& manager = EventScriptManager();
        listener = NewBoundScript(manager, "EventListener", kFixture);
        behaviour = &NewScriptComponent(*listener);
        AnimationClip::FloatCurve record;
        record.curve = MakeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
        clip->m_FloatCurves.push_back(record);
        Heard();
    }
    void TearDown() override
    {
        // Tests that work through an Animation component never call Start and leave state null.
        if (state != nullptr)
            state->Release();
        // The behaviour's game object is destroyed before the listener script it was made from.
        DestroyObject(behaviour->GetGameObjectPtr());
        DestroyObject(listener);
    }

    void AddEvent(float time, const char* function, const char* data)
    {
        clip->m_Events.push_back(AnimationEvent{time, function, data, 0, nullptr});
    }
    AnimationState& Start(int wrapMode, float speed = 1.0F)
    {
        state = new AnimationState();
        state->Init("Walk", clip.get(), 0.0, wrapMode);
        state->SetEnabled(true);
        state->SetSpeed(speed);
        return *state;
    }
    // What was heard in each update, the updates separated by '|'.
    std::string Run(std::initializer_list<double> times)
    {
        std::string log;
        const char* separator = "";
        for (const double now : times)
        {
            state->UpdateAnimationState(now, *behaviour);
            log += separator + Heard();
            separator = "|";
        }
        return log;
    }
    std::string Heard() const
    {
        return MonoStringToCpp(reinterpret_cast<MonoString*>(
            StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY).InvokeStatic("", "Heard", "Take")));
    }

    ClipPtr clip = MakeClip();
    MonoScript* listener = nullptr;
    MonoBehaviour* behaviour = nullptr;
    AnimationState* state = nullptr;
};

TEST_F(AnimationEventFiringTest, ALoopingStateFiresEachEventOncePerPassAfterTheFirstLocate)
{
    AddEvent(0.0F, "Step", "zero");
    AddEvent(0.5F, "Step", "half");
    Start(2);
    // The update at 0.25 only locates the cursor. 0.5 reaches the event at 0.5 and fires "half".
    // The wrap from 1.0 to 1.25 passes 0 and fires "zero", and 1.5 fires "half" again, so the time
    // ends at 0.5.
    EXPECT_EQ(Run({0.25, 0.5, 0.75, 1.0, 1.25, 1.5}), "|half|||zero|half");
    EXPECT_FLOAT_EQ(state->GetTime(), 0.5F);
}

TEST_F(AnimationEventFiringTest, BackwardsPlayFiresDownwardsAndAcrossTheStart)
{
    AddEvent(0.0F, "Step", "zero");
    AddEvent(0.25F, "Step", "quarter");
    AddEvent(0.75F, "Step", "late");
    Start(2, -1.0F);
    state->SetTime(0.5F);
    // The first update only locates (at 0.2, passing 0.25); then the start, and from the end down.
    EXPECT_EQ(Run({0.3, 0.6, 1.0}), "|zero|late");
}

TEST_F(AnimationEventFiringTest, PingPongFiresOncePerPassAndTwiceAtATurningEnd)
{
    AddEvent(0.5F, "Step", "half");
    AddEvent(1.0F, "Step", "end");
    Start(4);
    // 0.25 only locates and 0.75 passes 0.5 on the way up. The update to 1.25 reaches the end at
    // 1.0, turns there and fires "end" twice in one update. 1.75 passes 0.5 on the way down, and
    // 2.25 fires nothing.
    EXPECT_EQ(Run({0.25, 0.75, 1.25, 1.75, 2.25}), "|half|end end|half|");
}

TEST_F(AnimationEventFiringTest, EveryScriptWithTheHandlerHearsAndOthersDoNothing)
{
    MonoScript* second = NewBoundScript(EventScriptManager(), "SecondListener", kFixture);
    // A second component whose script has the same handler also hears, as "second:half", while the
    // "Nobody" event adds nothing to the log.
    ASSERT_NE(AddComponent(*behaviour->GetGameObjectPtr(), 114, second, nullptr), nullptr);
    AddEvent(0.5F, "Step", "half");
    AddEvent(0.5F, "Nobody", "none");
    Start(2);
    EXPECT_EQ(Run({0.25, 0.75}), "|half second:half");
    DestroyObject(second);
}

TEST_F(AnimationEventFiringTest, ALentEventIsReadOnlyAndOutOfScopeAfterItsHandler)
{
    AddEvent(0.5F, "Keep", "");
    Start(2);
    // The handler tries to change the event it was given and reports the refusal. Read back after
    // the handler, the kept event is out of scope, and the clip's event no longer points at a
    // firing state.
    EXPECT_EQ(Run({0.25, 0.75}),
              "|AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data kept at 0.5");
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY);
    EXPECT_EQ(MonoStringToCpp(reinterpret_cast<MonoString*>(runtime.InvokeStatic("", "EventListener", "ReadKept"))),
              "Animation Event is out of scope");
    EXPECT_EQ(clip->m_Events[0].firingState, nullptr);
}

// The handler releases the states while one of them is being updated: the update finishes on the
// state it holds and the walk notices the emptied vector.
TEST_F(AnimationEventFiringTest, AHandlerThatReleasesTheStatesEndsTheUpdateSafely)
{
    MonoScript* dropper = NewBoundScript(EventScriptManager(), "StateDropper", kFixture);
    Tavik::GameObject& gameObject = *behaviour->GetGameObjectPtr();
    ASSERT_NE(AddComponent(gameObject, 114, dropper, nullptr), nullptr);
    // Both clip entries share one clip and are blended to full weight, so the Drop event fires
    // from inside the update of "Walk". The script reference on "Walk" keeps it alive after the
    // handler releases every state, and afterwards its clip is gone.
    auto* animation = static_cast<Animation*>(AddComponent(gameObject, "Animation", nullptr));
    ASSERT_NE(animation, nullptr);
    AddEvent(0.5F, "Drop", "");
    clip->SetName("Walk");
    animation->AddClip(*clip, "Walk", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    animation->AddClip(*clip, "Other", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    animation->SetWrapMode(2);
    animation->Blend("Walk", 1.0F, 0.0F);
    animation->Blend("Other", 1.0F, 0.0F);
    AnimationState* held = animation->GetState("Walk");
    held->AddScriptReference();
    animation->UpdateAnimation(0.25);
    animation->UpdateAnimation(0.75);
    EXPECT_EQ(Heard(), "drop Walk");
    EXPECT_TRUE(animation->GetStates().empty());
    EXPECT_EQ(held->GetClip(), nullptr);
    held->ReleaseScriptReference();
    DestroyObject(animation->GetClips()[1]);
    DestroyObject(dropper);
}

// A cue clip: one event and no curves, so its range has no length. Modes that stop or clamp at the range's
// edge fire the event once; looping and ping-pong, which divide by the length, fire nothing. Each mode is
// played at a step shorter than the physics step and at a frame's.
TEST_F(AnimationEventFiringTest, ACueClipFiresItsEventOnceUnlessItLoopsOrPingPongs)
{
    // With its float curves cleared the clip holds only the event at 0, so its range has no
    // length.
    clip->m_FloatCurves.clear();
    AddEvent(0.0F, "Step", "cue");
    clip->SetName("Cue");
    auto* animation = static_cast<Animation*>(AddComponent(*behaviour->GetGameObjectPtr(), "Animation", nullptr));
    ASSERT_NE(animation, nullptr);
    animation->AddClip(*clip, "Cue", Animation::kWholeClipFirstFrame, Animation::kWholeClipLastFrame, false);
    AnimationState* cue = animation->GetState("Cue");
    ASSERT_NE(cue, nullptr);
    struct Case
    {
        int wrapMode;
        const char* heard;
    };
    double now = 0.0;
    // Five modes times two steps, with five updates each. `now` keeps growing across cases because
    // UpdateAnimation takes absolute times, and Stop followed by Blend restarts the cue for each
    // case.
    for (const Case& c : {Case{0, "cue"}, Case{1, "cue"}, Case{8, "cue"}, Case{2, ""}, Case{4, ""}})
        for (const double step : {0.01, 1.0 / 30.0})
        {
            animation->Stop();
            cue->SetWrapMode(c.wrapMode);
            animation->Blend("Cue", 1.0F, 0.0F);
            std::string heard;
            for (int frame = 0; frame < 5; ++frame)
            {
                now += step;
                animation->UpdateAnimation(now);
                heard += Heard();
            }
            EXPECT_EQ(heard, c.heard) << "wrap mode " << c.wrapMode << ", step " << step;
        }
}
} // namespace
