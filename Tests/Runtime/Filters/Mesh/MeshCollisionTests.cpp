/*
 * Checks how meshes hand collision data to the physics cooking service, using a fake that records
 * every description and answers with a one-byte stream. The fixture installs the fake in the
 * engine services during SetUp. Mesh calls reach it through CreateTriangleMeshStream, the
 * shared-mesh getters and the awake-from-load steps. The tests then read back the recorded points,
 * indices and flags and the counts of created and released meshes. The last test swaps in the
 * start-up services to run the same path with the real kit.
 */
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/ScopedEngineServices.h"

namespace
{
// What the physics kit was handed, and meshes it makes from any non-empty stream.
struct RecordingCooking final : PhysicsCookingServices
{
    // One entry per cook call, with points and indices copied so they outlive the description.
    struct Cooked
    {
        bool convex;
        uint32_t flags;
        std::vector<Vector3f> points;
        std::vector<uint32_t> triangles;
    };
    std::vector<Cooked> cooked;
    int created = 0;
    int releasedTriangleMeshes = 0;
    int releasedConvexMeshes = 0;
    // Two bytes whose addresses serve as distinct non-null mesh handles; the fake never reads
    // through them.
    alignas(8) char meshes[2];

    // Checks 12-byte strides (three floats per point, three 32-bit indices per triangle), copies
    // triangleCount * 3 indices, and appends marker byte 1 for convex or 2 for triangle meshes so
    // the Create calls can tell the streams apart.
    bool Cook(bool convex, const CollisionMeshDescription& description, std::vector<uint8_t>& stream)
    {
        EXPECT_EQ(description.pointStrideBytes, 12u);
        EXPECT_EQ(description.triangleStrideBytes, 12u);
        const auto* points = static_cast<const Vector3f*>(description.points);
        const auto* triangles = static_cast<const uint32_t*>(description.triangles);
        cooked.push_back(Cooked{convex, description.flags,
                                std::vector<Vector3f>(points, points + description.pointCount),
                                std::vector<uint32_t>(triangles, triangles + description.triangleCount * 3)});
        stream.push_back(convex ? 1 : 2);
        return true;
    }
    bool CookConvexMesh(const CollisionMeshDescription& description, std::vector<uint8_t>& stream) override
    {
        return Cook(true, description, stream);
    }
    bool CookTriangleMesh(const CollisionMeshDescription& description, std::vector<uint8_t>& stream) override
    {
        EXPECT_EQ(description.heightFieldVerticalAxis, 0xFFu);
        EXPECT_FLOAT_EQ(description.convexEdgeThreshold, 0.001F);
        return Cook(false, description, stream);
    }
    NxConvexMesh* CreateConvexMesh(const std::vector<uint8_t>& stream) override
    {
        ++created;
        // Only a stream of exactly {1} yields the convex handle, and every attempt is counted
        // whether it succeeds or not.
        return stream == std::vector<uint8_t>{1} ? reinterpret_cast<NxConvexMesh*>(&meshes[0]) : nullptr;
    }
    NxTriangleMesh* CreateTriangleMesh(const std::vector<uint8_t>& stream) override
    {
        ++created;
        return stream == std::vector<uint8_t>{2} ? reinterpret_cast<NxTriangleMesh*>(&meshes[1]) : nullptr;
    }
    void ReleaseConvexMesh(NxConvexMesh&) override { ++releasedConvexMeshes; }
    void ReleaseTriangleMesh(NxTriangleMesh&) override { ++releasedTriangleMeshes; }
};

class MeshCollisionTest : public ::testing::Test
{
protected:
    // saved is declared before cooking, so it is destroyed after the fake it points at.
    void SetUp() override { GetEngineServices().physicsCooking = &cooking; }

    ScopedEngineServices saved;
    RecordingCooking cooking;
};

TEST_F(MeshCollisionTest, OneTriangleIsHandedOverTwice)
{
    MeshHolder mesh = MakeMesh();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    const uint16_t triangle[] = {0, 2, 1};
    ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0, false));
    CookedMeshData stream;
    ASSERT_TRUE(CreateTriangleMeshStream(mesh.get(), false, Matrix4x4f(), kNoScaleTransform, stream));
    ASSERT_EQ(cooking.cooked.size(), 1u);
    // The single triangle 0,2,1 reaches the kit twice, as six indices.
    EXPECT_EQ(cooking.cooked[0].triangles, (std::vector<uint32_t>{0, 2, 1, 0, 2, 1}));
    EXPECT_EQ(cooking.cooked[0].flags, 0u);
}

