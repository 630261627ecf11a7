/*
 * Checks the delayed-call queue, driven by a manual clock so that game time only moves when a test
 * says so. The fixture creates a TimeManager, a DelayedCallManager and one target object, and puts
 * the two managers in the manager context. NextFrame then advances the clock and starts a frame,
 * and calls->Update(mask) runs the calls that are due for that mask. The tests pin down several
 * rules. Calls run in order of due time, then in the order they were scheduled. Calls added,
 * cancelled or requeued during a walk affect only what the rules allow. Dropped calls always run
 * their cleanup. NaN delays are refused, and delayed destruction waits for its delay.
 */
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// The clock value in nanoseconds; only the tests change it, so every frame delta is exact.
int64_t gNow = 0;
int64_t ManualClock()
{
    return gNow;
}

std::vector<std::string> gRan;
int gCleanups = 0;

// userData is the name passed when the call was scheduled; it is recorded so run order can be
// checked.
void Record(Object*, void* userData)
{
    gRan.push_back(static_cast<const char*>(userData));
}

// Counts cleanups, so each test can check that every dropped call released its data exactly once.
void CountCleanup(void*)
{
    ++gCleanups;
}

class CallDelayedTest : public testing::Test
{
protected:
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
    Object* target = nullptr;

    void SetUp() override
    {
        // The clock and the globals are reset before any manager exists, so the first Update reads
        // time 0.
        EnsureClassesRegistered();
        gNow = 0;
        SetClockSource(ManualClock);
        gRan.clear();
        gCleanups = 0;
        time = new TimeManager(kCreateObjectDefault);
        calls = new DelayedCallManager(kCreateObjectDefault);
        target = new NamedObject(kCreateObjectDefault);
        // The managers are registered in the context, so CallDelayed and GetDelayedCallManager
        // find these instances.
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
        time->Update(); // first frame: time 0
    }
    void TearDown() override
    {
        // It is null when the test has already destroyed the target itself.
        if (target != nullptr)
            DestroyObject(target);
        DestroyObject(calls);
        DestroyObject(time);
        // Restores the real clock for other test suites.
        UseMonotonicClock();
    }

    // Moves real and game time on by the seconds and starts a new frame.
    void NextFrame(double seconds)
    {
        // Seconds convert to whole nanoseconds, for example 0.02 s becomes 20000000.
        gNow += static_cast<int64_t>(seconds * 1e9);
        time->Update();
    }
    void Schedule(const char* name, float delay, int mode = kRunDynamicFrameRate, float repeat = 0.0f,
                  CleanupUserData cleanup = nullptr)
    {
        // The name becomes the call's userData, which Record reads back.
        CallDelayed(Record, PPtr<Object>(target), delay, const_cast<char*>(name), repeat, cleanup, mode);
    }
};

TEST_F(CallDelayedTest, DueOrderIsTimeThenScheduling)
{
    Schedule("first", 0.0f);
    Schedule("second", 0.0f);
    Schedule("earlier", -10.0f);
    Schedule("later", 5.0f);
    // A mask that does not include the call's mode skips it without dropping it.
    calls->Update(kRunStartupFrame); // not selected by this mask
    EXPECT_TRUE(gRan.empty());
    calls->Update(kRunDynamicFrameRate);
    // The -10 s call sorts first; the two zero-delay calls keep their scheduling order; "later" is
    // not due yet.
    EXPECT_EQ(gRan, (std::vector<std::string>{"earlier", "first", "second"}));
    EXPECT_EQ(calls->GetQueuedCallCount(), 1u);
}

void ScheduleFromInside(Object* object, void*)
{
    gRan.push_back("outer");
    // Schedules another zero-delay call on the same target while the manager is walking its queue.
    CallDelayed(Record, PPtr<Object>(object), 0.0f, const_cast<char*>("inner"), 0.0f, nullptr, kRunDynamicFrameRate);
}

