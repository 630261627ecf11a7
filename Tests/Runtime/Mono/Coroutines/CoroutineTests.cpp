/*
 * Drives fixture scripts through the real player loop and checks coroutine resume timing,
 * stopping, start failures, download waits and the freeing of coroutine records. Each test's SetUp
 * installs fresh behaviour, delayed-call and time managers plus tracing graphics and rendering
 * services. RunFrames puts a "frame N" marker into gCoroutineTrace before each PlayerLoop, so
 * FrameOf can place script output in a frame. The Mono runtime and script manager are loaded once
 * for the process through LoadedManager. Log reports go to gReports through a preprocessor, and
 * stdout from the frames builds up in output. Table-driven tests call TearDown and SetUp again for
 * each case.
 */
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Mono/Coroutines/CoroutineBindings.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"
#include "Tests/Support/ScopedEngineServices.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

void ExportCoroutineFixture();

namespace
{
using Trace = std::vector<std::string>;

const char* const kFixtureIdentifier = "Fixture";
// Binary fractions, so that due times and frame times compare exactly: a frame is 1/8 s and the
// fixed step 5/16 s, which puts fixed steps in frames 1 (the first after a reset), 3, 5, 8, ...
const int kFramesPerSecond = 8;
const float kFixedStep = 0.3125f;

MonoManager& LoadedManager()
{
    // The lambda runs only on the first call, so the runtime start and the assembly load are
    // shared by every test in the process.
    static MonoManager* manager = [] {
        StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY, &ExportCoroutineFixture);
        return &LoadScriptManager(TAVIK_TEST_FIXTURE_ASSEMBLY, kFixtureIdentifier);
    }();
    return *manager;
}

// Frames begin and the cameras "render" by writing a marker into the trace.
struct TracingGraphics final : GraphicsServices
{
    void InitGLESCaps() override {}
    bool CreateDevice() override { return true; }
    bool BeginFrame() override { return true; }
    void EndFrame() override {}
    void PresentFrame() override {}
    void ResetFrameStats() override {}
    long long GetFrameDrawTime() override { return 0; }
    void InvalidateState() override {}
};

struct TracingRendering final : RenderingServices
{
    // The only service hook that traces, so "render" shows where rendering falls within a frame,
    // before or after a resumed step.
    void RenderCameras() override { gCoroutineTrace.push_back("render"); }
    void UpdateAllRenderers() override {}
    void UpdateAllSkinnedMeshes() override {}
    void ClearIntermediateRenderers() override {}
    void UpdateCaptureScreenshot() override {}
    void FlushCullers() override {}
    void SetRender2TextureRequired(bool) override {}
};

struct LoggedReport
{
    std::string message;
    int mode;
};
// Cleared in SetUp; filled only while RecordReport is registered.
std::vector<LoggedReport> gReports;

// Keeps only the message and the mode; the other parameters are ignored.
void RecordReport(std::string& message, int, std::string&, int&, int mode, const Object*)
{
    gReports.push_back({message, mode});
}

// Script components driven by the player loop under a clock that moves 1/8 s a frame.
class CoroutineTest : public testing::Test
{
protected:
    // A member initializer, so it runs before SetUp: the first fixture constructed triggers the
    // one-time load.
    MonoManager& manager = LoadedManager();
    ScopedEngineServices savedServices;
    TracingGraphics graphics;
    TracingRendering rendering;
    std::vector<Object*> owned;
    // Numbers the frame markers; SetUp does not reset it, so the table-driven tests set it back to
    // 0 themselves.
    int frame = 0;
    // What the frames printed.
    std::string output;

