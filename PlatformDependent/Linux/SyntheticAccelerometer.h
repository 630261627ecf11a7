#pragma once

// Stands in for the device accelerometer: while a delegate is registered it produces a sample
// every 1/60 s of platform time, resting at (0, -0.5, -0.87) unless told otherwise.
struct AccelerometerSample
{
    float x, y, z;
    double timestamp;
};

using AccelerometerDelegate = void (*)(const AccelerometerSample& sample);

void SetAccelerometerDelegate(AccelerometerDelegate delegate);
AccelerometerDelegate GetAccelerometerDelegate();
void SetAccelerometerUpdateInterval(double seconds);
void SetAccelerometerValue(float x, float y, float z);
// Delivers every sample due at or before now (platform seconds).
void DeliverDueAccelerometerSamples(double now);
