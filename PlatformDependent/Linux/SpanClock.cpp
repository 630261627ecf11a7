#include "PlatformDependent/Linux/SpanClock.h"

#include "PlatformDependent/Linux/PlatformClock.h"

#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
// The counter's rate is taken from two readings of counter and clock at least this far apart.
constexpr int64_t kMeasuredNanoseconds = 10000000;
// A counter reading on each side of a clock reading: the pair counts when they lie this close (about a
// microsecond), not when the thread was interrupted between them.
constexpr uint64_t kPairTicks = 4000;

#if defined(__x86_64__) || defined(__i386__)
// The invariant time-stamp counter: one rate whatever the processor's power state.
bool HasSteadyCounter()
{
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid_max(0x80000000, nullptr) < 0x80000007)
        return false;
    __cpuid(0x80000007, a, b, c, d);
    return (d & (1u << 8)) != 0;
}
#else
bool HasSteadyCounter()
{
    return false;
}
#endif

// The first pair of the measurement; the thread holding the mutex takes the readings.
struct Measurement
{
    std::mutex mutex;
    bool started = false;
    int64_t clock = 0;
    uint64_t ticks = 0;
};
Measurement gMeasurement;

// A clock reading that moves the measurement of the counter's rate on.
SpanReading MeasureCounter()
{
    const uint64_t before = ReadSpanCounter();
    const int64_t clock = PlatformMonotonicNow();
    const uint64_t after = ReadSpanCounter();
    const uint64_t ticks = before + (after - before) / 2;
    std::unique_lock<std::mutex> lock(gMeasurement.mutex, std::try_to_lock);
    if (!lock.owns_lock() || after - before > kPairTicks)
        return SpanReading{clock, false};
    if (!gMeasurement.started)
    {
        if (!HasSteadyCounter())
            gSpanNanosecondsPerTick = -1;
        gMeasurement.started = true;
        gMeasurement.clock = clock;
        gMeasurement.ticks = ticks;
    }
    else if (clock - gMeasurement.clock >= kMeasuredNanoseconds && ticks > gMeasurement.ticks)
        gSpanNanosecondsPerTick = static_cast<double>(clock - gMeasurement.clock) /
                              static_cast<double>(ticks - gMeasurement.ticks);
    return SpanReading{clock, false};
}
} // namespace

std::atomic<double> gSpanNanosecondsPerTick{0};

SpanReading ReadUncountedSpanClock()
{
    if (!IsClockMonotonic())
        return SpanReading{PlatformClockNow(), false};
    const double nanosecondsPerTick = gSpanNanosecondsPerTick.load(std::memory_order_relaxed);
    if (nanosecondsPerTick > 0)
        return SpanReading{static_cast<int64_t>(ReadSpanCounter()), true};
    if (nanosecondsPerTick < 0)
        return SpanReading{PlatformMonotonicNow(), false};
    return MeasureCounter();
}

namespace
{
// A counted reading as the monotonic clock's nanoseconds, through the pair the rate was measured from
// (fixed once the rate is known, which any counted reading implies).
int64_t CountedToClock(uint64_t ticks)
{
    const double nanosecondsPerTick = gSpanNanosecondsPerTick.load(std::memory_order_acquire);
    const double sinceMeasured = static_cast<double>(static_cast<int64_t>(ticks - gMeasurement.ticks));
    return gMeasurement.clock + static_cast<int64_t>(sinceMeasured * nanosecondsPerTick);
}
} // namespace

uint64_t UncountedSpanNanoseconds(const SpanReading& start, const SpanReading& end)
{
    int64_t startValue = start.value;
    int64_t endValue = end.value;
    // A span across the measurement of the rate: the clock reading's side is monotonic time too,
    // unless the clock source changed in between.
    if (start.counted != end.counted)
    {
        if (!IsClockMonotonic())
            return 0;
        if (start.counted)
            startValue = CountedToClock(static_cast<uint64_t>(start.value));
        else
            endValue = CountedToClock(static_cast<uint64_t>(end.value));
    }
    return endValue > startValue ? static_cast<uint64_t>(endValue - startValue) : 0;
}
