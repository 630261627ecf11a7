#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// No path adds particles to an emitter beyond this many.
constexpr int kMaxParticleCount = 16250;

// One live particle; its position lives at the same index of a parallel array.
struct Particle
{
    Vector3f velocity;
    float size;
    // Remaining life in 1/1024 s; the particle dies at 0 or less.
    int32_t energy;
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 24);

// The flat record scripts read and write.
struct SimpleParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    // Seconds.
    float energy;
    ColorRGBAf color;
};
static_assert(sizeof(SimpleParticle) == 48);

using ParticleArray = std::vector<Particle>;
using ParticlePositions = std::vector<Vector3f>;

// What the emitter's last update tells its animator, collider and renderer.
struct PrivateParticleInfo
{
    MinMaxAABB aabb;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitted = false;
    bool isEmitting = false;
};

// Stored life of the longest lives.
constexpr int32_t kLongestStoredEnergy = 2147483646;
constexpr float kEnergyToSeconds = 1.0f / 1024.0f;

// Seconds as stored life: truncated 1/1024 steps; NaN and lives of 1048575 s or more are the longest
// life, lives below the int range the lowest int.
inline int32_t SecondsToEnergy(float seconds)
{
    if (!(seconds < 1048575.0f))
        return kLongestStoredEnergy;
    const float scaled = seconds * 1024.0f;
    if (scaled <= static_cast<float>(std::numeric_limits<int32_t>::lowest()))
        return std::numeric_limits<int32_t>::lowest();
    return static_cast<int32_t>(scaled);
}

inline float EnergyToSeconds(int32_t energy)
{
    return static_cast<float>(energy) * kEnergyToSeconds;
}

// a × (1 − t) + b × t, in that form.
inline float ParticleLerp(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

// Copies the last particle over index and drops the last; the caller looks at index again.
inline void KillParticle(ParticlePositions& positions, ParticleArray& particles, int index)
{
    positions[index] = positions.back();
    particles[index] = particles.back();
    positions.pop_back();
    particles.pop_back();
}
