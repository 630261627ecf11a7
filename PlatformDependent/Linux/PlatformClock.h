#pragma once

#include <cstdint>
#include <vector>

// The platform's absolute clock in ticks; the timebase is 1/1, so a tick is a nanosecond.
struct ClockTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};

int64_t PlatformClockNow();
// The system's monotonic time in nanoseconds, whatever source PlatformClockNow reads.
int64_t PlatformMonotonicNow();
ClockTimebase PlatformClockTimebase();
// Seconds since the player started (the first reading after start-up or after a change of clock):
// the time base of touch and accelerometer timestamps, so they keep their resolution after long uptimes.
double PlatformSecondsSinceStart();

// Deterministic runs: the clock stands still and moves by the step on every AdvanceFixedClock; with
// several steps, by each in turn, starting over after the last. AdvanceFixedClock returns the step taken.
void UseFixedClock(double stepSeconds);
void UseFixedClock(const std::vector<double>& stepSeconds);
double AdvanceFixedClock();
bool IsClockFixed();
// True while the clock reads the system's monotonic time (neither fixed nor a test's source).
bool IsClockMonotonic();

// Tests: every reading returns the function's value.
using ClockSource = int64_t (*)();
void SetClockSource(ClockSource source);
void UseMonotonicClock();
