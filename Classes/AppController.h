#pragma once

#include <cstdint>

// The application delegate: start-up, the frame tick, the accelerometer and the frame profiler.
void applicationDidFinishLaunching(const char* bundlePath);
void registerAccelerometer();
void accelerometerDidAccelerate(float x, float y, float z, double timestamp);
// The timer's action, once per tick.
void Repaint();
void applicationDidReceiveMemoryWarning();
void AppControllerDealloc();

// Forgets the delegate's state (accelerometer flag, watchdog, profiler) as at launch.
void ResetAppControllerState();

// Frame profiler: one block of tick counts per measured span.
struct ProfilerBlock
{
    int64_t maximum = 0;
    int64_t minimum = 0;
    int64_t sum = 0;
};

void ProfilerBlock_Update(ProfilerBlock& block, int64_t value, bool reset);
