/*
 * Geometry on centre-and-extent boxes: containment of points and boxes, corner listing, squared
 * distance and closest point to a point, and moving a box by a rotation and position or by a 4x4
 * matrix. The transforms write a new centre and extents into result. Rotations go through
 * RotateExtents, which gives the half sizes of the axis-aligned box around the rotated one. A
 * matrix flagged as scaled instead moves all eight corners and rebuilds the box from a MinMaxAABB.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformType.h"

bool AABB::IsInside(const Vector3f& p) const
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // The test is negated, so a NaN coordinate counts as outside.
        if (!(p[axis] >= m_Center[axis] - m_Extent[axis] && p[axis] <= m_Center[axis] + m_Extent[axis]))
            return false;
    }
    return true;
}

void AABB::GetVertices(Vector3f outVertices[8]) const
{
    for (int corner = 0; corner < 8; ++corner)
    {
        outVertices[corner] = Vector3f((corner & 1) != 0 ? m_Center.x + m_Extent.x : m_Center.x - m_Extent.x,
                                       (corner & 2) != 0 ? m_Center.y + m_Extent.y : m_Center.y - m_Extent.y,
                                       (corner & 4) != 0 ? m_Center.z + m_Extent.z : m_Center.z - m_Extent.z);
    }
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        // Both comparisons are strict, so a box touching a face of outer, or equal to it, is not
        // contained.
        if (!(innerMax[axis] < outerMax[axis] && innerMin[axis] > outerMin[axis]))
            return false;
    }
    return true;
}

Vector3f RotateExtents(const Vector3f& extents, const Matrix3x3f& rotation)
{
    Vector3f result;
    for (int row = 0; row < 3; ++row)
    {
        // Each axis sums the extents weighted by the absolute matrix entries. For example, 45
        // degrees about z gives about 0.707 in the first two columns of rows 0 and 1, so extents
        // (1, 1, 0) become about (1.414, 1.414, 0).
        result[row] = std::fabs(rotation.Get(row, 0)) * extents.x + std::fabs(rotation.Get(row, 1)) * extents.y +
                      std::fabs(rotation.Get(row, 2)) * extents.z;
    }
    return result;
}

Vector3f RotateExtents(const Vector3f& extents, const Matrix4x4f& rotation)
{
    Vector3f result;
    for (int row = 0; row < 3; ++row)
    {
        result[row] = std::fabs(rotation.Get(row, 0)) * extents.x + std::fabs(rotation.Get(row, 1)) * extents.y +
                      std::fabs(rotation.Get(row, 2)) * extents.z;
    }
    return result;
}

void TransformAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    result.m_Extent = RotateExtents(box.m_Extent, m);
    result.m_Center = m.MultiplyVector3(box.m_Center) + position;
}

void InverseTransformAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position, AABB& result)
{
    Matrix3x3f m;
    // The conjugate undoes the rotation. The position is subtracted before rotating, which is the
    // reverse of the order TransformAABB uses.
    QuaternionToMatrix(Conjugate(rotation), m);
    result.m_Extent = RotateExtents(box.m_Extent, m);
    result.m_Center = m.MultiplyVector3(box.m_Center - position);
}

void TransformAABB(const AABB& box, const Matrix4x4f& matrix, int transformType, AABB& result)
{
    // Any scale bit takes the corner path. Otherwise the extents use the matrix's upper 3x3, and
    // the centre gets the full point transform, translation included.
    if ((transformType & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
    {
        Vector3f corners[8];
        box.GetVertices(corners);
        MinMaxAABB bounds;
        for (const Vector3f& corner : corners)
            bounds.Encapsulate(matrix.MultiplyPoint3(corner));
        result.FromMinMaxAABB(bounds);
        return;
    }
    const Vector3f extent = RotateExtents(box.m_Extent, matrix);
    result.m_Center = matrix.MultiplyPoint3(box.m_Center);
    result.m_Extent = extent;
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    const Vector3f d = p - box.m_Center;
    float sqrDistance = 0.0F;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float extent = box.m_Extent[axis];
        // Only the part of the offset beyond a face counts. For example, extent 1 and offset 3
        // give excess 2, which adds 4; an offset inside the slab adds nothing.
        if (d[axis] < -extent)
        {
            const float excess = d[axis] + extent;
            sqrDistance += excess * excess;
        }
        else if (d[axis] > extent)
        {
            const float excess = d[axis] - extent;
            sqrDistance += excess * excess;
        }
    }
    return sqrDistance;
}

void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f d = p - box.m_Center;
    float sqrDistance = 0.0F;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float extent = box.m_Extent[axis];
        if (d[axis] < -extent)
        {
            const float excess = d[axis] + extent;
            sqrDistance += excess * excess;
            // The offset is clamped onto the face, so d + centre ends up as the nearest point on
            // the box.
            d[axis] = -extent;
        }
        else if (d[axis] > extent)
        {
            const float excess = d[axis] - extent;
            sqrDistance += excess * excess;
            d[axis] = extent;
        }
    }
    // A point inside the box, or on its surface, is its own closest point, at distance 0.
    if (sqrDistance == 0.0F)
    {
        outPoint = p;
        outSqrDistance = 0.0F;
        return;
    }
    outPoint = d + box.m_Center;
    outSqrDistance = sqrDistance;
}