    void SetUp() override
    {
        ManagerContext& context = GetManagerContext();
        // The shared MonoManager is only plugged in, not added to owned, so TearDown unplugs it
        // without destroying it.
        context.m_Managers[ManagerContext::kMonoManager] = &manager;
        context.m_Managers[ManagerContext::kBehaviourManager] = Own(new BehaviourManager(kCreateObjectDefault));
        context.m_Managers[ManagerContext::kFixedBehaviourManager] =
            Own(new FixedBehaviourManager(kCreateObjectDefault));
        context.m_Managers[ManagerContext::kLateBehaviourManager] = Own(new LateBehaviourManager(kCreateObjectDefault));
        context.m_Managers[ManagerContext::kDelayedCallManager] = Own(new DelayedCallManager(kCreateObjectDefault));
        auto* time = Own(new TimeManager(kCreateObjectDefault));
        context.m_Managers[ManagerContext::kTimeManager] = time;
        // Clock reset first, then a capture framerate of 8, so each PlayerLoop advances game time
        // by exactly 1/8 s whatever the wall clock does.
        time->ResetTime();
        time->SetCaptureFramerate(kFramesPerSecond);
        time->SetFixedDeltaTime(kFixedStep);
        GetEngineServices().graphics = &graphics;
        GetEngineServices().rendering = &rendering;
        // Clears loop state left by the previous test, so the first RunFrames is the first frame
        // after a reset.
        ResetPlayerLoopState();
        gCoroutineTrace.clear();
        gReports.clear();
        // Paired with the unregister at the top of TearDown, so reports from destruction are not
        // recorded.
        RegisterLogPreprocessor(&RecordReport);
        // The download is shared by all tests, so an earlier test may have left it done.
        SetPendingDownloadDone(false);
    }
    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        // Components first: their coroutines' clean-ups still reach the delayed-call queue.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroyObject(*it);
        owned.clear();
        ManagerContext& context = GetManagerContext();
        // Nulled after the owned objects are destroyed, because their clean-ups still need these
        // managers.
        for (const int slot : {ManagerContext::kMonoManager, ManagerContext::kBehaviourManager,
                               ManagerContext::kFixedBehaviourManager, ManagerContext::kLateBehaviourManager,
                               ManagerContext::kDelayedCallManager, ManagerContext::kTimeManager})
            context.m_Managers[slot] = nullptr;
    }

    // Records the object for destruction in TearDown, which walks owned in reverse: the newest
    // goes first.
    template <class T>
    T* Own(T* object)
    {
        owned.push_back(object);
        return object;
    }

    MonoScript& BoundScript(const std::string& className)
    {
        MonoScript* script = nullptr;
        // Binding output is captured so it does not reach the console.
        CaptureStdout([&] { script = NewBoundScript(manager, className, kFixtureIdentifier); });
        EXPECT_NE(script->GetClass(), nullptr) << className;
        // Made before the components, so destroyed after them.
        owned.insert(owned.begin(), script);
        return *script;
    }

    // An enabled script component of the fixture class on a new active game object.
    MonoBehaviour& AddScript(const std::string& className)
    {
        MonoBehaviour& behaviour = NewScriptComponent(BoundScript(className));
        // Only the game object is recorded in owned; the component goes with it.
        Own(behaviour.GetGameObjectPtr());
        return behaviour;
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The marker is pushed before the loop runs, so everything traced during the frame
            // follows it. Pre-increment makes the first marker "frame 1".
            gCoroutineTrace.push_back("frame " + std::to_string(++frame));
            output += CaptureStdout([] { PlayerLoop(false); });
        }
    }

    // The frame in whose marker range the first line equal to text lies; 0 when absent.
    static int FrameOf(const std::string& text)
    {
        int current = 0;
        for (const std::string& line : gCoroutineTrace)
        {
            // rfind at position 0 is a prefix test; substr(6) parses the number after "frame ".
            // For example, the trace "frame 1", "start", "frame 2", "resumed" gives
            // FrameOf("resumed") == 2. A line before any marker also yields 0.
            if (line.rfind("frame ", 0) == 0)
                current = std::stoi(line.substr(6));
            else if (line == text)
                return current;
        }
        return 0;
    }

    static int Count(const std::string& text)
    {
        return static_cast<int>(std::count(gCoroutineTrace.begin(), gCoroutineTrace.end(), text));
    }

    static bool Reported(const std::string& message, int mode)
    {
        for (const LoggedReport& report : gReports)
            if (report.message == message && report.mode == mode)
                return true;
        return false;
    }

    // The ASSERTs return only from this helper, so the calling test keeps running after a failure
    // here.
    static void CallScript(MonoBehaviour& behaviour, const char* method)
    {
        MonoMethod* found = behaviour.FindMethod(method);
        ASSERT_NE(found, nullptr) << method;
        MonoObject* exception = nullptr;
        mono_runtime_invoke(found, behaviour.GetInstance(), nullptr, &exception);
        ASSERT_EQ(exception, nullptr) << method;
    }

    static void SetSeconds(float seconds)
    {
        // Mono takes value-type arguments by address, so the array holds a pointer to the local
        // float.
        void* arguments[] = {&seconds};
        StartMonoTestRuntime("").InvokeStatic("CoroutineFixture", "Settings", "SetSeconds", arguments);
    }

    static void CollectEverything()
    {
        StartMonoTestRuntime("").InvokeStatic("CoroutineFixture", "Settings", "CollectEverything");
    }
};

