#pragma once

// Improved gradient noise in two dimensions, mirror-symmetric about both axes.
class PerlinNoise
{
public:
    static float Noise(float x, float y);
    // Mapped into about 0 to 1.
    static float NoiseNormalized(float x, float y);
};
