// The internal calls of the managed math types that the engine's native math answers.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/PowerOfTwo.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdint>

namespace
{
// The source name that log messages from this file carry.
const char* const kMathBindingsFile = "Runtime/Export/Generated/Math";
// The log mode passed with the look-rotation warning.
const int kLogToConsoleMode = 4;
// Below this, an axis length or an angle counts as zero.
const float kAxisAngleEpsilon = 1e-6F;

// A NaN parameter passes through unchanged.
float ClampInterpolation(float t)
{
    // For example, t = 1.3 gives 1 and t = -0.5 gives 0.
    if (t < 0.0F)
        return 0.0F;
    if (t > 1.0F)
        return 1.0F;
    return t;
}

// The axis need not be of unit length; a degenerate or NaN axis gives the identity.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    const float length = Magnitude(axis);
    if (!(length > kAxisAngleEpsilon))
        return Quaternionf::identity();
    const float halfAngle = angle * 0.5F;
    // Dividing by the length normalises the axis within the scale. For axis (0,0,2) and angle pi:
    // s = sin(pi/2)/2 = 0.5, which gives q = (0,0,1,0).
    const float s = std::sin(halfAngle) / length;
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

// w is clamped into acos's domain: a normalised quaternion can carry a w a rounding step past 1.
void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* angle)
{
    const float w = q.w > 1.0F ? 1.0F : (q.w < -1.0F ? -1.0F : q.w);
    *angle = 2.0F * std::acos(w);
    if (std::fabs(*angle) < kAxisAngleEpsilon)
    {
        *axis = Vector3f::xAxis;
        return;
    }
    // sqrt(1 - w*w) is the sine of half the angle, and dividing by it recovers the unit axis.
    const float s = 1.0F / std::sqrt(1.0F - w * w);
    *axis = Vector3f(q.x * s, q.y * s, q.z * s);
}
} // namespace

Vector3f Vector3_CUSTOM_Slerp(const Vector3f& from, const Vector3f& to, float t)
{
    // t is clamped, so t = 2 stops at to.
    return Slerp(from, to, ClampInterpolation(t));
}

void Vector3_CUSTOM_Internal_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
{
    // Both vectors are written back through their pointers; the three-vector form below works the
    // same way.
    OrthoNormalize(normal, tangent);
}

void Vector3_CUSTOM_Internal_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    OrthoNormalize(normal, tangent, binormal);
}

Vector3f Vector3_CUSTOM_RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                                      float maxMagnitudeDelta)
{
    return RotateTowards(current, target, maxRadiansDelta, maxMagnitudeDelta);
}

Quaternionf Quaternion_CUSTOM_AngleAxis(float angle, const Vector3f& axis)
{
    // Degrees to radians: 90 gives about 1.5708.
    return AxisAngleToQuaternionSafe(axis, angle / 360.0F * 2.0F * 3.1415927F);
}

Quaternionf Quaternion_CUSTOM_FromToRotation(const Vector3f& from, const Vector3f& to)
{
    return FromToQuaternionSafe(from, to);
}

Quaternionf Quaternion_CUSTOM_LookRotation(const Vector3f& forward, const Vector3f& upwards)
{
    Quaternionf result = Quaternionf::identity();
    if (LookRotationToQuaternion(forward, upwards, &result))
        return result;
    // When the two-vector method fails, a nonzero forward still yields the shortest rotation from
    // the z axis onto it, and upwards is ignored.
    const float length = Magnitude(forward);
    if (length > Vector3f::epsilon)
    {
        Matrix3x3f rotation;
        rotation.SetFromToRotation(Vector3f::zAxis, forward / length);
        MatrixToQuaternion(rotation, result);
        return result;
    }
    // Only a zero-length forward reaches this point: it logs a warning and returns the identity.
    DebugStringToFile("Look rotation viewing vector is zero", 0, kMathBindingsFile, 0, kLogToConsoleMode);
    return Quaternionf::identity();
}

Quaternionf Quaternion_CUSTOM_Slerp(const Quaternionf& from, const Quaternionf& to, float t)
{
    return Slerp(from, to, ClampInterpolation(t));
}

Quaternionf Quaternion_CUSTOM_Lerp(const Quaternionf& from, const Quaternionf& to, float t)
{
    return Lerp(from, to, ClampInterpolation(t));
}

Quaternionf Quaternion_CUSTOM_Inverse(const Quaternionf& rotation)
{
    // This is the conjugate, which undoes the rotation of a unit quaternion; a non-unit input is
    // not rescaled.
    return Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w);
}

Vector3f Quaternion_CUSTOM_Internal_ToEulerRad(const Quaternionf& rotation)
{
    // The quaternion is normalised first, so the Euler conversion sees unit length; the axis-angle
    // form does the same.
    return QuaternionToEuler(NormalizeSafe(rotation));
}

Quaternionf Quaternion_CUSTOM_Internal_FromEulerRad(const Vector3f& euler)
{
    return EulerToQuaternion(euler);
}

void Quaternion_CUSTOM_Internal_ToAxisAngleRad(const Quaternionf& q, Vector3f* axis, float* angle)
{
    QuaternionToAxisAngle(NormalizeSafe(q), axis, angle);
}

Quaternionf Quaternion_CUSTOM_AxisAngle(const Vector3f& axis, float angle)
{
    // Unlike AngleAxis, this takes the angle in radians.
    return AxisAngleToQuaternionSafe(axis, angle);
}

// A singular matrix comes back unchanged: the core inversion writes nothing when it fails.
Matrix4x4f Matrix4x4_CUSTOM_Inverse(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    InvertMatrix4x4_Full(result.m_Data, result.m_Data);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Transpose(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result.Transpose();
    return result;
}

MonoBoolean Matrix4x4_CUSTOM_Invert(const Matrix4x4f& m, Matrix4x4f* result)
{
    // Returns whether the matrix could be inverted.
    return InvertMatrix4x4_Full(m.m_Data, result->m_Data) ? 1 : 0;
}

MonoBoolean Matrix4x4_Get_Custom_PropIsIdentity(Matrix4x4f* self)
{
    // The matrix is compared with the identity, using Vector3f::epsilon as the tolerance.
    return self->IsIdentity(Vector3f::epsilon) ? 1 : 0;
}

Matrix4x4f Matrix4x4_CUSTOM_TRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f result;
    result.SetTRS(pos, q, s);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

MonoBoolean Bounds_CUSTOM_Internal_Contains(const AABB& box, const Vector3f& point)
{
    return box.IsInside(point) ? 1 : 0;
}

float Bounds_CUSTOM_Internal_SqrDistance(const AABB& box, const Vector3f& point)
{
    // The core function takes the point first and the box second, the reverse of this binding's
    // order.
    return CalculateSqrDistance(point, box);
}

MonoBoolean Bounds_CUSTOM_Internal_IntersectRay(const Ray& ray, const AABB& box, float* distance)
{
    return IntersectRayAABB(ray, box, distance) ? 1 : 0;
}

int32_t Mathf_CUSTOM_ClosestPowerOfTwo(int32_t value)
{
    return ClosestPowerOfTwo(value);
}

float Mathf_CUSTOM_PerlinNoise(float x, float y)
{
    return PerlinNoise::NoiseNormalized(x, y);
}