TEST_F(CoroutineTest, NullResumesInTheNextFrameAfterUpdate)
{
    AddScript("YieldsNull");
    RunFrames(3);
    // The resumed step comes after "update" in frame 2, and the coroutine does nothing in frame 3.
    EXPECT_EQ(gCoroutineTrace, (Trace{"frame 1", "start", "update", "render", "frame 2", "update", "resumed",
                                      "render", "frame 3", "update", "render"}));
}

TEST_F(CoroutineTest, WaitForSecondsResumesInTheFirstFrameThatLongAfter)
{
    struct Case
    {
        const char* script;
        float seconds;
        int frame;
    };
    // Yielded in frame 1 (0.125 s): 0 or less waits like null; 1.5 s is due at 1.625 s, frame 13.
    const Case cases[] = {
        {"WaitsSeconds", 0.0f, 2},         {"WaitsSeconds", -3.0f, 2}, {"WaitsSeconds", 1.5f, 13},
        {"WaitsDerivedSeconds", 1.5f, 13}, {"WaitsSeconds", 0.125f, 2}, {"WaitsSeconds", 0.25f, 3},
    };
    for (const Case& c : cases)
    {
        // Running the pair again gives each case fresh managers, clock, trace and reports; gtest
        // still calls TearDown once at the end.
        TearDown();
        SetUp();
        frame = 0;
        // Must come before AddScript, so the script reads this case's value when it starts.
        SetSeconds(c.seconds);
        AddScript(c.script);
        // 14 frames reach past the latest expected resume, frame 13.
        RunFrames(14);
        EXPECT_EQ(FrameOf("resumed"), c.frame) << c.script << " " << c.seconds;
        EXPECT_EQ(Count("resumed"), 1);
    }
}

TEST_F(CoroutineTest, WaitForFixedUpdateResumesAfterTheNextFixedStep)
{
    AddScript("WaitsFixedStep");
    RunFrames(3);
    // Fixed steps fall in frames 1 and 3 here, so frame 2 has no "fixed" and the wait ends only
    // after frame 3's step.
    EXPECT_EQ(gCoroutineTrace, (Trace{"frame 1", "fixed", "yield", "render", "frame 2", "render", "frame 3", "fixed",
                                      "resumed", "render"}));
}

TEST_F(CoroutineTest, WaitForEndOfFrameResumesAfterRendering)
{
    AddScript("WaitsEndOfFrame");
    RunFrames(2);
    // The resumed step runs in the same frame, after "render" and before the next frame's marker.
    EXPECT_EQ(gCoroutineTrace, (Trace{"frame 1", "yield", "render", "resumed", "frame 2", "render"}));
}

TEST_F(CoroutineTest, OneCoroutineWaitsForAnotherASecondIsRefused)
{
    MonoBehaviour& behaviour = AddScript("WaitsForAnother");
    RunFrames(3);
    // A resumes in B's last step, right behind it; C's wait is refused and C ends.
    EXPECT_EQ(gCoroutineTrace, (Trace{"frame 1", "A waits", "C waits", "render", "frame 2", "B ends", "A resumed",
                                      "render", "frame 3", "render"}));
    EXPECT_TRUE(Reported("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                         "wait for another coroutine!",
                         kLogModeLog));
    // Every coroutine, the refused C included, has ended by frame 3.
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, StoppingTheAwaitedCoroutineByNameEndsTheWaiter)
{
    MonoBehaviour& behaviour = AddScript("StopsByName");
    RunFrames(2);
    EXPECT_EQ(Count("B tick"), 2);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 2u);
    // A waits for a coroutine, not for a delayed call: stopping it by name does nothing.
    CallScript(behaviour, "StopA");
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 2u);
    CallScript(behaviour, "StopB");
    // Stopping B also ends A, which was waiting for it, so both go at once.
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
    RunFrames(2);
    EXPECT_EQ(Count("B tick"), 2);
    EXPECT_EQ(Count("A resumed"), 0);
}

