#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
// A clock the test moves by hand, in nanoseconds.
int64_t gNow = 0;
int64_t ManualClock()
{
    return gNow;
}

void AdvanceSeconds(double seconds)
{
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
    EXPECT_EQ(CountFixedSteps(), 1);
    EXPECT_EQ(time->GetFrameCount(), 2);
}

TEST_F(TimeManagerTest, LaterFramesFollowTheClockWithinLimits)
{
    time->Update();
    time->Update();
    CountFixedSteps();
    const double start = time->GetCurTime();

    AdvanceSeconds(2.0); // a long frame is capped at a third of a second
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - start, 1.0 / 3.0, 1e-6);
    EXPECT_EQ(CountFixedSteps(), 16);

    AdvanceSeconds(0.05); // with scale 1 the clock runs locked to real time
    const double before = time->GetCurTime();
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.05, 1e-6);

    time->Update(); // no real time passed: the minimum step
    EXPECT_NEAR(time->GetDeltaTime(), 0.00001f, 1e-9);
}

TEST_F(TimeManagerTest, TimeScaleAndCaptureRate)
{
    time->Update();
    time->Update();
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
    time->SetCaptureFramerate(25);
    const double captured = time->GetCurTime();
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - captured, 0.04, 1e-7);

    const std::string refused = CaptureStdout([&] { time->SetTimeScale(150.0f); });
    EXPECT_EQ(refused, "Time.timeScale is out of range. Needs to be between 0.01 and 100. "
                       "(Filename: Runtime/Input/TimeManager Line: 280)\n");
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    time->SetTimeScale(0.001f);
    EXPECT_EQ(time->GetTimeScale(), 0.001f);
}

TEST_F(TimeManagerTest, FixedStepIsClampedAndLevelLoadOffset)
{
    time->SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.0001f);
    time->SetFixedDeltaTime(50.0f);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 10.0f);
    EXPECT_FLOAT_EQ(time->GetStoredFixedTimestep(), 0.02f);

    time->Update();
    time->Update();
    time->DidFinishLoadingLevel();
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
    AdvanceSeconds(0.1);
    time->Update();
    EXPECT_NEAR(time->GetTimeSinceLevelLoad(), 0.1, 1e-6);
}

TEST_F(TimeManagerTest, PlayerLoopSlotDrivesTheContextManager)
{
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
    TimeServices& services = *GetEngineServices().time;
    services.Update();
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_TRUE(services.StepFixedTime());
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
    EXPECT_FALSE(services.StepFixedTime());
}
} // namespace
