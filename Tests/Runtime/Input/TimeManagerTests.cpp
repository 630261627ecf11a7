/*
 * Tests the time manager against a clock the test moves by hand. SetUp installs ManualClock as the
 * clock source, creates and awakes a TimeManager and resets it; TearDown destroys it and goes back
 * to the monotonic clock. In each test, Update moves frame time on, and StepFixedTime returns true
 * once for each fixed step still owed up to that frame time. The tests pin down the first two
 * frames after a reset, the cap on long frames, the minimum frame step, time scale and capture
 * rate, and the clamping of the fixed step and scale. They also cover damaged serialized values
 * and the engine services slot that forwards to the context's manager.
 */
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// A clock the test moves by hand, in nanoseconds.
int64_t gNow = 0;
// Clock source that returns gNow, so time moves only when a test calls AdvanceSeconds.
int64_t ManualClock()
{
    return gNow;
}

void AdvanceSeconds(double seconds)
{
    // Truncates to whole nanoseconds; for example, 0.05 s adds 50,000,000.
    gNow += static_cast<int64_t>(seconds * 1e9);
}

class TimeManagerTest : public testing::Test
{
protected:
    TimeManager* time = nullptr;

    void SetUp() override
    {
        EnsureClassesRegistered();
        gNow = 1000000000;
        SetClockSource(ManualClock);
        time = new TimeManager(kCreateObjectDefault);
        time->AwakeFromLoad(kDefaultAwakeFromLoad);
        time->ResetTime();
    }
    void TearDown() override
    {
        DestroyObject(time);
        UseMonotonicClock();
    }

    // Drains every fixed step owed at the current frame time and returns how many ran. It relies
    // on StepFixedTime eventually returning false.
    int CountFixedSteps()
    {
        int steps = 0;
        while (time->StepFixedTime())
            ++steps;
        return steps;
    }
};

TEST_F(TimeManagerTest, FirstFramesAfterReset)
{
    // The first frame after a reset sits at time 0. Its delta is the default fixed step of 0.02
    // rather than a clock reading.
    time->Update();
    EXPECT_EQ(time->GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.02f);

    // One forced fixed step at fixed time 0, then none until the frame clock reaches 0.02.
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_TRUE(time->IsUsingFixedTimeStep());
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());

    AdvanceSeconds(1.0);
    time->Update(); // the second frame moves by the nominal step, whatever the clock says
    EXPECT_DOUBLE_EQ(time->GetCurTime(), 0.02f);
    // Fixed time moves from 0 to 0.02 to catch up with frame time 0.02, which takes exactly one
    // step.
    EXPECT_EQ(CountFixedSteps(), 1);
    EXPECT_EQ(time->GetFrameCount(), 2);
}

TEST_F(TimeManagerTest, LaterFramesFollowTheClockWithinLimits)
{
    time->Update();
    time->Update();
    CountFixedSteps();
    const double start = time->GetCurTime();

    // The 2 s gap is cut to 1/3 s. At 0.02 per fixed step that holds 16.67 steps, so 16 run and
    // the remainder waits for the next frame.
    AdvanceSeconds(2.0); // a long frame is capped at a third of a second
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - start, 1.0 / 3.0, 1e-6);
    EXPECT_EQ(CountFixedSteps(), 16);

    AdvanceSeconds(0.05); // with scale 1 the clock runs locked to real time
    const double before = time->GetCurTime();
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.05, 1e-6);

    time->Update(); // no real time passed: the minimum step
    // When the clock has not moved, the frame still advances by 0.00001 rather than zero.
    EXPECT_NEAR(time->GetDeltaTime(), 0.00001f, 1e-9);
}

TEST_F(TimeManagerTest, TimeScaleAndCaptureRate)
{
    time->Update();
    time->Update();
    // A scale of 0 freezes frame time. The delta is 0, the inverse delta reads 1 rather than
    // infinity, and no fixed steps are owed.
    time->SetTimeScale(0.0f);
    CountFixedSteps();
    const double frozen = time->GetCurTime();
    AdvanceSeconds(0.1);
    time->Update();
    EXPECT_EQ(time->GetCurTime(), frozen);
    EXPECT_EQ(time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
    EXPECT_EQ(CountFixedSteps(), 0);

    time->SetTimeScale(1.0f);
    // With a capture rate of 25 a frame advances exactly 1/25 = 0.04, even though the clock has
    // not moved since the last Update and would otherwise give the 0.00001 minimum.
    time->SetCaptureFramerate(25);
    const double captured = time->GetCurTime();
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - captured, 0.04, 1e-7);

    // The expected text includes the logging call's source line, so this string must change if
    // that call moves. 150 is refused and the scale stays at 1, yet 0.001 is accepted despite the
    // lower bound of 0.01 named in the message.
    const std::string refused = CaptureStdout([&] { time->SetTimeScale(150.0f); });
    EXPECT_EQ(refused, "Time.timeScale is out of range. Needs to be between 0.01 and 100. "
                       "(Filename: Runtime/Input/TimeManager Line: 280)\n");
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    time->SetTimeScale(0.001f);
    EXPECT_EQ(time->GetTimeScale(), 0.001f);
}