TEST_F(CoroutineTest, DeactivationStopsCoroutinesDisablingDoesNot)
{
    MonoBehaviour& disabled = AddScript("Disabled");
    MonoBehaviour& deactivated = AddScript("Deactivated");
    RunFrames(1);
    disabled.SetEnabled(false);
    // Deactivation happens after frame 1, so Deactivated ticks once and Disabled ticks in all
    // three frames.
    deactivated.GetGameObject().Deactivate(Tavik::kNormalDeactivate);
    RunFrames(2);
    EXPECT_EQ(Count("Disabled tick"), 3);
    EXPECT_EQ(Count("Deactivated tick"), 1);
    EXPECT_EQ(disabled.GetRunningCoroutineCount(), 1u);
    EXPECT_EQ(deactivated.GetRunningCoroutineCount(), 0u);
}

// Every route by which a script asks for a delay ends in the queue's one check: the line names the call.
// A refused wait resumes its routine as a wait of no time does, in the next frame.
TEST_F(CoroutineTest, ADelayThatIsNotANumberIsRefusedNamingTheCallAndLaterCallsRun)
{
    struct Case
    {
        const char* route;
        const char* refusal;
        int resumedInFrame; // 0: no routine
    };
    // The case index is what Settings.SetCount receives, so a route's position in this table
    // decides which call the script makes.
    const Case cases[] = {
        {"Invoke", "Invoke of DelaysByNaN.Never on 'go' (MonoBehaviour)", 0},
        {"InvokeRepeating", "Invoke of DelaysByNaN.Never on 'go' (MonoBehaviour)", 0},
        {"Destroy (component)", "Destroy on 'go' (MonoBehaviour)", 0},
        {"Destroy (game object)", "Destroy on 'go' (GameObject)", 0},
        {"StartCoroutine by name", "WaitForSeconds in coroutine DelaysByNaN.Fly on 'go' (MonoBehaviour)", 2},
        {"StartCoroutine of an enumerator", "WaitForSeconds in coroutine DelaysByNaN.Fly on 'go' (MonoBehaviour)",
         2},
        {"a WaitForSeconds subclass",
         "WaitForSeconds in coroutine DelaysByNaN.FlyLonger on 'go' (MonoBehaviour)", 2},
    };
    for (size_t route = 0; route < std::size(cases); ++route)
    {
        const Case& c = cases[route];
        TearDown();
        SetUp();
        frame = 0;
        int selected = static_cast<int>(route);
        void* arguments[] = {&selected};
        StartMonoTestRuntime("").InvokeStatic("CoroutineFixture", "Settings", "SetCount", arguments);
        MonoBehaviour& behaviour = AddScript("DelaysByNaN");
        behaviour.GetGameObject().SetName("go");
        // Four frames cover frame 3, where the later invoke runs, and leave one more frame to show
        // that nothing else happens.
        RunFrames(4);
        // Frames are 1/8 s apart: the invoke due 0.25 s after Start (frame 1) runs in frame 3.
        EXPECT_EQ(FrameOf("later"), 3) << c.route;
        EXPECT_EQ(Count("never"), 0) << c.route;
        EXPECT_EQ(Count("update"), 4) << c.route << ": the component was not destroyed";
        EXPECT_EQ(FrameOf("resumed"), c.resumedInFrame) << c.route;
        EXPECT_EQ(Count("resumed"), c.resumedInFrame != 0 ? 1 : 0) << c.route;
        EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u) << c.route << ": the routine ran to its end";
        std::vector<std::string> refusals;
        for (const LoggedReport& report : gReports)
            if (report.message.find("refused") != std::string::npos)
                refusals.push_back(report.message);
        // Exactly one refusal line per route, so a second refusal on the same route also fails the
        // case.
        EXPECT_EQ(refusals, std::vector<std::string>{std::string(c.refusal) + " refused: delay NaN is not a number"})
            << c.route;
    }
}

TEST_F(CoroutineTest, ACoroutineStartedByAwakeOnActivationRuns)
{
    MonoScript& script = BoundScript("AwakeStartsCounting");
    auto* gameObject = Own(new Tavik::GameObject(kCreateObjectDefault));
    // Reset before Deactivate, so the object is in a known active state that Deactivate can
    // change.
    gameObject->Reset();
    // A new game object starts active; Activate only wakes scripts when it was not.
    gameObject->Deactivate(Tavik::kNormalDeactivate);
    auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
    behaviour->Reset();
    // The component is attached while the object is inactive and receives its script only
    // afterwards.
    gameObject->AddComponent(*behaviour);
    behaviour->SetScript(PPtr<MonoScript>(&script), nullptr);
    EXPECT_EQ(Count("awake"), 0);
    gameObject->Activate();
    // Awake and the coroutine's first step both run inside Activate, before any frame.
    EXPECT_EQ(gCoroutineTrace, (Trace{"awake", "count"}));
    EXPECT_EQ(behaviour->GetRunningCoroutineCount(), 1u);
    RunFrames(2);
    EXPECT_EQ(Count("awake"), 1);
    // One step inside Activate and one in each of the two frames.
    EXPECT_EQ(Count("count"), 3);
    // Starting a coroutine from Awake during activation reports nothing.
    EXPECT_TRUE(gReports.empty());
}

