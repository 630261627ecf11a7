#pragma once

#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// Smooth per-vertex normals: every record is cleared (tangents too), each triangle adds its raw,
// area-weighted normal to its three corners, and every normal is then normalised. Triangles with an
// index at or past vertexCount are skipped.
void CalculateNormals(const Vector3f* vertices, const uint32_t* indices, int vertexCount, int triangleCount,
                      Tangent* out);

// The unnormalised face normal (B - A) x (C - A); its length is twice the triangle's area.
inline Vector3f CalcRawNormalFromTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Cross(b - a, c - a);
}
