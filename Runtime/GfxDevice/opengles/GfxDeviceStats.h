#pragma once

#include <cstdint>

// Kinds of the state-change counters that this device counts.
enum GfxStateChangeKind
{
    kStateChangeTexture = 3,
    kStateChangeLight = 4,
    kStateChangeKindCount = 10
};

// Per-frame counters of the device.
struct GfxDeviceStats
{
    int stateChanges[kStateChangeKindCount] = {};
    int redundantStateChanges[kStateChangeKindCount] = {};
    int drawCalls = 0;
    int triangles = 0;
    int vertices = 0;
    uint64_t drawTime = 0; // platform clock ticks spent inside GL draw calls

    void AddStateChange(GfxStateChangeKind kind) { ++stateChanges[kind]; }
    void AddRedundantStateChange(GfxStateChangeKind kind) { ++redundantStateChanges[kind]; }
    void AddDrawCall(int triangleCount, int vertexCount, uint64_t time);

    // Counts a frame; every 10th writes the "stats: ..." line; then zeroes the counters.
    void ResetFrame();
    // Frames counted in this process (the device's construction counts the first).
    static int GetFrameCount();
};
