#include "PlatformDependent/Linux/SyntheticAccelerometer.h"

#include "PlatformDependent/Linux/PlatformClock.h"

namespace
{
struct AccelerometerState
{
    AccelerometerDelegate delegate = nullptr;
    double interval = 1.0 / 60.0;
    double nextSampleTime = 0.0;
    float x = 0.0f, y = -0.5f, z = -0.87f;
};

AccelerometerState gAccelerometer;

// A stalled loop catches up with at most this many samples.
const int kMaxSamplesPerDelivery = 8;
} // namespace

void SetAccelerometerDelegate(AccelerometerDelegate delegate)
{
    gAccelerometer.delegate = delegate;
    gAccelerometer.nextSampleTime = PlatformSecondsSinceStart() + gAccelerometer.interval;
}

AccelerometerDelegate GetAccelerometerDelegate()
{
    return gAccelerometer.delegate;
}

// A zero or negative interval is ignored, so the delivery loop always moves forward.
void SetAccelerometerUpdateInterval(double seconds)
{
    if (seconds > 0.0)
        gAccelerometer.interval = seconds;
}

void SetAccelerometerValue(float x, float y, float z)
{
    gAccelerometer.x = x;
    gAccelerometer.y = y;
    gAccelerometer.z = z;
}

void DeliverDueAccelerometerSamples(double now)
{
    AccelerometerState& a = gAccelerometer;
    if (a.delegate == nullptr)
        return;
    // Allow for the rounding of a fixed clock step that lands exactly on a sample time.
    const double tolerance = 1e-9;
    int delivered = 0;
    while (a.nextSampleTime <= now + tolerance)
    {
        a.delegate(AccelerometerSample{a.x, a.y, a.z, a.nextSampleTime});
        a.nextSampleTime += a.interval;
        // After 8 samples in one call, a loop that is still behind skips ahead. With a 1/60 s
        // interval and a 1 s stall, 8 samples go out and the next falls at now + 1/60.
        if (++delivered == kMaxSamplesPerDelivery)
        {
            if (a.nextSampleTime <= now)
                a.nextSampleTime = now + a.interval;
            break;
        }
    }
}
