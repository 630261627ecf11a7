#include "PlatformDependent/Linux/PlatformClock.h"

#include <cmath>
#include <ctime>

namespace
{
int64_t MonotonicNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t gFixedNow = 0;
int64_t gFixedStep = 0;

int64_t FixedNow()
{
    return gFixedNow;
}

ClockSource gSource = MonotonicNow;
} // namespace

int64_t PlatformClockNow()
{
    return gSource();
}

ClockTimebase PlatformClockTimebase()
{
    return ClockTimebase{1, 1};
}

double PlatformClockSeconds()
{
    return static_cast<double>(PlatformClockNow()) * 1e-9;
}

void UseFixedClock(double stepSeconds)
{
    gFixedStep = static_cast<int64_t>(std::llround(stepSeconds * 1e9));
    gFixedNow = 0;
    gSource = FixedNow;
}

void AdvanceFixedClock()
{
    gFixedNow += gFixedStep;
}

bool IsClockFixed()
{
    return gSource == FixedNow;
}

void SetClockSource(ClockSource source)
{
    gSource = source;
}

void UseMonotonicClock()
{
    gSource = MonotonicNow;
}
