/*
 * Implements the application delegate around the engine's Tavik calls. Launching registers the
 * accelerometer, and each Repaint runs input and the player loop. The present callback times the
 * buffer swap. One file-level ShellState holds the accelerometer flag, the watchdog countdown and
 * a FrameProfiler, and ResetAppControllerState puts it back to its defaults. Repaint and
 * PresentContext_TavikCallback share the profiler: the callback stores the draw, flush and swap
 * deltas, and Repaint folds them with its own span into five ProfilerBlocks, printing a
 * min/max/avg report every kTicksPerReport samples.
 */
#include "Classes/AppController.h"

#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "PlatformDependent/Linux/SyntheticAccelerometer.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/EngineServices.h"

#include <cstdio>

namespace
{
// Samples per report: the blocks gather frameIds 0 to 29, and the report prints when frameId
// reaches 30, on the 31st Repaint and every 30th after that.
const int kTicksPerReport = 30;
// Repaints between forced accelerometer registrations while no sample has arrived; at
// ApplicationMain's 30 Hz tick that is three seconds.
const int kWatchdogInterval = 90;

struct FrameProfiler
{
    ProfilerBlock playerPB, rcPB, flushPB, swapPB, framePB;
    int64_t rcDelta = 0, flushDelta = 0, swapDelta = 0, frameDelta = 0;
    // Negative until the first present, which then records a frame delta of 0 rather than a
    // distance from the clock's origin.
    int64_t lastVBlankTime = -1;
    // Counts samples in the current report window; Repaint sets it back to 0 when it reaches
    // kTicksPerReport, and its parity picks the frames whose flush is timed.
    int frameId = 0;
    // Multiplier from clock ticks to the printed figures; it stays 0.0 when the timebase has a
    // zero denominator, and every printed time is then 0.
    double timeConversion = 0.0;
};

struct ShellState
{
    bool accelerometerIsActive = false;
    int frameCounter = 0;
    bool profilerInitialized = false;
    FrameProfiler profiler;
};

ShellState gShell;

bool ProfilerInit(FrameProfiler& profiler)
{
    const ClockTimebase timebase = PlatformClockTimebase();
    if (timebase.denominator == 0)
        return false;
    // Example: a timebase of 125/3 turns 3,000,000 ticks into 3,000,000 × 125e-6 / 3 = 125.0 as
    // printed.
    profiler.timeConversion = timebase.numerator * 1e-6 / timebase.denominator;
    return true;
}

void PrintBlock(const char* format, const ProfilerBlock& block, int divisor, double conversion)
{
    // Kept in 64 bits: a 32-bit average turns negative past about two seconds of ticks.
    const int64_t average = block.sum / divisor;
    std::printf(format, static_cast<double>(block.minimum) * conversion, static_cast<double>(block.maximum) * conversion,
                static_cast<double>(average) * conversion);
}

void PrintProfilerReport(const FrameProfiler& p)
{
    std::puts("iPhone internal renderer profiler stats:");
    PrintBlock("plr> min: %f   max: %f   avg: %f\n", p.playerPB, kTicksPerReport, p.timeConversion);
    PrintBlock("drw> min: %f   max: %f   avg: %f\n", p.rcPB, kTicksPerReport, p.timeConversion);
    // Flush is timed only on odd frameIds and recorded as 0 on even ones, so the sum holds 15
    // timed samples out of 30 and is divided by 15; the minimum still takes the zeros into
    // account.
    PrintBlock("fls> min: %f   max: %f   avg: %f\n", p.flushPB, kTicksPerReport / 2, p.timeConversion);
    PrintBlock("swp> min: %f   max: %f   avg: %f\n", p.swapPB, kTicksPerReport, p.timeConversion);
    PrintBlock("frm> min: %f   max: %f   avg: %f\n", p.framePB, kTicksPerReport, p.timeConversion);
    // Also reports the script host's garbage-collector used and heap sizes, narrowed to int for
    // %d.
    ScriptHostServices& scriptHost = *GetEngineServices().scriptHost;
    std::printf("mono> used: %d heap: %d\n", static_cast<int>(scriptHost.GetGCUsedSize()),
                static_cast<int>(scriptHost.GetGCHeapSize()));
    std::puts("----------------------------------------");
    std::fflush(stdout);
}

void OnAccelerometerSample(const AccelerometerSample& sample)
{
    // Unpacks the sample into accelerometerDidAccelerate, so a delivered sample also marks the
    // accelerometer active for Repaint's watchdog.
    accelerometerDidAccelerate(sample.x, sample.y, sample.z, sample.timestamp);
}
} // namespace

void ProfilerBlock_Update(ProfilerBlock& block, int64_t value, bool reset)
{
    if (reset)
    {
        // The first value of a window seeds all three fields, so nothing from the previous window
        // carries into its min, max or sum.
        block.maximum = block.minimum = block.sum = value;
        return;
    }
    block.maximum = value > block.maximum ? value : block.maximum;
    block.minimum = value < block.minimum ? value : block.minimum;
    block.sum += value;
}

