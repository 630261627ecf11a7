#pragma once

#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// Smooth per-vertex normals: every record is cleared (tangents too), each triangle adds its raw,
// area-weighted normal to its three corners, and every normal is then normalised.
void CalculateNormals(const Vector3f* vertices, const uint32_t* indices, int vertexCount, int triangleCount,
                      Tangent* out);
