/*
 * Builds smooth vertex normals by summing raw face normals into each corner's record and
 * normalising the sums.
 */
#include "Runtime/Filters/Deformation/CalculateNormals.h"

void CalculateNormals(const Vector3f* vertices, const uint32_t* indices, int vertexCount, int triangleCount,
                      Tangent* out)
{
    for (int i = 0; i < vertexCount; ++i)
        out[i] = Tangent{Vector3f::zero, Vector3f::zero, 0.0F};
    // A negative vertexCount gives a limit of 0, so every triangle is then skipped.
    const uint32_t limit = vertexCount > 0 ? static_cast<uint32_t>(vertexCount) : 0;
    for (int t = 0; t < triangleCount; ++t)
    {
        // The index offset is computed in size_t so t * 3 cannot overflow int for large triangle
        // counts.
        const uint32_t a = indices[static_cast<size_t>(t) * 3];
        const uint32_t b = indices[static_cast<size_t>(t) * 3 + 1];
        const uint32_t c = indices[static_cast<size_t>(t) * 3 + 2];
        if (a >= limit || b >= limit || c >= limit)
            continue;
        const Vector3f normal = CalcRawNormalFromTriangle(vertices[a], vertices[b], vertices[c]);
        // Larger triangles add longer raw normals, so they weigh more in each vertex's sum.
        out[a].normal += normal;
        out[b].normal += normal;
        out[c].normal += normal;
    }
    for (int i = 0; i < vertexCount; ++i)
        out[i].normal = NormalizeFast(out[i].normal);
}