TEST_F(MeshCollisionTest, ScaleBitsScaleThePointsAndNegativeScaleFlipsNormals)
{
    MeshHolder mesh = MakeQuadMesh();
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 3, 4));
    matrix.SetPosition(Vector3f(10, 10, 10));
    CookedMeshData stream;
    struct Case
    {
        TransformType type;
        Vector3f lastPoint;
        uint32_t flags;
    };
    // The matrix scales by (2,3,4) and moves by 10. The quad corner (1,1,0) stays put with no
    // scale, becomes (2,3,0) under either positive scale with no translation, and stays unscaled
    // under negative scale, which adds 1 to the flags (4 to 5).
    const Case cases[] = {
        {kNoScaleTransform, Vector3f(1, 1, 0), 4},
        {kUniformScaleTransform, Vector3f(2, 3, 0), 4}, // no translation
        {kNonUniformScaleTransform, Vector3f(2, 3, 0), 4},
        {kNegativeScaleTransform, Vector3f(1, 1, 0), 5},
    };
    for (const Case& test : cases)
    {
        // The same stream is reused, so clearing the record leaves each case checking only its own
        // cook.
        cooking.cooked.clear();
        ASSERT_TRUE(CreateTriangleMeshStream(mesh.get(), true, matrix, test.type, stream));
        ASSERT_EQ(cooking.cooked.size(), 1u);
        EXPECT_EQ(cooking.cooked[0].points.size(), 4u);
        EXPECT_EQ(cooking.cooked[0].points.back(), test.lastPoint) << test.type;
        EXPECT_EQ(cooking.cooked[0].flags, test.flags) << test.type;
        // The quad's two triangles give six indices without the doubling that a lone triangle
        // gets.
        EXPECT_EQ(cooking.cooked[0].triangles.size(), 6u);
    }
}

TEST_F(MeshCollisionTest, TooFewCollisionIndicesCookNothing)
{
    MeshHolder mesh = MakeMesh();
    CookedMeshData stream;
    // An empty mesh has no indices: the stream call fails, the mesh call returns null and the kit
    // is never called.
    EXPECT_FALSE(CreateTriangleMeshStream(mesh.get(), false, Matrix4x4f(), kNoScaleTransform, stream));
    EXPECT_EQ(CreateTriangleMesh(mesh.get(), true, Matrix4x4f(), kNoScaleTransform), nullptr);
    EXPECT_TRUE(cooking.cooked.empty());
}

TEST_F(MeshCollisionTest, SharedMeshesAreCookedOnceAndReleasedWithTheMesh)
{
    MeshHolder mesh = MakeQuadMesh();
    NxTriangleMesh* shared = mesh->GetSharedNxMesh();
    ASSERT_NE(shared, nullptr);
    // The second call returns the cached mesh without cooking again, and the convex mesh adds the
    // second cook.
    EXPECT_EQ(mesh->GetSharedNxMesh(), shared);
    EXPECT_NE(mesh->GetSharedNxConvexMesh(), nullptr);
    EXPECT_EQ(cooking.cooked.size(), 2u);
    mesh.reset();
    // Dropping the mesh releases each shared mesh exactly once.
    EXPECT_EQ(cooking.releasedTriangleMeshes, 1);
    EXPECT_EQ(cooking.releasedConvexMeshes, 1);
}

TEST_F(MeshCollisionTest, UsageFlagsCookWhilePreparingAndMakeMeshesWhenAwoken)
{
    MeshHolder mesh = MakeQuadMesh();
    mesh->m_MeshUsageFlags = Mesh::kCookTriangleMesh;
    // The threaded step only cooks; creation waits for AwakeFromLoad with kDidLoadThreaded.
    mesh->AwakeFromLoadThreaded();
    EXPECT_EQ(cooking.cooked.size(), 1u);
    EXPECT_EQ(cooking.created, 0);
    mesh->AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    EXPECT_EQ(cooking.created, 1);
    cooking.cooked.clear();
    EXPECT_NE(mesh->GetSharedNxMesh(), nullptr);
    // The mesh made on awake is reused, so asking for it cooks nothing.
    EXPECT_TRUE(cooking.cooked.empty());
}

TEST_F(MeshCollisionTest, LoadedCollisionDataIsMendedBeforeItIsCooked)
{
    MeshHolder mesh = MakeQuadMesh();
    // Index 7 lies past the quad's four vertices.
    mesh->m_CollisionTriangles = {0, 1, 7};
    mesh->m_MeshUsageFlags = Mesh::kCookTriangleMesh | Mesh::kCookConvexMesh;
    mesh->AwakeFromLoadThreaded();
    EXPECT_TRUE(cooking.cooked.empty());
    mesh->AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    EXPECT_EQ(mesh->GetSharedNxMesh(), nullptr);
    EXPECT_EQ(mesh->GetSharedNxConvexMesh(), nullptr);
}

TEST(MeshCollisionStartUp, ThePhysicsKitCooksFromStartUp)
{
    MeshHolder mesh = MakeQuadMesh();
    ScopedEngineServices saved;
    // Swaps the fakes for the start-up services with the real kit, so the stream comes back
    // non-empty.
    ResetEngineServicesToStartUp();
    CookedMeshData stream;
    EXPECT_TRUE(CreateTriangleMeshStream(mesh.get(), false, Matrix4x4f(), kNoScaleTransform, stream));
    EXPECT_FALSE(stream.empty());
    EXPECT_NE(mesh->GetSharedNxMesh(), nullptr);
    // The mesh is released with a real kit, so it must go before the saved services return.
    mesh.reset();
}
} // namespace
