/*
 * Drives Repaint, the per-tick player loop, against a fake clock that advances on every reading, a
 * null GL device and captured standard output, then reads each tick's profiler report and
 * accelerometer watchdog lines. Time moves only when code reads the clock, so every measured span
 * is a count of readings and the expected numbers are exact. The ProfilerBlock test checks the
 * reset-or-accumulate update on its own.
 */
#include "Classes/AppController.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "PlatformDependent/Linux/SyntheticAccelerometer.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every clock reading moves the fake clock on by one microsecond.
int64_t gFakeNow = 0;
int64_t StepByMicrosecond()
{
    gFakeNow += 1000;
    return gFakeNow;
}

class RepaintTest : public testing::Test
{
protected:
    ScopedEngineServices services;

    // Each test starts from fresh engine, loop and controller state, so tick counts, and the
    // report on tick 31, run from the test's first Repaint.
    void SetUp() override
    {
        gFakeNow = 0;
        SetClockSource(StepByMicrosecond);
        ResetEngineServicesToStartUp();
        ResetPlayerLoopState();
        ResetAppControllerState();
        SetAccelerometerDelegate(nullptr);
        // The player loop presents through the device; this one draws nowhere.
        SetGLFunctions(&GetNullGLFunctions());
        device = std::make_unique<GfxDevice>();
        SetGfxDevice(device.get());
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the device is unregistered before it is destroyed, and
        // the real clock is put back so later tests do not read the fake one.
        SetGfxDevice(nullptr);
        device.reset();
        SetGLFunctions(nullptr);
        SetAccelerometerDelegate(nullptr);
        UseMonotonicClock();
    }

    std::unique_ptr<GfxDevice> device;

    // The output of each tick, index 0 for tick 1.
    std::vector<std::string> RunTicks(int count)
    {
        std::vector<std::string> outputs;
        for (int tick = 0; tick < count; ++tick)
            outputs.push_back(CaptureStdout([] { Repaint(); }));
        return outputs;
    }
};

const char* const kReportTitle = "iPhone internal renderer profiler stats:\n";
const char* const kWatchdogLine = "-> force accelerometer registration\n";

TEST_F(RepaintTest, ProfilerReportsOnTick31AndEvery30After)
{
    AccelerometerSample sample{0, 0, 0, 0};
    accelerometerDidAccelerate(sample.x, sample.y, sample.z, sample.timestamp);
    const std::vector<std::string> outputs = RunTicks(91);
    for (int tick = 1; tick <= 91; ++tick)
    {
        // The first report comes 30 ticks after the first tick, and then one comes every 30 ticks.
        const bool reported = outputs[tick - 1].find(kReportTitle) != std::string::npos;
        EXPECT_EQ(reported, tick == 31 || tick == 61 || tick == 91) << "tick " << tick;
    }

    // Presentation measures a flush span of one clock step on odd frames only; its average is taken
    // over the 15 frames that measure it.
    const std::string& report = outputs[60];
    // Spans print in milliseconds, so one 1000-unit clock step shows as 0.001.
    EXPECT_NE(report.find("fls> min: 0.000000   max: 0.001000   avg: 0.001000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("drw> min: 0.000000   max: 0.000000   avg: 0.000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("mono> used: 0 heap: 0\n----------------------------------------\n"), std::string::npos);
}

TEST_F(RepaintTest, PlayerTimeIsNeverNegative)
{
    // Each frame's draws take longer than the whole of the next tick.
    std::string report;
    for (int tick = 1; tick <= 31; ++tick)
    {
        report = CaptureStdout([] { Repaint(); });
        // The draw call is recorded between ticks, so one of the 30 reported frames has none: 29
        // frames of 50 ms and one of 0 give 1450 / 30 = 48.333333.
        device->GetStats().AddDrawCall(2, 4, 50000000);
    }
    const std::string::size_type player = report.find("plr> min: ");
    ASSERT_NE(player, std::string::npos) << report;
    double minimum = -1.0, maximum = 0.0, average = 0.0;
    ASSERT_EQ(std::sscanf(report.c_str() + player, "plr> min: %lf   max: %lf   avg: %lf", &minimum, &maximum, &average), 3);
    EXPECT_GE(minimum, 0.0) << report;
    EXPECT_NE(report.find("drw> min: 0.000000   max: 50.000000   avg: 48.333333\n"), std::string::npos) << report;
}

int64_t StepByThreeSeconds()
{
    // Each reading adds 3,000,000,000, which is past the 2,147,483,647 a signed 32-bit integer
    // holds, so a single step already overflows it.
    gFakeNow += 3000000000;
    return gFakeNow;
}

TEST_F(RepaintTest, AveragesOfLongFramesKeepTheirSize)
{
    SetClockSource(StepByThreeSeconds);
    // Index 30 is tick 31, the first report.
    const std::string report = RunTicks(31)[30];
    const std::string::size_type frame = report.find("frm> min: ");
    ASSERT_NE(frame, std::string::npos) << report;
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    ASSERT_EQ(std::sscanf(report.c_str() + frame, "frm> min: %lf   max: %lf   avg: %lf", &minimum, &maximum, &average), 3);
    // Every frame after the first spans several clock readings of 3 s each: the average is past the
    // 2147 ms that a 32-bit count of nanoseconds holds.
    EXPECT_LE(average, maximum) << report;
    EXPECT_GT(average, 2147.483648) << report;
}

TEST_F(RepaintTest, WatchdogRegistersAgainEvery90TicksWithoutSamples)
{
    const std::vector<std::string> outputs = RunTicks(181);
    for (int tick = 1; tick <= 181; ++tick)
    {
        const bool forced = outputs[tick - 1].find(kWatchdogLine) != std::string::npos;
        // Without samples the watchdog fires on the first tick and then every 90 ticks.
        EXPECT_EQ(forced, tick == 1 || tick == 91 || tick == 181) << "tick " << tick;
    }
}

TEST_F(RepaintTest, SamplesSilenceTheWatchdog)
{
    registerAccelerometer();
    std::vector<std::string> outputs;
    for (int tick = 0; tick < 100; ++tick)
    {
        // Samples due up to a second ahead are delivered before each tick, so all 100 ticks,
        // including those past the 91st, have fresh data.
        DeliverDueAccelerometerSamples(PlatformSecondsSinceStart() + 1.0);
        outputs.push_back(CaptureStdout([] { Repaint(); }));
    }
    for (const std::string& output : outputs)
        EXPECT_EQ(output.find(kWatchdogLine), std::string::npos);
}

TEST(ProfilerBlock, ResetThenMinMaxSum)
{
    ProfilerBlock block;
    // A true flag starts over from the value and false folds it in: 7 gives min, max and sum of 7,
    // then -3 and 10 make min -3, max 10 and sum 14.
    ProfilerBlock_Update(block, 7, true);
    ProfilerBlock_Update(block, -3, false);
    ProfilerBlock_Update(block, 10, false);
    EXPECT_EQ(block.minimum, -3);
    EXPECT_EQ(block.maximum, 10);
    EXPECT_EQ(block.sum, 14);
    ProfilerBlock_Update(block, 2, true);
    EXPECT_EQ(block.minimum, 2);
    EXPECT_EQ(block.maximum, 2);
    EXPECT_EQ(block.sum, 2);
}
} // namespace
