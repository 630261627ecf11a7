#include "PlatformDependent/Linux/SpanClock.h"

#include "PlatformDependent/Linux/PlatformClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace
{
int64_t gTestNow = 0;
int64_t StepByMicrosecond()
{
    gTestNow += 1000;
    return gTestNow;
}

int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// With a fixed or a test clock a span is two readings of that clock.
TEST(SpanClock, FixedAndTestClocksGiveTheirOwnSpans)
{
    UseFixedClock(0.02);
    SpanReading start = ReadSpanClock();
    EXPECT_EQ(SpanNanoseconds(start, ReadSpanClock()), 0u);
    start = ReadSpanClock();
    AdvanceFixedClock();
    EXPECT_EQ(SpanNanoseconds(start, ReadSpanClock()), 20000000u);

    gTestNow = 0;
    SetClockSource(StepByMicrosecond);
    start = ReadSpanClock();
    EXPECT_EQ(SpanNanoseconds(start, ReadSpanClock()), 1000u);
    UseMonotonicClock();
}

// With the monotonic clock a span lies within two clock readings taken around it, before and after the
// counter's rate is measured (readings over 10 ms).
TEST(SpanClock, MonotonicSpansLieWithinTheClocksReadings)
{
    UseMonotonicClock();
    for (int round = 0; round < 40; ++round)
    {
        const int64_t outerStart = MonotonicNanoseconds();
        const SpanReading start = ReadSpanClock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const SpanReading end = ReadSpanClock();
        const int64_t outerEnd = MonotonicNanoseconds();
        const uint64_t span = SpanNanoseconds(start, end);
        // The counter's rate is known to about a part in 10,000: a part in 1,000 and a microsecond cover it.
        EXPECT_GE(static_cast<double>(span), 1e6 * 0.999) << "round " << round;
        EXPECT_LE(static_cast<double>(span), static_cast<double>(outerEnd - outerStart) * 1.001 + 1000.0)
            << "round " << round;
    }
}
// A span that starts while the counter's rate is still being measured and ends on a counted reading.
TEST(SpanClock, SpansAcrossTheRateMeasurementLieWithinTheClocksReadings)
{
    UseMonotonicClock();
    const int64_t outerStart = MonotonicNanoseconds();
    const SpanReading start = ReadSpanClock();
    if (start.counted)
        GTEST_SKIP() << "the counter's rate was measured before this test";
    SpanReading end = ReadSpanClock();
    for (int wait = 0; wait < 1000 && !end.counted; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        end = ReadSpanClock();
    }
    const int64_t outerEnd = MonotonicNanoseconds();
    if (!end.counted)
        GTEST_SKIP() << "this machine's counter is not used";
    const uint64_t span = SpanNanoseconds(start, end);
    EXPECT_GE(static_cast<double>(span), 10e6 * 0.999);
    EXPECT_LE(static_cast<double>(span), static_cast<double>(outerEnd - outerStart) * 1.001 + 1000.0);
}
} // namespace
