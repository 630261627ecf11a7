#pragma once

#include <cstdint>

// The native side of the fixture's value type TavikHostingFixture.Sample.
struct HostingSample
{
    int32_t count;
    float scale;
};

// Counts the guards a raising binding held and destroyed.
extern int gHostingGuardsDestroyed;
