#pragma once

#include "PlatformDependent/Linux/PlatformClock.h"

#include <atomic>
#include <cstdint>

// Short spans of the platform clock, such as one draw call's for the draw statistics, at less cost than
// two PlatformClockNow readings. With the monotonic clock and a processor time-stamp counter that runs at
// one rate, a reading is a count of that counter once its rate against the clock has been measured (over
// the first 10 ms of readings); until then, and with any other clock source (a fixed or test clock), it is
// the PlatformClockNow reading itself, so spans read exactly as two clock readings would.
struct SpanReading
{
    int64_t value = 0;
    bool counted = false; // a counter value, not clock ticks
};

// Nanoseconds per counter tick: 0 while unmeasured, -1 when the counter cannot be used. Every draw call
// takes two readings, so the counted path below is read inline; SpanClock.cpp measures the rate.
extern std::atomic<double> gSpanNanosecondsPerTick;

inline uint64_t ReadSpanCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_rdtsc();
#else
    return 0;
#endif
}

// Off the counted path: the clock's own reading, which also moves the measurement of the counter's rate on;
// and the span of two readings that are not both counted.
SpanReading ReadUncountedSpanClock();
uint64_t UncountedSpanNanoseconds(const SpanReading& start, const SpanReading& end);

inline SpanReading ReadSpanClock()
{
    if (IsClockMonotonic() && gSpanNanosecondsPerTick.load(std::memory_order_relaxed) > 0)
        return SpanReading{static_cast<int64_t>(ReadSpanCounter()), true};
    return ReadUncountedSpanClock();
}

// The nanoseconds from start to end; 0 for an end before the start. A span across the measurement of the
// counter's rate (a clock reading, then a counted one) is taken in clock time.
inline uint64_t SpanNanoseconds(const SpanReading& start, const SpanReading& end)
{
    if (!start.counted || !end.counted)
        return UncountedSpanNanoseconds(start, end);
    if (end.value <= start.value)
        return 0;
    const double nanoseconds = static_cast<double>(end.value - start.value) *
                               gSpanNanosecondsPerTick.load(std::memory_order_relaxed);
    return static_cast<uint64_t>(nanoseconds + 0.5);
}