TEST_F(CoroutineTest, AScriptSetOnAnActiveGameObjectIsNotWokenByActivate)
{
    // The component was activated before it had a script, and Activate on an active object does nothing.
    MonoBehaviour& behaviour = AddScript("AwakeStartsCounting");
    RunFrames(2);
    EXPECT_EQ(Count("awake"), 0);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, StartResultsAreNullOnlyForCoroutinesThatEndedAtOnce)
{
    AddScript("StartResults");
    RunFrames(1);
    // Each line comes from one start call, so the order also shows that the first step runs inside
    // StartCoroutine.
    EXPECT_EQ(gCoroutineTrace, (Trace{"frame 1", "first step", "ended at once: null", "yields: coroutine",
                                      "by name: coroutine", "plain 3", "plain method: null", "render"}));
}

TEST_F(CoroutineTest, StartFailuresAreReported)
{
    MonoBehaviour& behaviour = AddScript("StartFailures");
    RunFrames(1);
    // The failures are triggered outside a frame, from direct script calls, so the reports follow
    // right away.
    CallScript(behaviour, "StartHidden");
    CallScript(behaviour, "StartMissing");
    EXPECT_TRUE(Reported("Coroutine couldn't be started!", kLogModeLog));
    EXPECT_TRUE(Reported("Coroutine 'Missing' couldn't be started!", kLogModeError));
    EXPECT_EQ(Count("hidden: null"), 1);
    EXPECT_EQ(Count("missing: null"), 1);

    behaviour.GetGameObject().Deactivate(Tavik::kNormalDeactivate);
    CallScript(behaviour, "StartLoop");
    CallScript(behaviour, "StartLoopByName");
    // The object name is empty because AddScript never sets one.
    EXPECT_TRUE(Reported("Coroutine couldn't be started because the the game object '' is inactive!", kLogModeError));
    EXPECT_TRUE(
        Reported("Coroutine 'Loop' couldn't be started because the the game object '' is inactive!", kLogModeError));
    // Neither start on the inactive object left anything running.
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, AnExceptionEndsTheCoroutineAndItsWaiter)
{
    MonoBehaviour& behaviour = AddScript("ThrowsWhileAwaited");
    RunFrames(3);
    EXPECT_EQ(Count("A resumed"), 0);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
    // Managed exceptions are logged as they are, past the log preprocessor.
    EXPECT_NE(output.find("B failed"), std::string::npos) << output;
}

TEST_F(CoroutineTest, ADownloadResumesItsCoroutineWhenDone)
{
    MonoBehaviour& behaviour = AddScript("WaitsForDownload");
    RunFrames(3);
    EXPECT_EQ(Count("download done"), 0);
    // One reference, held by the waiting coroutine, besides the test's own.
    EXPECT_EQ(GetPendingDownloadReferences(), 1);
    SetPendingDownloadDone(true);
    RunFrames(1);
    // The wait ends in the first frame after the download reports done.
    EXPECT_EQ(FrameOf("download done"), 4);
    EXPECT_EQ(GetPendingDownloadReferences(), 0);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, StoppingAllCancelsADownloadWait)
{
    MonoBehaviour& behaviour = AddScript("WaitsForDownload");
    RunFrames(1);
    EXPECT_EQ(GetPendingDownloadReferences(), 1);
    behaviour.StopAllCoroutines();
    // StopAllCoroutines releases the download at once, without waiting for a frame.
    EXPECT_EQ(GetPendingDownloadReferences(), 0);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
    SetPendingDownloadDone(true);
    RunFrames(1);
    // A stopped wait does not resume even after the download finishes.
    EXPECT_EQ(Count("download done"), 0);
}

