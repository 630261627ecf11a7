#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix3x3f;
struct Matrix4x4f;
struct Quaternionf;
struct AABB;

// Minimum and maximum corners while points are accumulated; starts empty (min +inf, max -inf).
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() : m_Min(Vector3f::infinityVec), m_Max(-Vector3f::infinityVec) {}
    MinMaxAABB(const Vector3f& minimum, const Vector3f& maximum) : m_Min(minimum), m_Max(maximum) {}

    void Init()
    {
        m_Min = Vector3f::infinityVec;
        m_Max = -Vector3f::infinityVec;
    }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = min(m_Min, p);
        m_Max = max(m_Max, p);
    }
    void Encapsulate(const AABB& box);
    // Grows by amount on every side.
    void Expand(float amount)
    {
        m_Min -= Vector3f(amount, amount, amount);
        m_Max += Vector3f(amount, amount, amount);
    }
    // The corners of a centre-and-extents box.
    void FromAABB(const AABB& box);
    bool IsValid() const { return !(m_Min.x > m_Max.x || m_Min.y > m_Max.y || m_Min.z > m_Max.z); }
};

// Axis-aligned box as centre and half sizes.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box) { FromMinMaxAABB(box); }

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    void FromMinMaxAABB(const MinMaxAABB& box)
    {
        m_Center = (box.m_Min + box.m_Max) * 0.5F;
        m_Extent = (box.m_Max - box.m_Min) * 0.5F;
    }

    // Faces count as inside.
    bool IsInside(const Vector3f& p) const;
    // Corner i takes +extent on x for bit 0, y for bit 1, z for bit 2; corner 0 is the minimum.
    void GetVertices(Vector3f outVertices[8]) const;
};

inline void MinMaxAABB::FromAABB(const AABB& box)
{
    m_Min = box.GetMin();
    m_Max = box.GetMax();
}

inline void MinMaxAABB::Encapsulate(const AABB& box)
{
    Encapsulate(box.GetMin());
    Encapsulate(box.GetMax());
}

inline bool operator==(const AABB& a, const AABB& b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; }
inline bool operator!=(const AABB& a, const AABB& b) { return !(a == b); }

// Strict on all six faces.
bool IsContainedInAABB(const AABB& inner, const AABB& outer);

// The absolute-value matrix times the extents; a 4x4 matrix contributes its 3x3 part.
Vector3f RotateExtents(const Vector3f& extents, const Matrix3x3f& rotation);
Vector3f RotateExtents(const Vector3f& extents, const Matrix4x4f& rotation);

void TransformAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position, AABB& result);
void InverseTransformAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position, AABB& result);
// transformType holds TransformType bits; scaled matrices transform all eight corners.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, int transformType, AABB& result);

float CalculateSqrDistance(const Vector3f& p, const AABB& box);
void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
