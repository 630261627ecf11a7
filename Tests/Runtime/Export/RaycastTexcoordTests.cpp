/*
 * Tests CalculateRaycastTexcoord, which turns a triangle index and barycentric coordinates into a
 * texture coordinate on a mesh. QuadMesh builds a unit quad whose first channel spans 0 to 1 and
 * whose optional second channel spans 10 to 20. A unique_ptr holds the mesh and releases it
 * through DestroyObject. One test checks interpolation and channel choice; the other checks that a
 * missing mesh, triangle or coordinate channel gives zero.
 */
#include "Runtime/Export/PhysicsRecords.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct MeshDeleter
{
    // The engine object is released with DestroyObject rather than plain delete.
    void operator()(Mesh* mesh) const { DestroyObject(mesh); }
};
using MeshHolder = std::unique_ptr<Mesh, MeshDeleter>;

// Two triangles over four vertices: (0, 1, 2) and (2, 1, 3).
MeshHolder QuadMesh(bool secondChannel)
{
    EnsureClassesRegistered();
    // Class registration must come before the first Mesh is constructed.
    MeshHolder mesh(new Mesh(kCreateObjectDefault));
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Vector2f uv1[] = {{10, 10}, {20, 10}, {10, 20}, {20, 20}};
    const uint16_t triangles[] = {0, 1, 2, 2, 1, 3};
    mesh->SetVertices(vertices, 4);
    mesh->SetUV(uv, 4);
    if (secondChannel)
        mesh->SetUV1(uv1, 4);
    mesh->SetTriangles(triangles, 6, 0, false);
    return mesh;
}

void ExpectNear(const Vector2f& expected, const Vector2f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-6f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-6f) << what;
}
} // namespace

TEST(RaycastTexcoordTest, InterpolatesTheChosenChannelOverTheTriangle)
{
    const MeshHolder both = QuadMesh(true);
    const MeshHolder first = QuadMesh(false);
    const Vector2f uv(0.25f, 0.5f);
    // Triangle 1 is (2, 1, 3): 0.25 * uv[2] + 0.25 * uv[1] + 0.5 * uv[3].
    ExpectNear(Vector2f(0.75f, 0.75f), CalculateRaycastTexcoord(both.get(), 1, uv, 0), "set 0");
    // The same weights on the second channel give x = 0.25*10 + 0.25*20 + 0.5*20 = 17.5 and y =
    // 0.25*20 + 0.25*10 + 0.5*20 = 17.5.
    ExpectNear(Vector2f(17.5f, 17.5f), CalculateRaycastTexcoord(both.get(), 1, uv, 1), "set 1");
    ExpectNear(Vector2f(0.75f, 0.75f), CalculateRaycastTexcoord(first.get(), 1, uv, 1), "set 1 falls back to set 0");
    ExpectNear(Vector2f(0.75f, 0.75f), CalculateRaycastTexcoord(both.get(), 1, uv, 7), "other sets are set 0");
    // Triangle 0 is (0, 1, 2): 0.25*(0,0) + 0.25*(1,0) + 0.5*(0,1) = (0.25, 0.5).
    ExpectNear(Vector2f(0.25f, 0.5f), CalculateRaycastTexcoord(both.get(), 0, uv, 0), "triangle 0");
}

TEST(RaycastTexcoordTest, MissingPiecesGiveZero)
{
    const MeshHolder mesh = QuadMesh(false);
    const MeshHolder bare(new Mesh(kCreateObjectDefault));
    const uint16_t triangles[] = {0, 1, 2};
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare->SetVertices(vertices, 3);
    bare->SetTriangles(triangles, 3, 0, false);
    const Vector2f uv(0.25f, 0.5f);
    ExpectNear(Vector2f(0, 0), CalculateRaycastTexcoord(nullptr, 0, uv, 0), "no mesh");
    // The quad has triangles 0 and 1 only, so index 2 is out of range.
    ExpectNear(Vector2f(0, 0), CalculateRaycastTexcoord(mesh.get(), 2, uv, 0), "no such triangle");
    // All bits set is -1 read as unsigned, which must be treated as out of range rather than
    // wrapped.
    ExpectNear(Vector2f(0, 0), CalculateRaycastTexcoord(mesh.get(), 0xFFFFFFFFu, uv, 0), "a negative face index");
    // This mesh has vertices and triangles but no texture coordinates in any channel.
    ExpectNear(Vector2f(0, 0), CalculateRaycastTexcoord(bare.get(), 0, uv, 1), "no texture coordinates");
}
