/*
 * Tests the checks that AwakeFromLoad runs on mesh fields exactly as a loader leaves them. Fields
 * are assigned directly, bypassing the setters. Awake then calls AwakeFromLoad(kDidLoadFromDisk)
 * and returns the captured stdout, and each test looks for the logged lines and checks the mended
 * fields. The helpers fill the raw index buffer in 16- or 32-bit form and build submeshes from a
 * byte offset and an index count.
 */
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <string>

namespace
{
// Fields are set as a loader leaves them (stored data is read as it is), then the mesh awakes.
MeshHolder StoredQuad()
{
    // Four vertices, so valid indices are 0 to 3.
    MeshHolder mesh = MakeMesh();
    mesh->SetName("stored");
    mesh->m_Vertices = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    return mesh;
}

// Copies the indices' memory straight into the buffer and sets the 16-bit flag to match, as a
// loader would leave them.
void SetIndices16(Mesh& mesh, std::initializer_list<uint16_t> indices)
{
    mesh.m_Use16BitIndices = 1;
    mesh.m_IndexBuffer.resize(indices.size() * 2);
    std::memcpy(mesh.m_IndexBuffer.data(), std::data(indices), indices.size() * 2);
}

void SetIndices32(Mesh& mesh, std::initializer_list<uint32_t> indices)
{
    mesh.m_Use16BitIndices = 0;
    mesh.m_IndexBuffer.resize(indices.size() * 4);
    std::memcpy(mesh.m_IndexBuffer.data(), std::data(indices), indices.size() * 4);
}

// triangleCount is indexCount / 3, e.g. 3 indices give 1 triangle.
SubMesh Part(uint32_t firstByte, uint32_t indexCount)
{
    SubMesh part;
    part.firstByte = firstByte;
    part.indexCount = indexCount;
    part.triangleCount = indexCount / 3;
    return part;
}

std::string Awake(Mesh& mesh)
{
    return CaptureStdout([&] { mesh.AwakeFromLoad(kDidLoadFromDisk); });
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(MeshLoadChecks, ASubmeshWithIndicesPastTheVerticesIsDroppedAndTheRestRepacked)
{
    MeshHolder mesh = StoredQuad();
    // Index 9 lies past the four vertices, so submesh 0 is invalid.
    SetIndices16(*mesh, {0, 1, 9, 0, 2, 1, 1, 2, 3});
    mesh->m_SubMeshes = {Part(0, 3), Part(6, 3), Part(12, 3)};
    const std::string output = Awake(*mesh);
    EXPECT_TRUE(Contains(output, "Mesh 'stored': submesh 0 references vertices the mesh does not have and is dropped."))
        << output;
    // The dropped submesh keeps no indices, and its 6 bytes are removed, so the later offsets move
    // down: 6 becomes 0, and 12 becomes 6.
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 0u);
    EXPECT_EQ(mesh->m_SubMeshes[1].firstByte, 0u);
    EXPECT_EQ(mesh->m_SubMeshes[2].firstByte, 6u);
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    TemporaryIndexContainer triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
}

TEST(MeshLoadChecks, ASubmeshPastTheIndexBufferIsDropped)
{
    MeshHolder mesh = StoredQuad();
    SetIndices16(*mesh, {0, 2, 1});
    // Submesh 1 needs 4 + 600 bytes of a 6-byte buffer. Submesh 2 starts far past the end. Both
    // are dropped.
    mesh->m_SubMeshes = {Part(0, 3), Part(4, 300), Part(0xFFFFFFF0u, 3)};
    const std::string output = Awake(*mesh);
    EXPECT_TRUE(Contains(output, "submesh 1 reaches past the index buffer and is dropped.")) << output;
    EXPECT_TRUE(Contains(output, "submesh 2 reaches past the index buffer and is dropped.")) << output;
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 3u);
    EXPECT_EQ(mesh->m_SubMeshes[1].indexCount, 0u);
    // Dropped submeshes are left empty at the end of the 6-byte buffer.
    EXPECT_EQ(mesh->m_SubMeshes[2].firstByte, 6u);
    // The setters work on the mended layout.
    const uint16_t more[] = {1, 2, 3};
    // Writing submesh 2 appends its indices at byte 6.
    EXPECT_TRUE(mesh->SetTriangles(more, 3, 2, false));
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST(MeshLoadChecks, ChannelsOfTheWrongLengthAreDropped)
{
    MeshHolder mesh = StoredQuad();
    SetIndices16(*mesh, {0, 2, 1});
    mesh->m_SubMeshes = {Part(0, 3)};
    mesh->m_UV.assign(3, Vector2f(0, 0));
    // Colors match the four vertices and are the only channel here that is kept.
    mesh->m_Colors.assign(4, ColorRGBA32(1, 2, 3, 4));
    mesh->m_TangentSpace.assign(5, Tangent());
    mesh->m_Skin.assign(1, BoneInfluence());
    const std::string output = Awake(*mesh);
    EXPECT_TRUE(Contains(output, "m_UV has 3 entries for 4 vertices and is dropped.")) << output;
    EXPECT_TRUE(Contains(output, "m_TangentSpace has 5 entries")) << output;
    EXPECT_TRUE(Contains(output, "m_Skin has 1 entries")) << output;
    EXPECT_TRUE(mesh->m_UV.empty());
    EXPECT_TRUE(mesh->m_TangentSpace.empty());
    EXPECT_TRUE(mesh->m_Skin.empty());
    EXPECT_EQ(mesh->m_Colors.size(), 4u);
}

TEST(MeshLoadChecks, FourByteIndicesThatFitBecomeSixteenBit)
{
    MeshHolder mesh = StoredQuad();
    SetIndices32(*mesh, {0, 2, 1, 1, 2, 3});
    // Submesh 1 starts at byte 12, after three 4-byte indices.
    mesh->m_SubMeshes = {Part(0, 3), Part(12, 3)};
    const std::string output = Awake(*mesh);
    EXPECT_TRUE(output.empty()) << output;
    // Every index fits in 16 bits, so the buffer is narrowed without a message, and submesh 1's
    // offset halves from 12 to 6.
    EXPECT_EQ(mesh->m_Use16BitIndices, 1);
    EXPECT_TRUE(mesh->HasDrawableIndices());
    EXPECT_EQ(mesh->m_SubMeshes[1].firstByte, 6u);
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST(MeshLoadChecks, FourByteIndicesBeyondSixteenBitsAreNotDrawn)
{
    MeshHolder mesh = MakeMesh();
    mesh->m_Vertices.assign(70001, Vector3f(0, 0, 0));
    // 70000 does not fit in 16 bits, so the buffer stays 32-bit and the mesh is marked as not
    // drawable.
    SetIndices32(*mesh, {0, 1, 70000});
    mesh->m_SubMeshes = {Part(0, 3)};
    const std::string output = Awake(*mesh);
    EXPECT_TRUE(Contains(output, "the mesh is not drawn.")) << output;
    EXPECT_EQ(mesh->m_Use16BitIndices, 0);
    EXPECT_FALSE(mesh->HasDrawableIndices());
    TemporaryIndexContainer triangles;
    mesh->GetTriangles(triangles);
    // The stored indices can still be read back unchanged.
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 1, 70000}));
}

