#include "PlatformDependent/Linux/PlatformClock.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace
{
// Download threads read the clock while the main thread advances it.
std::atomic<int64_t> gFixedNow{0};

// Main thread only: the steps of the fixed clock and the next one to take.
struct FixedSteps
{
    std::vector<double> seconds;
    size_t next = 0;
};
FixedSteps gFixedSteps;

int64_t FixedNow()
{
    return gFixedNow;
}

std::atomic<ClockSource> gSource{PlatformMonotonicNow};

// Main thread only: the reading that counts as the player's start.
struct StartReading
{
    bool taken = false;
    int64_t ticks = 0;
};
StartReading gStart;

void ChangeSource(ClockSource source)
{
    gSource = source;
    gStart = StartReading{};
}
} // namespace

int64_t PlatformMonotonicNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t PlatformClockNow()
{
    return gSource.load()();
}

ClockTimebase PlatformClockTimebase()
{
    return ClockTimebase{1, 1};
}

double PlatformSecondsSinceStart()
{
    const int64_t now = PlatformClockNow();
    if (!gStart.taken)
        gStart = StartReading{true, now};
    return static_cast<double>(now - gStart.ticks) * 1e-9;
}

void UseFixedClock(double stepSeconds)
{
    UseFixedClock(std::vector<double>{stepSeconds});
}

void UseFixedClock(const std::vector<double>& stepSeconds)
{
    gFixedSteps = FixedSteps{stepSeconds, 0};
    gFixedNow = 0;
    ChangeSource(FixedNow);
}

double AdvanceFixedClock()
{
    if (gFixedSteps.seconds.empty())
        return 0.0;
    const double step = gFixedSteps.seconds[gFixedSteps.next];
    gFixedSteps.next = (gFixedSteps.next + 1) % gFixedSteps.seconds.size();
    gFixedNow += static_cast<int64_t>(std::llround(step * 1e9));
    return step;
}

bool IsClockFixed()
{
    return gSource == FixedNow;
}

bool IsClockMonotonic()
{
    return gSource.load(std::memory_order_relaxed) == PlatformMonotonicNow;
}

void SetClockSource(ClockSource source)
{
    ChangeSource(source);
}

void UseMonotonicClock()
{
    ChangeSource(PlatformMonotonicNow);
}