TEST_F(CoroutineTest, ADownloadObjectWithoutADownloadWaitsLikeNull)
{
    AddScript("YieldsDetachedDownload");
    RunFrames(2);
    // A managed download with no native side resumes like null, in the next frame.
    EXPECT_EQ(FrameOf("resumed"), 2);
}

TEST_F(CoroutineTest, YieldingAnEndedCoroutineResumesInTheNextFrame)
{
    MonoBehaviour& behaviour = AddScript("YieldsEnded");
    RunFrames(3);
    // ASSERT, because the later frame numbers depend on the short coroutine having ended in frame
    // 2.
    ASSERT_EQ(FrameOf("short ends"), 2);
    CallScript(behaviour, "WaitForEnded");
    RunFrames(2);
    EXPECT_EQ(FrameOf("late resumed"), 4);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, ReleasedWrappersFreeTheirRecordsOnTheMainThread)
{
    const int before = Coroutine::GetLiveCount();
    MonoBehaviour& behaviour = AddScript("YieldsEnded");
    // Keep making wrappers whose coroutines end, and drop them.
    for (int i = 0; i < 50; ++i)
        CallScript(behaviour, "WaitForEnded");
    CallScript(behaviour, "Forget");
    RunFrames(3);
    EXPECT_EQ(behaviour.GetRunningCoroutineCount(), 0u);
    const int ended = Coroutine::GetLiveCount();
    // The records of ended coroutines still exist while their managed wrappers are alive.
    EXPECT_GT(ended, before);
    // The finalizers only queue the releases; the main thread frees the records at the next frame.
    CollectEverything();
    // The collection alone changes nothing: the finalizers ran, but no frame has freed the records
    // yet.
    EXPECT_EQ(Coroutine::GetLiveCount(), ended);
    RunFrames(1);
    EXPECT_LT(Coroutine::GetLiveCount(), ended);
}
TEST_F(CoroutineTest, AStressRunWithCollectionsLosesNoCoroutineAndLeaksNoHandle)
{
    const MonoTestRuntime& runtime = StartMonoTestRuntime("");
    // Reads an int static field of a fixture class through its vtable, so the counters can be
    // compared before and after.
    const auto staticInt = [&](const char* className, const char* field) {
        MonoClass* klass = runtime.TestClass("", className);
        int value = 0;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, field), &value);
        return value;
    };
    // A collection and a frame first free the releases left by earlier tests, so the baselines are
    // stable.
    CollectEverything();
    RunFrames(1);
    const int liveBefore = Coroutine::GetLiveCount();
    const int madeBefore = staticInt("CountedSteps", "Made");
    const int finishedBefore = staticInt("CountedSteps", "Finished");
    const int collectedBefore = staticInt("CountedSteps", "Collected");
    const int endedBefore = staticInt("Stress", "Ended");

    const int perComponent = 100;
    int count = perComponent;
    void* arguments[] = {&count};
    runtime.InvokeStatic("CoroutineFixture", "Settings", "SetCount", arguments);
    std::vector<MonoBehaviour*> components;
    for (int i = 0; i < 5; ++i)
        components.push_back(&AddScript("Stress"));
    // Every coroutine is done within a second of game time; a full collection between all frames.
    for (int i = 0; i < 12; ++i)
    {
        RunFrames(1);
        CollectEverything();
    }
    const int made = staticInt("CountedSteps", "Made") - madeBefore;
    EXPECT_EQ(made, 5 * perComponent);
    EXPECT_EQ(staticInt("CountedSteps", "Finished") - finishedBefore, made);
    // 5 * perComponent / 5 is 100, while Made grew by 500.
    EXPECT_EQ(staticInt("Stress", "Ended") - endedBefore, 5 * perComponent / 5);
    for (MonoBehaviour* component : components)
        EXPECT_EQ(component->GetRunningCoroutineCount(), 0u);

    // Every record and its pinned handle went once its wrapper was released, so the enumerators were
    // collected too. The collector scans native stacks conservatively and may keep the last few wrappers.
    for (int i = 0; i < 2; ++i)
    {
        CollectEverything();
        RunFrames(1);
    }
    // Allowance for wrappers that the conservative stack scan may still keep alive.
    const int kConservativelyKept = 5;
    EXPECT_LE(Coroutine::GetLiveCount() - liveBefore, kConservativelyKept);
    // Each record the check above allows to survive can keep at most one enumerator uncollected.
    EXPECT_GE(staticInt("CountedSteps", "Collected") - collectedBefore, made - kConservativelyKept);
}
} // namespace
