/*
 * Moves, rotates and interpolates vectors, and builds orthonormal sets by removing projections.
 * Rotations build a Matrix3x3f from an axis and an angle. Near-parallel inputs fall back to linear
 * moves. Exactly opposite inputs have no cross product to rotate about, so they turn about the
 * perpendicular that OrthoNormalVectorFast picks.
 */
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>

namespace
{
constexpr float kPi = 3.14159265358979323846F;

Vector3f RotateAboutAxis(const Vector3f& v, const Vector3f& axis, float angle)
{
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(v);
}
} // namespace

// Example: current 2 and maxDelta 1 give 3 for target 5, and 2.5 for target 2.5.
float ClampedMove(float current, float target, float maxDelta)
{
    const float delta = target - current;
    if (delta > 0.0F)
        return current + std::min(maxDelta, delta);
    return current - std::min(maxDelta, -delta);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f delta = target - current;
    const float sqrDistance = SqrMagnitude(delta);
    // Squares are compared to skip the sqrt. From the origin to (3,4,0), maxDistance 5 returns the
    // target, while 2 gives (1.2,1.6,0).
    if (sqrDistance <= maxDistance * maxDistance)
        return target;
    const float distance = std::sqrt(sqrDistance);
    if (distance > Vector3f::epsilon)
        return current + delta / distance * maxDistance;
    return current;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    // Written so that a NaN length also takes the linear path.
    if (!(currentLength > Vector3f::epsilon) || !(targetLength > Vector3f::epsilon))
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f currentNormal = current / currentLength;
    const Vector3f targetNormal = target / targetLength;
    const float dot = Dot(currentNormal, targetNormal);
    // Nearly the same direction leaves no usable rotation axis, so only the length changes.
    if (dot > 1.0F - Vector3f::epsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f rotated;
    if (dot < -1.0F + Vector3f::epsilon)
    {
        // Opposite directions have a vanishing cross product, so any perpendicular axis works, and
        // the full maxRadiansDelta is used.
        rotated = RotateAboutAxis(currentNormal, OrthoNormalVectorFast(currentNormal), maxRadiansDelta);
    }
    else
    {
        const float angle = std::acos(dot);
        const Vector3f axis = Normalize(Cross(currentNormal, targetNormal));
        // The step is capped at the remaining angle, so the direction never overshoots the target.
        rotated = RotateAboutAxis(currentNormal, axis, angle < maxRadiansDelta ? angle : maxRadiansDelta);
    }
    // The unit direction is rescaled by a length moved separately, at most maxMagnitudeDelta.
    return rotated * ClampedMove(currentLength, targetLength, maxMagnitudeDelta);
}

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < Vector3f::epsilon || lengthB < Vector3f::epsilon)
        return Lerp(a, b, t);

    // The cosine of the angle between the inputs.
    const float dot = Dot(a, b) / (lengthA * lengthB);
    if (dot > 1.0F - Vector3f::epsilon)
        return Lerp(a, b, t);

    const Vector3f normalA = a / lengthA;
    Vector3f axis;
    float angle;
    if (dot < -1.0F + Vector3f::epsilon)
    {
        axis = OrthoNormalVectorFast(normalA);
        // Opposite inputs sweep half a turn over t about a perpendicular axis.
        angle = t * kPi;
    }
    else
    {
        axis = Normalize(Cross(a, b));
        angle = t * std::acos(dot);
    }
    // Direction and length are blended separately. With a = (1,0,0), b = (0,2,0) and t = 0.5, the
    // direction turns 45° and the length is 1.5.
    return RotateAboutAxis(normalA, axis, angle) * (lengthA * (1.0F - t) + lengthB * t);
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    constexpr float kOneOverSqrt2 = 0.70710677F;
    // The branch keeps the square root's argument at 0.5 or more for unit n: |z| > 1/√2 makes y² +
    // z² > 0.5, and otherwise x² + y² ≥ 0.5.
    if (std::fabs(n.z) > kOneOverSqrt2)
    {
        const float k = 1.0F / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0F, -n.z * k, n.y * k);
    }
    const float k = 1.0F / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0F);
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    const float lengthA = Magnitude(*a);
    if (lengthA > Vector3f::epsilon)
        *a /= lengthA;
    else
        *a = Vector3f(1.0F, 0.0F, 0.0F);

    *b -= Dot(*a, *b) * *a;
    // b now has no component along a.
    const float lengthB = Magnitude(*b);
    // A b parallel to a, or zero, is replaced by some perpendicular unit vector.
    if (lengthB < Vector3f::epsilon)
        *b = OrthoNormalVectorFast(*a);
    else
        *b /= lengthB;
}

void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c)
{
    OrthoNormalize(a, b);
    // c's projections onto the new b and a are both taken from the unmodified c.
    const Vector3f original = *c;
    *c = original - Dot(*b, original) * *b - Dot(*a, original) * *a;
    const float lengthC = Magnitude(*c);
    // A c lying in the a-b plane becomes Cross(a, b), which is unit because a and b are
    // orthonormal.
    if (lengthC > Vector3f::epsilon)
        *c /= lengthC;
    else
        *c = Cross(*a, *b);
}
