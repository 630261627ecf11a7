#pragma once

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

SpanReading ReadSpanClock();
// The nanoseconds from start to end; 0 for readings of different kinds or an end before the start.
uint64_t SpanNanoseconds(const SpanReading& start, const SpanReading& end);