TEST(MeshLoadChecks, CollisionTrianglesPastTheVerticesAreDropped)
{
    MeshHolder mesh = StoredQuad();
    SetIndices16(*mesh, {0, 2, 1});
    mesh->m_SubMeshes = {Part(0, 3)};
    mesh->m_CollisionTriangles = {0, 1, 2};
    // The indices are in range, but the stored count of 9 exceeds the 4 vertices, so the collision
    // data is cleared.
    mesh->m_CollisionVertexCount = 9;
    const std::string output = Awake(*mesh);
    EXPECT_TRUE(Contains(output, "the collision triangles reference vertices the mesh does not have")) << output;
    EXPECT_TRUE(mesh->m_CollisionTriangles.empty());
    EXPECT_EQ(mesh->m_CollisionVertexCount, 0);
}

TEST(MeshLoadChecks, AConsistentMeshIsLeftAlone)
{
    MeshHolder mesh = StoredQuad();
    SetIndices16(*mesh, {0, 2, 1, 1, 2, 3});
    mesh->m_SubMeshes = {Part(0, 6)};
    mesh->m_CollisionTriangles = {0, 2, 1, 1, 2, 3};
    mesh->m_CollisionVertexCount = 4;
    // Nothing is logged when every field agrees with the others.
    EXPECT_TRUE(Awake(*mesh).empty());
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh->m_CollisionTriangles.size(), 6u);
}
} // namespace
