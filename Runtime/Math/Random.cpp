#include "Runtime/Math/Random.h"

#include <bit>
#include <cmath>

static_assert(std::bit_cast<uint32_t>(Rand::kToFloat) == 0x38000100U, "the generator's float scale");

namespace
{
// 2π as the float the generator's angles are scaled by.
const float kTwoPi = 6.28318548F;
const float kOneThird = 0.333333343F;

// a × (1 − t) + b × t, in that form, so that both ends are reached exactly.
float LerpForm(float a, float b, float t)
{
    return a * (1.0F - t) + b * t;
}
} // namespace

int RangedRandom(Rand& rand, int min, int max)
{
    if (min == max)
        return min;
    // The span is taken in 64 bits: the difference of two ints can leave the int range.
    const int64_t k = rand.Get();
    if (min < max)
        return static_cast<int>(min + k % (static_cast<int64_t>(max) - min));
    return static_cast<int>(min - k % (static_cast<int64_t>(min) - max));
}

float RangedRandom(Rand& rand, float min, float max)
{
    const float t = rand.GetFloat();
    // The blend of equal bounds can round a unit off the bound; the draw is still taken.
    if (min == max)
        return min;
    return LerpForm(max, min, t);
}

Vector3f RandomUnitVector(Rand& rand)
{
    const float z = LerpForm(1.0F, -1.0F, rand.GetFloat());
    const float angle = LerpForm(kTwoPi, 0.0F, rand.GetFloat());
    const float r = std::sqrt(1.0F - z * z);
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3f RandomPointInsideUnitSphere(Rand& rand)
{
    const Vector3f direction = RandomUnitVector(rand);
    const float radius = std::pow(rand.GetFloat(), kOneThird);
    return Vector3f(direction.x * radius, direction.y * radius, direction.z * radius);
}

Vector3f RandomPointInsideEllipsoid(Rand& rand, const Vector3f& halfAxes)
{
    return Scale(RandomPointInsideUnitSphere(rand), halfAxes);
}

Vector3f RandomPointBetweenEllipsoid(Rand& rand, const Vector3f& halfAxes, float minRange)
{
    const Vector3f direction = Scale(RandomUnitVector(rand), halfAxes);
    const float radius = std::pow(LerpForm(1.0F, minRange, rand.GetFloat()), kOneThird);
    return direction * radius;
}

Vector3f RandomBarycentricCoord(Rand& rand)
{
    float u = rand.GetFloat();
    float v = rand.GetFloat();
    // Folding the far half of the square back keeps the point inside the triangle.
    if (u + v > 1.0F)
    {
        u = 1.0F - u;
        v = 1.0F - v;
    }
    return Vector3f(u, v, 1.0F - u - v);
}

Vector2f RandomUnitVector2(Rand& rand)
{
    const float angle = LerpForm(kTwoPi, 0.0F, rand.GetFloat());
    return Vector2f(std::cos(angle), std::sin(angle));
}

Vector2f RandomPointInsideUnitCircle(Rand& rand)
{
    const Vector2f direction = RandomUnitVector2(rand);
    const float radius = std::pow(LerpForm(1.0F, 0.0F, rand.GetFloat()), 0.5F);
    return Vector2f(direction.x * radius, direction.y * radius);
}

Quaternionf RandomQuaternion(Rand& rand)
{
    float components[4];
    for (float& component : components)
        component = LerpForm(1.0F, -1.0F, rand.GetFloat());
    Quaternionf q = NormalizeSafe(Quaternionf(components[0], components[1], components[2], components[3]));
    if (q.w < 0.0F)
        q = -q;
    return q;
}