void ResetAppControllerState()
{
    // Replacing the whole struct also clears profilerInitialized, so the next Repaint reads the
    // timebase again. It also zeroes frameCounter, so the watchdog can register on that very
    // Repaint.
    gShell = ShellState{};
}

void applicationDidFinishLaunching(const char* bundlePath)
{
    std::puts("-> applicationDidFinishLaunching()");
    std::fflush(stdout);
    TavikInitApplication(bundlePath);
    // Registered only after TavikInitApplication has been given the bundle path.
    registerAccelerometer();
}

void registerAccelerometer()
{
    // Called at launch and again by Repaint's watchdog. Each call clears the delegate, sets a 1/60
    // s interval, then installs OnAccelerometerSample.
    SetAccelerometerDelegate(nullptr);
    SetAccelerometerUpdateInterval(1.0 / 60.0);
    SetAccelerometerDelegate(OnAccelerometerSample);
}

void accelerometerDidAccelerate(float x, float y, float z, double timestamp)
{
    TavikDidAccelerate(x, y, z, timestamp);
    // Once set, the flag stays set until ResetAppControllerState; after that, only a cleared
    // delegate restarts the watchdog.
    gShell.accelerometerIsActive = true;
}

void PresentContext_TavikCallback(long long drawTime)
{
    FrameProfiler& p = gShell.profiler;
    p.rcDelta = drawTime;
    // Odd frameIds only; even ones record a zero flush, which the halved divisor in
    // PrintProfilerReport accounts for.
    if (p.frameId % 2 == 1)
    {
        const int64_t flushStart = PlatformClockNow();
        p.flushDelta = PlatformClockNow() - flushStart;
    }
    else
        p.flushDelta = 0;

    const int64_t t0 = PlatformClockNow();
    PresentSurface(&GetShellSurface());
    const int64_t t1 = PlatformClockNow();
    // On the first present the time counts as its own previous one, giving frameDelta 0.
    if (p.lastVBlankTime < 0)
        p.lastVBlankTime = t1;
    // Time between successive presents: presents at 100 and 133 ticks give 33. swapDelta covers
    // the present call alone.
    p.frameDelta = t1 - p.lastVBlankTime;
    p.lastVBlankTime = t1;
    p.swapDelta = t1 - t0;
}

void Repaint()
{
    FrameProfiler& p = gShell.profiler;
    // Reads the timebase lazily on the first Repaint; the flag is set even when ProfilerInit finds
    // a zero denominator, leaving the conversion at 0.
    if (!gShell.profilerInitialized)
    {
        ProfilerInit(p);
        gShell.profilerInitialized = true;
    }

    const int64_t t0 = PlatformClockNow();
    TavikInputProcess();
    TavikPlayerLoop();
    const int64_t t1 = PlatformClockNow();

    // Runs while no sample has arrived or the delegate was cleared. frameCounter starts at 0, so
    // the first such Repaint registers at once and sets 90, counting 89, 88 … 0. The Repaint after
    // that registers again, once every 90 Repaints.
    if (!gShell.accelerometerIsActive || GetAccelerometerDelegate() == nullptr)
    {
        if (gShell.frameCounter <= 0)
        {
            std::puts("-> force accelerometer registration");
            std::fflush(stdout);
            registerAccelerometer();
            gShell.frameCounter = kWatchdogInterval;
        }
        --gShell.frameCounter;
    }

    // The parts subtracted all lie inside this tick's span: the draw time is this frame's (the one the
    // present reported belongs to the frame before, whose span is over).
    const int64_t drawTime = GetEngineServices().graphics->GetFrameDrawTime();
    // Player time is the input and player-loop span less the swap, flush and draw times, e.g. 20 −
    // 5 − 0 − 8 = 7 ticks.
    const int64_t playerTime = (t1 - t0) - p.swapDelta - p.flushDelta - drawTime;
    if (p.frameId == kTicksPerReport)
    {
        p.frameId = 0;
        PrintProfilerReport(p);
    }
    // frameId 0 starts a window, on the first Repaint and right after each report, so every block
    // is reseeded from this sample.
    const bool reset = p.frameId == 0;
    ProfilerBlock_Update(p.framePB, p.frameDelta, reset);
    ProfilerBlock_Update(p.swapPB, p.swapDelta, reset);
    ProfilerBlock_Update(p.flushPB, p.flushDelta, reset);
    ProfilerBlock_Update(p.playerPB, playerTime, reset);
    ProfilerBlock_Update(p.rcPB, p.rcDelta, reset);
    ++p.frameId;
}

void applicationDidReceiveMemoryWarning()
{
    // Only logs; nothing is released here.
    std::puts("WARNING -> applicationDidReceiveMemoryWarning()");
    std::fflush(stdout);
}

void AppControllerDealloc()
{
    // The classes let go of what they opened at start-up (the audio device among them).
    Object::CallCleanupClass();
    ReleaseShellWindow();
}
