#include "Runtime/Filters/Deformation/SkinGeneric.h"

namespace
{
Vector3f CalcRawNormalFromTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Cross(b - a, c - a);
}
} // namespace

void CalculateNormals(const Vector3f* vertices, const uint32_t* indices, int vertexCount, int triangleCount,
                      Tangent* out)
{
    for (int i = 0; i < vertexCount; ++i)
        out[i] = Tangent{Vector3f::zero, Vector3f::zero, 0.0F};
    for (int t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = indices[t * 3];
        const uint32_t b = indices[t * 3 + 1];
        const uint32_t c = indices[t * 3 + 2];
        const Vector3f normal = CalcRawNormalFromTriangle(vertices[a], vertices[b], vertices[c]);
        out[a].normal += normal;
        out[b].normal += normal;
        out[c].normal += normal;
    }
    for (int i = 0; i < vertexCount; ++i)
        out[i].normal = NormalizeFast(out[i].normal);
}