TEST_F(CallDelayedTest, CallsAddedDuringAnUpdateWaitForTheNext)
{
    CallDelayed(ScheduleFromInside, PPtr<Object>(target), 0.0f, nullptr, 0.0f, nullptr, kRunDynamicFrameRate);
    calls->Update(kRunDynamicFrameRate);
    // The inner call is due, but it is added during the walk and must wait for the next Update.
    EXPECT_EQ(gRan, (std::vector<std::string>{"outer"}));
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(gRan, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(CallDelayedTest, NextFrameModeWaitsForTheNextFrame)
{
    Schedule("next frame", 0.0f, kRunDynamicFrameRate | kWaitForNextFrame);
    calls->Update(kRunDynamicFrameRate);
    // A second Update in the same frame still counts as the same frame.
    calls->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(gRan.empty());
    NextFrame(0.02);
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(gRan, (std::vector<std::string>{"next frame"}));
}

void CancelOther(Object* object, void*)
{
    gRan.push_back("canceller");
    // The predicate matches only the call whose userData is "victim".
    GetDelayedCallManager().CancelCallDelayed(PPtr<Object>(object), Record,
                                              [](void* data, void*) { return std::string(static_cast<char*>(data)) == "victim"; },
                                              nullptr);
}

TEST_F(CallDelayedTest, CancellingTheCursorSkipsNothingElse)
{
    // The canceller sorts first, so it removes the victim while the walk sits on the canceller
    // itself.
    CallDelayed(CancelOther, PPtr<Object>(target), -3.0f, nullptr, 0.0f, nullptr, kRunDynamicFrameRate);
    Schedule("victim", -2.0f, kRunDynamicFrameRate, 0.0f, CountCleanup);
    Schedule("survivor", -1.0f);
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(gRan, (std::vector<std::string>{"canceller", "survivor"}));
    // The cancelled call never runs, but its cleanup does.
    EXPECT_EQ(gCleanups, 1);
}

TEST_F(CallDelayedTest, DestroyedTargetDropsTheCallWithCleanup)
{
    Schedule("never", 0.0f, kRunDynamicFrameRate, 0.0f, CountCleanup);
    // The target dies with the call still queued.
    DestroyObject(target);
    target = nullptr;
    calls->Update(kRunDynamicFrameRate);
    calls->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(gRan.empty());
    EXPECT_EQ(gCleanups, 1);
    // The call is dropped from the queue, with one cleanup, not kept for later Updates.
    EXPECT_EQ(calls->GetQueuedCallCount(), 0u);
}

TEST_F(CallDelayedTest, WithoutTheManagerACallIsReportedAndReleased)
{
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
    // With no manager registered, CallDelayed prints this line and calls the cleanup at once.
    const std::string output = CaptureStdout([&] { Schedule("orphan", 0.0f, kRunDynamicFrameRate, 0.0f, CountCleanup); });
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
    EXPECT_NE(output.find("CallDelayed: no DelayedCallManager is loaded; ignored"), std::string::npos) << output;
    EXPECT_EQ(gCleanups, 1);
    NextFrame(0.1);
    calls->Update(kRunDynamicFrameRate);
    // The call was never queued on the real manager, so a later Update runs nothing.
    EXPECT_TRUE(gRan.empty());
}

TEST_F(CallDelayedTest, RepeatingCallsRunUntilCancelled)
{
    time->Update(); // second frame: time 0.02
    Schedule("tick", 0.01f, kRunDynamicFrameRate, 0.01f, CountCleanup);
    Schedule("a", 0.015f);
    Schedule("b", 0.025f);
    NextFrame(0.05); // time 0.07
    // The re-inserted repeat keeps its stamp: the walk meets it again wherever it lands after the cursor.
    calls->Update(kRunDynamicFrameRate);
    // Each tick repeats 0.01 s after the last one and sorts between "a" and "b" by its due time.
    EXPECT_EQ(gRan, (std::vector<std::string>{"tick", "a", "tick", "b", "tick"}));
    gRan.clear();
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(gRan, (std::vector<std::string>{"tick"}));
    EXPECT_EQ(gCleanups, 0);
    // A repeating call stays queued and keeps its user data; only cancelling ends it and runs its
    // single cleanup.
    EXPECT_TRUE(calls->HasDelayedCall(PPtr<Object>(target), Record, nullptr, nullptr));
    calls->CancelCallDelayed2(PPtr<Object>(target), Record, nullptr);
    EXPECT_EQ(gCleanups, 1);
    EXPECT_FALSE(calls->HasDelayedCall(PPtr<Object>(target), Record, nullptr, nullptr));
}

// Records the call and, past a bound, cancels every call so that a walk that never ends fails instead.
void RecordBounded(Object* object, void* userData)
{
    // The bound of 100 entries turns a walk that never ends into a failed comparison.
    Record(object, userData);
    if (gRan.size() > 100)
        GetDelayedCallManager().CancelCallDelayed2(PPtr<Object>(object), RecordBounded, nullptr);
}

TEST_F(CallDelayedTest, RepeatsTooSmallToMoveTheTimeRunOncePerUpdate)
{
    // From 256 s on a float time does not change by 0.000012 s: the re-inserted copies stay due.
    time->SetTime(300.0);
    for (const char* name : {"a", "b"})
        CallDelayed(RecordBounded, PPtr<Object>(target), 0.01f, const_cast<char*>(name), 0.000012f, nullptr,
                    kRunDynamicFrameRate);
    NextFrame(0.05);
    calls->Update(kRunDynamicFrameRate);
    // Each call runs once per Update, even though its next repeat is already due again.
    EXPECT_EQ(gRan, (std::vector<std::string>{"a", "b"}));
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(gRan, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(calls->GetQueuedCallCount(), 2u);
}

// Queues itself again at once every time it runs, as a coroutine that yields null does.
void RequeueSelf(Object* object, void*)
{
    // Requeues itself with zero delay, so it is always due at the next Update.
    CallDelayed(RequeueSelf, PPtr<Object>(object), 0.0f, nullptr, 0.0f, nullptr, kRunDynamicFrameRate);
}

TEST_F(CallDelayedTest, ARepeatingCallRunsAsOftenBesideACallQueuedBehindTheWalk)
{
    // The call queued during the walk sorts before the repeating one: it is behind the cursor, so it
    // cannot make the walk meet the repeat's copy again.
    for (const double frameTime : {0.1, 0.033, 0.0165})
    {
        std::vector<size_t> runs;
        for (const bool beside : {false, true})
        {
            // TearDown and SetUp reset the fixture, so each run starts from time 0 with empty
            // records.
            TearDown();
            SetUp();
            if (beside)
                CallDelayed(RequeueSelf, PPtr<Object>(target), 0.0f, nullptr, 0.0f, nullptr, kRunDynamicFrameRate);
            Schedule("tick", 0.01f, kRunDynamicFrameRate, 0.01f);
            // Two Updates per frame: the second shows whether a call queued during the first walk
            // changes how often the repeat runs.
            for (int frame = 0; frame < 6; ++frame)
            {
                NextFrame(frameTime);
                calls->Update(kRunDynamicFrameRate);
                calls->Update(kRunDynamicFrameRate);
            }
            runs.push_back(gRan.size());
        }
        // The repeat must run the same number of times with or without the self-requeueing call.
        EXPECT_EQ(runs[1], runs[0]) << frameTime;
    }
}

TEST_F(CallDelayedTest, ATimeThatIsNotANumberHoldsUpNoOtherCall)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float delay;
        float repeatRate;
        const char* refusal; // the console line, or null when the call is queued
    };
    // A NaN delay is refused; a NaN rate (no script route gives one) makes a copy that sorts last.
    const Case cases[] = {
        {nan, 0.0f, "Delayed call on 'target' (NamedObject) refused: delay NaN is not a number"},
        {nan, 0.5f, "Delayed call on 'target' (NamedObject) refused: delay NaN is not a number"},
        {0.0f, nan, nullptr},
    };
    for (const double frameTime : {0.25, 0.033, 0.0165})
    {
        for (const Case& c : cases)
        {
            TearDown();
            SetUp();
            // The refusal message quotes the object's name.
            target->SetName("target");
            Schedule("queued before", 0.2f);
            const std::string output =
                CaptureStdout([&] { Schedule("odd", c.delay, kRunDynamicFrameRate, c.repeatRate, CountCleanup); });
            Schedule("coroutine", 0.0f);
            // The first Update runs only the zero-delay call; "queued after" is then scheduled at
            // time 0 with 0.1 s.
            calls->Update(kRunDynamicFrameRate);
            Schedule("queued after", 0.1f);
            // Plays about half a second, so both the 0.1 s and the 0.2 s calls fall due whatever
            // the frame length.
            for (double played = 0.0; played < 0.5; played += frameTime)
            {
                NextFrame(frameTime);
                calls->Update(kRunDynamicFrameRate);
            }
            if (c.refusal != nullptr)
            {
                EXPECT_NE(output.find(c.refusal), std::string::npos) << output;
                // "queued after" is due at 0.1 s, so it runs before "queued before" at 0.2 s, even
                // though it was scheduled later.
                EXPECT_EQ(gRan, (std::vector<std::string>{"coroutine", "queued after", "queued before"}))
                    << frameTime;
                EXPECT_EQ(gCleanups, 1);
            }
            else
            {
                EXPECT_EQ(output, "");
                // The NaN-rate call runs once on its delay of 0 and then must not delay the calls
                // behind it.
                EXPECT_EQ(gRan, (std::vector<std::string>{"odd", "coroutine", "queued after", "queued before"}))
                    << frameTime;
                EXPECT_EQ(gCleanups, 0);
            }
        }
    }
}

TEST_F(CallDelayedTest, CallsPassedOverKeepTheirPlace)
{
    Schedule("fixed", 0.0f, kRunFixedFrameRate);
    Schedule("dynamic", 0.0f);
    Schedule("next frame", 0.0f, kRunFixedFrameRate | kWaitForNextFrame);
    calls->Update(kRunDynamicFrameRate);
    // Only the dynamic call matches the mask; the two fixed-rate calls stay where they are in the
    // queue.
    EXPECT_EQ(gRan, (std::vector<std::string>{"dynamic"}));
    // Queued later with the same time: it runs after the calls the walks passed over.
    Schedule("later", 0.0f, kRunFixedFrameRate);
    calls->Update(kRunFixedFrameRate);
    calls->Update(kRunFixedFrameRate);
    NextFrame(0.0);
    calls->Update(kRunFixedFrameRate);
    // The first fixed Update runs "fixed" and "later"; "next frame" waits for a new frame, even
    // though NextFrame(0.0) adds no time.
    EXPECT_EQ(gRan, (std::vector<std::string>{"dynamic", "fixed", "later", "next frame"}));
}

TEST_F(CallDelayedTest, DelayedDestructionAfterTheDelay)
{
    time->Update();
    const int32_t id = target->GetInstanceID();
    DestroyObjectDelayed(target, 2.0f);
    // After 1/3 s of the 2 s delay, the object still exists.
    NextFrame(1.0 / 3.0);
    calls->Update(kRunDynamicFrameRate);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    for (int frame = 0; frame < 6; ++frame)
        NextFrame(1.0 / 3.0);
    // 7/3 s have passed, but a startup-frame Update does not run the destruction.
    calls->Update(kRunStartupFrame);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    calls->Update(kRunFixedFrameRate);
    // The fixed-rate Update destroys the object, so its ID no longer resolves.
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // This stops TearDown from destroying the object a second time.
    target = nullptr;
}
} // namespace
