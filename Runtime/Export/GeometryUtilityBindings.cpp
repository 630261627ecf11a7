// The internal calls of GeometryUtility: frustum planes of a matrix and a box test against planes.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>

namespace
{
const int kFrustumPlaneCount = 6;
const int kMaxTestedPlanes = 32;

Plane* PlaneElements(MonoArray* planes)
{
    return reinterpret_cast<Plane*>(mono_array_addr_with_size(planes, sizeof(Plane), 0));
}
} // namespace

// The managed caller hands in six planes; a shorter array is refused rather than written past.
void GeometryUtility_CUSTOM_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f& worldToProjectionMatrix)
{
    if (planes == nullptr)
        RaiseNullException(static_cast<MonoObject*>(nullptr));
    if (mono_array_length_safe(planes) < kFrustumPlaneCount)
        RaiseOutOfRangeException("Array index is out of range.");
    Plane extracted[kFrustumPlaneCount];
    ExtractProjectionPlanes(worldToProjectionMatrix, extracted);
    std::copy(extracted, extracted + kFrustumPlaneCount, PlaneElements(planes));
}

// Only the first 32 planes take part; no planes at all reject nothing.
MonoBoolean GeometryUtility_CUSTOM_TestPlanesAABB(MonoArray* planes, const AABB& bounds)
{
    const int count = mono_array_length_safe(planes);
    if (count == 0)
        return true;
    const unsigned int mask = count >= kMaxTestedPlanes ? 0xFFFFFFFFU : (1U << count) - 1U;
    unsigned int outMask = 0;
    return IntersectAABBFrustum(bounds, PlaneElements(planes), mask, &outMask);
}
