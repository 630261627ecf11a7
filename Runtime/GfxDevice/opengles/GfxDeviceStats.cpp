/*
 * Accumulates per-frame draw counters and counts frames in one file-level counter shared by every
 * stats object. ResetFrame logs a summary every tenth frame before zeroing the counters.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceStats.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
int gFrameCounter = 0;
}

void GfxDeviceStats::AddDrawCall(int triangleCount, int vertexCount, uint64_t time)
{
    ++drawCalls;
    triangles += triangleCount;
    vertices += vertexCount;
    drawTime += time;
}

void GfxDeviceStats::ResetFrame()
{
    ++gFrameCounter;
    // Frames 10, 20, 30 and so on log; drawTime is printed as its low 32 bits.
    if (gFrameCounter % 10 == 0)
        printf_console("stats: calls=%d tris=%d verts=%d draw=%d\n", drawCalls, triangles, vertices,
                       static_cast<int>(static_cast<uint32_t>(drawTime)));
    *this = GfxDeviceStats();
}

int GfxDeviceStats::GetFrameCount()
{
    return gFrameCounter;
}
