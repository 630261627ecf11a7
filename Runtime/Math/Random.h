#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The engine's linear congruential generator: the scripts' random numbers and the particle
// systems draw from generators of this kind, so a fixed seed gives a fixed sequence.
class Rand
{
public:
    explicit Rand(uint32_t seed = 1) : m_State(seed) {}

    // One step; 15 bits of the new state, 0 to 32767.
    uint32_t Get()
    {
        m_State = m_State * 214013U + 2531011U;
        return (m_State >> 16) & 0x7FFFU;
    }
    // One step scaled into [0, 1], both ends included.
    float GetFloat() { return static_cast<float>(Get()) * kToFloat; }

    uint32_t GetSeed() const { return m_State; }
    void SetSeed(uint32_t seed) { m_State = seed; }

    // 1/32767 as the float whose bits are 0x38000100.
    static constexpr float kToFloat = 1.0F / 32767.0F;

private:
    uint32_t m_State;
};

// min ≤ r < max; min without a step when they are equal; max < r ≤ min when min is greater.
// Only the first 32768 values of a wider range can come out.
int RangedRandom(Rand& rand, int min, int max);
// max × (1 − t) + min × t for one draw t: anywhere between the bounds, both included, in either order;
// equal bounds give the bound.
float RangedRandom(Rand& rand, float min, float max);

// A point on the unit sphere (two draws).
Vector3f RandomUnitVector(Rand& rand);
// A point in the unit ball: a unit vector scaled by the cube root of a third draw.
Vector3f RandomPointInsideUnitSphere(Rand& rand);
// A point in the ellipsoid of these half-axes: a point in the unit ball scaled per axis.
Vector3f RandomPointInsideEllipsoid(Rand& rand, const Vector3f& halfAxes);
// A point in the shell between the ellipsoid of these half-axes scaled by the cube root of minRange
// and the ellipsoid itself (a unit vector, then a fourth draw for the radius).
Vector3f RandomPointBetweenEllipsoid(Rand& rand, const Vector3f& halfAxes, float minRange);
// Per axis x, y, z one draw, uniform in -halfExtents .. halfExtents. Inline: the particle animator
// draws one for every particle of every frame.
inline Vector3f RandomPointInsideCube(Rand& rand, const Vector3f& halfExtents)
{
    const float tx = rand.GetFloat();
    const float ty = rand.GetFloat();
    const float tz = rand.GetFloat();
    return Vector3f(halfExtents.x * (1.0F - tx) - halfExtents.x * tx, halfExtents.y * (1.0F - ty) - halfExtents.y * ty,
                    halfExtents.z * (1.0F - tz) - halfExtents.z * tz);
}
// Barycentric weights (u, v, w) of a uniform point in a triangle, u then v drawn.
Vector3f RandomBarycentricCoord(Rand& rand);
// A point on the unit circle (one draw).
Vector2f RandomUnitVector2(Rand& rand);
// A point in the unit disc: a unit direction scaled by the square root of a second draw.
Vector2f RandomPointInsideUnitCircle(Rand& rand);
// A unit rotation from four draws, with w ≥ 0.
Quaternionf RandomQuaternion(Rand& rand);
