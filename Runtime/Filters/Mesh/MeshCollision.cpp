/*
 * Cooks a mesh's collision triangles into physics data through the engine's cooking services and
 * turns the result into the physics kit's meshes. CreateTriangleMeshStream fills a description
 * from m_CollisionTriangles and the first m_CollisionVertexCount vertices. CreateTriangleMesh
 * builds a kit mesh from a fresh stream, and the Mesh getters cache that mesh until the destructor
 * releases it.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/EngineServices.h"

#include <vector>

namespace
{
constexpr uint32_t kComputeConvexFlag = 4;
constexpr uint32_t kFlipNormalsFlag = 1;

// The physics kit needs two triangles: a single one is handed over twice.
uint32_t gDoubledTriangle[6];
} // namespace

bool CreateTriangleMeshStream(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type,
                              CookedMeshData& stream)
{
    // Fewer than three indices make no whole triangle, so three to five indices count as one
    // triangle.
    const Mesh::CollisionTriangleContainer& triangles = mesh->m_CollisionTriangles;
    const uint32_t pointCount = static_cast<uint32_t>(mesh->m_CollisionVertexCount);
    // Cooked points are the first m_CollisionVertexCount vertices: they must exist.
    if (triangles.size() <= 2 || pointCount == 0 || pointCount > mesh->m_Vertices.size())
        return false;

    const Vector3f* points = mesh->m_Vertices.data();
    std::vector<Vector3f> scaledPoints;
    // Only a scale transform copies the points through TransformPoints3x3 into a local buffer; the
    // mesh's own vertices stay unchanged.
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
    {
        scaledPoints.resize(pointCount);
        TransformPoints3x3(matrix, points, scaledPoints.data(), static_cast<int>(pointCount));
        points = scaledPoints.data();
    }

    CollisionMeshDescription description;
    description.pointCount = pointCount;
    // Trailing indices are dropped, so seven indices give two triangles.
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    description.pointStrideBytes = 12;
    description.triangleStrideBytes = 12;
    description.points = points;
    description.triangles = triangles.data();
    description.flags = convex ? kComputeConvexFlag : 0;
    if (description.triangleCount == 1)
    {
        // Indices 0, 1, 2 are copied twice, and each single-triangle call overwrites the shared
        // buffer.
        for (int i = 0; i < 6; ++i)
            gDoubledTriangle[i] = triangles[i % 3];
        description.triangles = gDoubledTriangle;
        description.triangleCount = 2;
    }
    // A mirroring transform reverses the winding, so the kit is told to flip normals.
    if ((type & kNegativeScaleTransform) != 0)
        description.flags |= kFlipNormalsFlag;

    PhysicsCookingServices& cooking = *GetEngineServices().physicsCooking;
    return convex ? cooking.CookConvexMesh(description, stream) : cooking.CookTriangleMesh(description, stream);
}

void* CreateTriangleMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type)
{
    CookedMeshData stream;
    if (!CreateTriangleMeshStream(mesh, convex, matrix, type, stream))
        return nullptr;
    PhysicsCookingServices& cooking = *GetEngineServices().physicsCooking;
    if (convex)
        return cooking.CreateConvexMesh(stream);
    return cooking.CreateTriangleMesh(stream);
}

NxConvexMesh* Mesh::GetSharedNxConvexMesh()
{
    // A null result is not remembered: the next request cooks again.
    if (m_SharedNxConvexMesh == nullptr)
        m_SharedNxConvexMesh =
            static_cast<NxConvexMesh*>(CreateTriangleMesh(this, true, Matrix4x4f(), kNoScaleTransform));
    return m_SharedNxConvexMesh;
}

NxTriangleMesh* Mesh::GetSharedNxMesh()
{
    if (m_SharedNxMesh == nullptr)
        m_SharedNxMesh =
            static_cast<NxTriangleMesh*>(CreateTriangleMesh(this, false, Matrix4x4f(), kNoScaleTransform));
    return m_SharedNxMesh;
}
