/*
 * Tests how a Mesh hands its vertex channels to the GLES device. GetSharedVBO returns one buffer
 * per mesh and sets a mask of the requested channels the mesh lacks. GetVertexBufferData fills a
 * channel description, and CopyToVBO fills a buffer the caller owns. The fixture installs a fresh
 * device over a RecordingGL for each test and removes it in TearDown, and each mesh is destroyed
 * while that device is still installed. Described maps and unmaps a VBO to read back the pointers
 * and counts it holds.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/RecordingGL.h"

namespace
{
// Channel bits for the request mask; the missing mask comes back in the same bits.
constexpr unsigned long kVertex = 1;
constexpr unsigned long kNormal = 2;
constexpr unsigned long kColor = 4;
constexpr unsigned long kTexCoord = 8;
constexpr unsigned long kTexCoord1 = 16;
constexpr unsigned long kTangent = 32;

// Meshes get their buffers from a device that records GL calls instead of drawing.
class MeshVertexBufferTest : public ::testing::Test
{
protected:
    // Declared before device, so it is built first and destroyed after it, outliving every GL call
    // the device makes.
    RecordingGL gl;
    std::unique_ptr<GfxDevice> device;

    void SetUp() override
    {
        gGraphicsCaps.InitGLES();
        device = std::make_unique<GfxDevice>();
        SetGfxDevice(device.get());
    }
    void TearDown() override
    {
        // Uninstalled before the reset, so the global device pointer never refers to a freed
        // device.
        SetGfxDevice(nullptr);
        device.reset();
    }

    // A balanced map and unmap just to read back the channel pointers, strides and counts the VBO
    // was given.
    static VertexBufferData Described(VBO& vbo)
    {
        VertexBufferData data;
        vbo.MapVertexBuffer(&data);
        vbo.UnmapVertexBuffer();
        return data;
    }
    // Reads vertex 0 through the buffer's vertex channel, showing what was last described rather
    // than what m_Vertices now holds.
    static Vector3f FirstPosition(VBO& vbo)
    {
        const VertexBufferData data = Described(vbo);
        Vector3f position;
        std::memcpy(&position, data.channelData[kShaderChannelVertex], sizeof(position));
        return position;
    }
};

TEST_F(MeshVertexBufferTest, TheSharedBufferOnlyGainsChannelsAndRedescribesWhenAskedForMore)
{
    MeshHolder mesh = MakeQuadMesh();
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    ASSERT_TRUE(mesh->SetNormals(normals, 4));

    // 99 is a sentinel the call must overwrite; it becomes 0 because positions exist.
    unsigned long missing = 99;
    VBO* vbo = mesh->GetSharedVBO(kVertex, missing);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(missing, 0u);
    // Only positions were requested, so the mesh's normals are not yet in the buffer.
    EXPECT_EQ(Described(*vbo).channelData[kShaderChannelNormal], nullptr);
    // Six indices from the quad's two triangles.
    EXPECT_EQ(Described(*vbo).indexCount, 6);

    // A change the mesh was not told about shows whether the vertices are described again.
    mesh->m_Vertices[0] = Vector3f(5, 5, 5);
    // The same buffer comes back, and with no new channel and nothing marked dirty, vertex 0 still
    // reads (0,0,0).
    EXPECT_EQ(mesh->GetSharedVBO(kVertex, missing), vbo);
    EXPECT_EQ(FirstPosition(*vbo), Vector3f(0, 0, 0));

    // Adding normals redescribes the buffer, which also picks up the unreported (5,5,5).
    mesh->GetSharedVBO(kVertex | kNormal, missing);
    EXPECT_NE(Described(*vbo).channelData[kShaderChannelNormal], nullptr);
    EXPECT_EQ(FirstPosition(*vbo), Vector3f(5, 5, 5));

    // Channels, once gained, stay: a positions-only request after normals keeps the normal channel
    // and does not redescribe, so (7,7,7) is not seen.
    mesh->m_Vertices[0] = Vector3f(7, 7, 7);
    missing = 99;
    mesh->GetSharedVBO(kVertex, missing);
    EXPECT_EQ(missing, 0u);
    EXPECT_NE(Described(*vbo).channelData[kShaderChannelNormal], nullptr);
    EXPECT_EQ(FirstPosition(*vbo), Vector3f(5, 5, 5));

    // Told about the change, the next request uploads it.
    mesh->SetChannelsDirty(true, false);
    mesh->GetSharedVBO(kVertex, missing);
    EXPECT_EQ(FirstPosition(*vbo), Vector3f(7, 7, 7));
}

TEST_F(MeshVertexBufferTest, MissingChannelsAreReportedOnlyAsAsked)
{
    MeshHolder mesh = MakeQuadMesh();
    unsigned long missing = 0;
    // The quad has positions only, so normals and tangents come back missing: 2 | 32 = 34.
    VBO* vbo = mesh->GetSharedVBO(kVertex | kNormal | kTangent, missing);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(missing, kNormal | kTangent);
    // Both texture sets are absent: 8 | 16 = 24.
    mesh->GetSharedVBO(kTexCoord | kTexCoord1, missing);
    EXPECT_EQ(missing, kTexCoord | kTexCoord1);
    // The remembered missing bits are limited to what is asked now.
    mesh->GetSharedVBO(kNormal, missing);
    EXPECT_EQ(missing, kNormal);
}

TEST_F(MeshVertexBufferTest, TheFirstTextureSetStandsInForTheSecond)
{
    MeshHolder mesh = MakeQuadMesh();
    const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
    ASSERT_TRUE(mesh->SetUV(uv, 4));
    VertexBufferData data;
    unsigned long missing = 99;
    // Only the first set was given, yet the second-set request points at m_UV itself and is
    // reported as present, while the first-set channel stays null.
    mesh->GetVertexBufferData(data, kVertex | kTexCoord1, missing);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(data.channelData[kShaderChannelTexCoord1], mesh->m_UV.data());
    EXPECT_EQ(data.channelData[kShaderChannelTexCoord0], nullptr);
    EXPECT_EQ(data.vertexCount, 4);
    // Two bytes per index because the quad's indices are 16-bit.
    EXPECT_EQ(data.bytesPerIndex, 2);
}

TEST_F(MeshVertexBufferTest, NormalsAndTangentsAreReadFromTheTangentRecords)
{
    MeshHolder mesh = MakeQuadMesh();
    // Four floats per vertex for four vertices.
    const float tangents[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    ASSERT_TRUE(mesh->SetTangents(tangents, 4));
    VertexBufferData data;
    unsigned long missing = 99;
    mesh->GetVertexBufferData(data, kNormal | kTangent, missing);
    EXPECT_EQ(missing, 0u);
    // Normals and tangents share the m_TangentSpace records, so both channels point into record 0
    // and step 28 bytes between records.
    EXPECT_EQ(data.channelData[kShaderChannelNormal], &mesh->m_TangentSpace[0].normal);
    EXPECT_EQ(data.channelData[kShaderChannelTangent], &mesh->m_TangentSpace[0].tangent);
    EXPECT_EQ(data.channelStrides[kShaderChannelNormal], 28);
    EXPECT_EQ(data.channelStrides[kShaderChannelTangent], 28);
}

TEST_F(MeshVertexBufferTest, AskingForColoursGivesAMeshWithoutThemWhiteOnes)
{
    MeshHolder mesh = MakeQuadMesh();
    unsigned long missing = 99;
    // Asking for colours on a mesh without them fills m_Colors with opaque white, one entry per
    // vertex, and reports nothing missing.
    mesh->GetSharedVBO(kVertex | kColor, missing);
    EXPECT_EQ(missing, 0u);
    ASSERT_EQ(mesh->m_Colors.size(), 4u);
    EXPECT_EQ(mesh->m_Colors[3], ColorRGBA32(255, 255, 255, 255));

    // A mesh with no vertices gets no colours and a null vertex channel, yet only the colour bit
    // comes back missing.
    MeshHolder empty = MakeMesh();
    VertexBufferData data;
    empty->GetVertexBufferData(data, kColor | kVertex, missing);
    EXPECT_EQ(missing, kColor);
    EXPECT_EQ(data.channelData[kShaderChannelVertex], nullptr);
}

TEST_F(MeshVertexBufferTest, MeshesWithoutDrawableIndicesYieldNoBuffer)
{
    MeshHolder empty = MakeMesh();
    unsigned long missing = 77;
    // Without indices there is no buffer, and missing keeps its 77.
    EXPECT_EQ(empty->GetSharedVBO(kVertex, missing), nullptr);
    EXPECT_EQ(missing, 77u);

    VBO* target = device->CreateVBO();
    // CopyToVBO reports the same case as false.
    EXPECT_FALSE(empty->CopyToVBO(kVertex, missing, *target));

    // Four-byte indices that do not fit in sixteen bits are never handed to the device.
    MeshHolder wide = MakeMesh();
    // 70001 vertices so that index 70000, above the 65535 a 16-bit index can hold, is in range.
    wide->m_Vertices.assign(70001, Vector3f(0, 0, 0));
    // The mesh is switched to 32-bit indices, its 12-byte buffer is written by hand, and it is
    // then passed through AwakeFromLoad.
    wide->m_Use16BitIndices = 0;
    const uint32_t indices[] = {0, 1, 70000};
    wide->m_IndexBuffer.resize(12);
    std::memcpy(wide->m_IndexBuffer.data(), indices, 12);
    wide->m_SubMeshes[0].indexCount = 3;
    wide->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(wide->GetSharedVBO(kVertex, missing), nullptr);
    EXPECT_FALSE(wide->CopyToVBO(kVertex, missing, *target));

    MeshHolder quad = MakeQuadMesh();
    // The quad copies successfully, and missing reports normals because it has none.
    EXPECT_TRUE(quad->CopyToVBO(kVertex | kNormal, missing, *target));
    EXPECT_EQ(missing, kNormal);
    EXPECT_EQ(Described(*target).indexCount, 6);
    // The test created target through the device, so it deletes it there too.
    device->DeleteVBO(target);
}

TEST_F(MeshVertexBufferTest, ACopyBakesTheMatrixIntoPositionsAndNormals)
{
    MeshHolder source = MakeQuadMesh();
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    ASSERT_TRUE(source->SetNormals(normals, 4));
    // Taken before the copy to compare with the target's bounds.
    const AABB bounds = source->GetBounds();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    MeshHolder target = MakeMesh();
    // Vertex 3 at (1,1,0) scaled by 2 gives (2,2,0), while the unit normal (0,0,1) is expected
    // unchanged.
    CopyMesh(*source, scale, *target);
    EXPECT_EQ(target->m_Vertices[3], Vector3f(2, 2, 0));
    EXPECT_EQ(target->m_TangentSpace[0].normal, Vector3f(0, 0, 1));
    // The expected extent is the source's unscaled one.
    EXPECT_EQ(target->GetBounds().m_Extent, bounds.m_Extent);
    EXPECT_EQ(target->m_IndexBuffer, source->m_IndexBuffer);
    unsigned long missing = 0;
    // The copied mesh yields a shared buffer.
    EXPECT_NE(target->GetSharedVBO(kVertex, missing), nullptr);
}
TEST(MeshVertexBufferWithoutDevice, AMeshMadeBeforeTheDeviceGetsItsBufferOnTheFirstRequest)
{
    MeshHolder mesh = MakeQuadMesh();
    unsigned long missing = 0;
    // No device is installed yet, so there is no buffer.
    EXPECT_EQ(mesh->GetSharedVBO(kVertex, missing), nullptr);
    // The device appears only after the mesh exists; the next request builds the buffer.
    RecordingGL gl;
    gGraphicsCaps.InitGLES();
    auto device = std::make_unique<GfxDevice>();
    SetGfxDevice(device.get());
    VBO* vbo = mesh->GetSharedVBO(kVertex, missing);
    EXPECT_NE(vbo, nullptr);
    // The mesh goes first, then the device is uninstalled, and the device and gl are freed at
    // scope end in that order.
    mesh.reset();
    SetGfxDevice(nullptr);
}
} // namespace