TEST_F(TimeManagerTest, FixedStepIsClampedAndLevelLoadOffset)
{
    // SetFixedDeltaTime clamps into 0.0001 through 10. The stored timestep read by
    // GetStoredFixedTimestep keeps its 0.02.
    time->SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.0001f);
    time->SetFixedDeltaTime(50.0f);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 10.0f);
    EXPECT_FLOAT_EQ(time->GetStoredFixedTimestep(), 0.02f);

    time->Update();
    time->Update();
    // Level-load time counts from this call, so it reads 0 now and 0.1 after 0.1 s of clock.
    time->DidFinishLoadingLevel();
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    AdvanceSeconds(0.1);
    time->Update();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.1, 1e-6);
}

// The two serialized floats are the last eight bytes of the stream: the fixed step, then the scale.
TimeManager* LoadTimeManager(TimeManager& source, float fixedStep, float timeScale)
{
    // Serializes the fixture's manager and then overwrites its last eight bytes with the damaged
    // values.
    std::vector<uint8_t> bytes = WriteStream(source);
    std::memcpy(bytes.data() + bytes.size() - 8, &fixedStep, 4);
    std::memcpy(bytes.data() + bytes.size() - 4, &timeScale, 4);
    TimeManager* loaded = new TimeManager(kCreateObjectDefault);
    ReadStream<false>(bytes, *loaded);
    // Awakes with kDidLoadFromDisk so the loaded values go through the load path, where the scale
    // is checked as the refusal messages show.
    loaded->AwakeFromLoad(kDidLoadFromDisk);
    // Reset so the first Update starts from time 0, as in SetUp.
    loaded->ResetTime();
    return loaded;
}

TEST_F(TimeManagerTest, DamagedStoredValuesCannotStallTheFixedLoop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float fixedStep;
        float timeScale;
        bool refusedScale;
    };
    // Scales of 1e9, infinity and NaN are refused with the out-of-range message. A NaN step and a
    // zero step are replaced without that message, and 99 is the largest scale tried that is kept.
    const Case cases[] = {
        {"huge scale", 0.02f, 1e9f, true},
        {"infinite scale", 0.02f, infinity, true},
        {"NaN scale", 0.02f, nan, true},
        {"NaN step", nan, 1.0f, false},
        {"largest accepted scale, smallest step", 0.0f, 99.0f, false},
    };
    for (const Case& c : cases)
    {
        TimeManager* loaded = nullptr;
        const std::string output = CaptureStdout([&] { loaded = LoadTimeManager(*time, c.fixedStep, c.timeScale); });
        EXPECT_EQ(output.find("Time.timeScale is out of range.") != std::string::npos, c.refusedScale) << c.name;
        EXPECT_TRUE(std::isfinite(loaded->GetTimeScale()) && loaded->GetTimeScale() < 100.0f) << c.name;
        EXPECT_TRUE(std::isfinite(loaded->GetFixedDeltaTime()) && loaded->GetFixedDeltaTime() > 0.0f) << c.name;
        for (int frame = 0; frame < 4; ++frame)
        {
            AdvanceSeconds(1.0);
            loaded->Update();
            int steps = 0;
            // The 100000 cap makes a stepping loop that never ends show up as a count instead of
            // hanging the test.
            while (loaded->StepFixedTime() && steps <= 100000)
                ++steps;
            // 3335 is just above the 3333 steps that a third of a second holds at the smallest
            // fixed step of 0.0001.
            EXPECT_LE(steps, 3335) << c.name << ", frame " << frame;
        }
        // Time moves on after the capped frames; the dropped steps are not owed to the next frame.
        EXPECT_TRUE(std::isfinite(loaded->GetCurTime())) << c.name;
        EXPECT_LE(loaded->GetCurTime() - loaded->GetFixedTime(), loaded->GetFixedDeltaTime()) << c.name;
        DestroyObject(loaded);
    }
}

// Neither NaN nor infinity is taken as a scale, and a NaN fixed step leaves the previous 0.02 in
// place.
TEST_F(TimeManagerTest, SetterRefusesTimeScalesThatAreNotNumbers)
{
    for (const float scale : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        const std::string refused = CaptureStdout([&] { time->SetTimeScale(scale); });
        EXPECT_NE(refused.find("Time.timeScale is out of range."), std::string::npos);
        EXPECT_EQ(time->GetTimeScale(), 1.0f);
    }
    time->SetFixedDeltaTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTest, PlayerLoopSlotDrivesTheContextManager)
{
    // The engine services' time slot forwards Update and StepFixedTime to whichever manager the
    // context holds. With the slot empty, StepFixedTime returns false.
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
    TimeServices& services = *GetEngineServices().time;
    services.Update();
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_TRUE(services.StepFixedTime());
    // Cleared before TearDown destroys the manager, so the context does not keep a pointer to a
    // destroyed object.
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
    EXPECT_FALSE(services.StepFixedTime());
}
} // namespace
