/*
 * Fuzzes the delayed-call manager with a manual clock. Random steps queue calls with odd delays
 * and repeat rates, run update passes in either frame mode, advance the clock and the time
 * manager, or cancel the target's calls. Every 25 steps a zero-delay call is queued, and one
 * dynamic-frame pass must run it exactly once, so no odd entry ahead of it may block it. The
 * managers go into the global manager context before any step and are removed before they are
 * destroyed. At the end the clock source goes back to the monotonic clock.
 */
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Tests/Runtime/Mono/Fuzz/OddFloats.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>

namespace
{
// Time reported by the clock source. Only the clock-advancing step changes it, so time stands
// still during every other step.
int64_t gNow = 0;
int64_t ManualClock()
{
    return gNow;
}

// Runs of CountDueCall, compared before and after each check pass.
int gDueCallRuns = 0;

void Ignore(Object*, void*)
{
}

void CountDueCall(Object*, void*)
{
    ++gDueCallRuns;
}

// The values that compare oddly, or random bit patterns.
float OddFloat(std::mt19937& random)
{
    const float kEdges[] = {0.0f,
                            -0.0f,
                            -1.0f,
                            0.5f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    return EdgeOrRandomBits(random, kEdges);
}

// A repeat rate: none, an odd one, or one of a few sane ones (a tiny rate over a long stretch of time
// would repeat millions of times in one pass).
float RepeatRate(std::mt19937& random)
{
    switch (random() % 3)
    {
    case 0:
        return 0.0f;
    case 1:
    {
        const float rate = OddFloat(random);
        // Positive rates below 0.01 become 0 (no repeat). NaN fails both comparisons and is kept,
        // as are zero, negatives, infinities and large values.
        return rate > 0.0f && rate < 0.01f ? 0.0f : rate;
    }
    default:
        // 1 to 50 hundredths, so 0.01 up to 0.50.
        return 0.01f * static_cast<float>(1 + random() % 50);
    }
}

// Calls queued with any delay and repeat rate (NaN and infinities among them), passes, cancellations and
// frames in random order: a call due at once still runs in the next pass, every time.
TEST(DelayedCallFuzz, OddDelaysAndRatesNeverHoldUpACallThatIsDue)
{
    EnsureClassesRegistered();
    SetClockSource(ManualClock);
    auto* time = new TimeManager(kCreateObjectDefault);
    auto* calls = new DelayedCallManager(kCreateObjectDefault);
    auto* target = new NamedObject(kCreateObjectDefault);
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
    time->Update();

    std::mt19937 random(20261215);
    const int modes[] = {kRunDynamicFrameRate, kRunFixedFrameRate, kRunDynamicFrameRate | kWaitForNextFrame,
                         kRunFixedFrameRate | kRunDynamicFrameRate};
    for (int step = 0; step < 3000; ++step)
    {
        switch (random() % 6)
        {
        case 0:
        case 1:
        case 2:
        {
            const float delay = OddFloat(random);
            const float rate = RepeatRate(random);
            const int mode = modes[random() % std::size(modes)];
            // CaptureStdout swallows whatever queueing prints for these odd arguments.
            CaptureStdout([&] { CallDelayed(Ignore, target, delay, nullptr, rate, nullptr, mode); });
            break;
        }
        case 3:
            calls->Update(random() % 2 == 0 ? kRunDynamicFrameRate : kRunFixedFrameRate);
            break;
        case 4:
            gNow += static_cast<int64_t>(random() % 50) * 1000000;
            time->Update();
            break;
        default:
            // Only one in eight of these steps cancels, so the queue keeps growing between
            // cancellations.
            if (random() % 8 == 0)
                calls->CancelCallDelayed(PPtr<Object>(target), Ignore, nullptr, nullptr);
            break;
        }
        if (step % 25 == 0)
        {
            const int before = gDueCallRuns;
            // Zero delay and no repeat make the call due at once, so the very next pass must run
            // it, however many odd entries are queued.
            CallDelayed(CountDueCall, target, 0.0f, nullptr, 0.0f, nullptr, kRunDynamicFrameRate);
            calls->Update(kRunDynamicFrameRate);
            ASSERT_EQ(gDueCallRuns, before + 1) << "step " << step;
        }
    }

    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
    DestroyObject(target);
    DestroyObject(calls);
    DestroyObject(time);
    UseMonotonicClock();
}
} // namespace
