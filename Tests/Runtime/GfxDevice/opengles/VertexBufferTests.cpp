/*
 * Tests four things: the interleaving of vertex channels into one strided buffer, the mesh buffer
 * that keeps the interleaved copy and draws from it, the client-array setup driven by a pass's
 * channel assignments, and the dynamic buffer's chunks. The chunk tests cover quads expanded into
 * triangles, strips, indexed triangles, counts clamped to the chunk, and memory handed out again
 * after PresentFrame. Source vertex data is tagged byte by byte, so an interleaved or mapped
 * buffer can be checked for where each byte came from.
 */
#include "External/brisol/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<GLCall>;

// Channel sets by letters: V vertex, N normal, C colour, T texture coordinate 0, U texture coordinate 1, G tangent.
unsigned MaskOf(const std::string& letters)
{
    // A letter's position in this string is its channel bit: "VC" gives bits 0 and 2, mask 5.
    const std::string order = "VNCTUG";
    unsigned mask = 0;
    for (char letter : letters)
        mask |= 1u << order.find(letter);
    return mask;
}

// Vertex data whose every byte tells its channel (high nibble) and vertex (low nibble).
struct SourceData
{
    std::vector<unsigned char> channels[kShaderChannelCount];
    VertexBufferData data;

    SourceData(unsigned mask, int vertexCount)
    {
        data.vertexCount = vertexCount;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((mask & (1u << channel)) == 0)
                continue;
            // Each enabled channel gets its per-vertex size times the vertex count; for example, 3
            // colour vertices of 4 bytes give 12 bytes.
            channels[channel].resize(static_cast<size_t>(kChannelVertexSize[channel]) * vertexCount);
            for (size_t i = 0; i < channels[channel].size(); ++i)
                channels[channel][i] = static_cast<unsigned char>((channel << 4) | (i / kChannelVertexSize[channel]));
            // Channels outside the mask keep a null pointer, which the stride sum in the tests
            // also relies on.
            data.channelData[channel] = channels[channel].data();
        }
    }
};

TEST(VertexInterleaveTest, SupportedChannelSets)
{
    // Every set contains the vertex channel, and each must interleave with a stride equal to the
    // sum of its channel sizes.
    const char* supported[] = {"V",    "VN",    "VC",    "VT",    "VU",    "VG",     "VNC",    "VNT",
                               "VNG",  "VCT",   "VCG",   "VTU",   "VTG",   "VNCT",   "VNCG",   "VNTU",
                               "VNTG", "VCTU",  "VCTG",  "VNCTU", "VNCTG", "VNTUG",  "VNCTUG", "VCUG"};
    for (const char* set : supported)
    {
        SourceData source(MaskOf(set), 3);
        std::vector<unsigned char> out(static_cast<size_t>(CalculateVertexBufferSize(source.data)));
        int expectedStride = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if (source.data.channelData[channel] != nullptr)
                expectedStride += kChannelVertexSize[channel];
        EXPECT_EQ(CopyVertexDataIntoStridedBuffer(source.data, out.data()), expectedStride) << set;
    }
    // These sets, including the empty set and sets without positions, return stride 0 and must not
    // write a byte of the 0xEE-filled output.
    for (const char* set : {"", "N", "NCT", "VTUG", "VCTUG"})
    {
        SourceData source(MaskOf(set), 3);
        std::vector<unsigned char> out(64, 0xEE);
        EXPECT_EQ(CopyVertexDataIntoStridedBuffer(source.data, out.data()), 0) << set;
        EXPECT_EQ(out, std::vector<unsigned char>(64, 0xEE)) << set;
    }
}

TEST(VertexInterleaveTest, StridedNormalsAreGatheredIntoThePackedLayout)
{
    SourceData source(MaskOf("VC"), 2);
    // Normals inside 28-byte records.
    std::vector<unsigned char> records(28 * 2, 0);
    for (int vertex = 0; vertex < 2; ++vertex)
        for (int i = 0; i < 12; ++i)
            records[vertex * 28 + i] = static_cast<unsigned char>(0x10 | vertex);
    // Normals come from outside the tagged source, in 28-byte records of which only the first 12
    // bytes are normal data.
    source.data.channelData[kShaderChannelNormal] = records.data();
    source.data.channelStrides[kShaderChannelNormal] = 28;
    std::vector<unsigned char> out(static_cast<size_t>(CalculateVertexBufferSize(source.data)));
    // The output stride is also 28 only because V, N and C packed take 12 + 12 + 4 bytes; the
    // output is packed regardless of the source stride.
    ASSERT_EQ(CopyVertexDataIntoStridedBuffer(source.data, out.data()), 28);
    // Expected bytes per vertex: its position tags, the normals gathered from its record, then its
    // colour.
    std::vector<unsigned char> expected;
    for (int vertex = 0; vertex < 2; ++vertex)
    {
        expected.insert(expected.end(), 12, static_cast<unsigned char>(0x00 | vertex));
        expected.insert(expected.end(), 12, static_cast<unsigned char>(0x10 | vertex));
        expected.insert(expected.end(), 4, static_cast<unsigned char>(0x20 | vertex));
    }
    EXPECT_EQ(out, expected);
}

class VertexBufferTest : public RecordedDeviceTest
{
protected:
    // Assignments for a pass that reads positions and colours only, used by the draw tests.
    Brisol::ChannelAssigns PositionsAndColors() const
    {
        Brisol::ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        return channels;
    }
};

TEST_F(VertexBufferTest, MeshBufferInterleavesWithoutTangents)
{
    // With VNCTG, tangents are dropped from the interleaved copy, leaving 12 + 12 + 4 + 8 = 36
    // bytes per vertex.
    SourceData source(MaskOf("VNCTG"), 3);
    uint16_t indices[] = {0, 1, 2};
    source.data.indexData = indices;
    source.data.bytesPerIndex = 2;
    source.data.indexCount = 3;
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(source.data);
    vbo->UpdateIndexData(source.data);
    VertexBufferData mapped;
    // Mapping describes the interleaved block through per-channel pointers and strides; absent
    // channels get null with stride 0.
    ASSERT_TRUE(vbo->MapVertexBuffer(&mapped));
    vbo->UnmapVertexBuffer();
    const unsigned char* block = static_cast<const unsigned char*>(mapped.channelData[kShaderChannelVertex]);
    EXPECT_EQ(mapped.channelData[kShaderChannelTangent], nullptr);
    EXPECT_EQ(mapped.channelStrides[kShaderChannelTangent], 0);
    EXPECT_EQ(mapped.channelData[kShaderChannelTexCoord1], nullptr);
    const int offsets[] = {0, 12, 24, 28};
    const int channels[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(mapped.channelData[channels[i]], block + offsets[i]);
        EXPECT_EQ(mapped.channelStrides[channels[i]], 36);
    }
    EXPECT_EQ(block[36 + 24], 0x21); // vertex 1's colour
    // The index data is referenced rather than copied: the mapped pointer is the caller's array.
    EXPECT_EQ(mapped.indexData, indices);
    EXPECT_EQ(mapped.indexCount, 3);

    gl.Clear();
    // This draw issues a 2-index strip starting at the second index and counts three vertices;
    // only positions and colours are bound, at offsets 0 and 24 within the 36-byte stride.
    vbo->Draw(PositionsAndColors(), 2, 2, 1, 0, 3, 0);
    EXPECT_EQ(gl.CallsNamed("glVertexPointer"), Calls{Call("glVertexPointer", {3, GL_FLOAT, 36}, block)});
    EXPECT_EQ(gl.CallsNamed("glColorPointer"), Calls{Call("glColorPointer", {4, GL_UNSIGNED_BYTE, 36}, block + 24)});
    EXPECT_EQ(gl.Calls().back(), Call("glDrawElements", {GL_TRIANGLE_STRIP, 2, GL_UNSIGNED_SHORT}, indices + 1));
    EXPECT_EQ(device->GetStats().drawCalls, 1);
    EXPECT_EQ(device->GetStats().vertices, 3);
    device->DeleteVBO(vbo);
    // Deleting a null VBO is accepted.
    device->DeleteVBO(nullptr);
}

TEST_F(VertexBufferTest, DrawWithoutIndicesDrawsNothing)
{
    SourceData source(MaskOf("V"), 3);
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(source.data);
    gl.Clear();
    // The buffer has vertices but no index data, so drawing issues nothing and counts no draw
    // call.
    vbo->Draw(PositionsAndColors(), 0, 3, 0, 1, 3, 0);
    EXPECT_EQ(gl.Take(), Calls());
    EXPECT_EQ(device->GetStats().drawCalls, 0);
    device->DeleteVBO(vbo);
}

TEST_F(VertexBufferTest, SetupVertexInputBindsWhatThePassAsksFor)
{
    float positions[9] = {};
    unsigned char colors[12] = {};
    // Only positions and colours have data; zero strides stand for the packed sizes, 12 and 4.
    void* data[kShaderChannelCount] = {positions, nullptr, colors, nullptr, nullptr, nullptr};
    const int16_t strides[kShaderChannelCount] = {};
    SetupVertexInput(PositionsAndColors(), data, strides);
    // Every client array, including texture coordinates on both units, is disabled first; then
    // only the assigned arrays are enabled and given pointers.
    EXPECT_EQ(gl.Take(),
              (Calls{Call("glDisableClientState", {GL_VERTEX_ARRAY}), Call("glDisableClientState", {GL_NORMAL_ARRAY}),
                     Call("glDisableClientState", {GL_COLOR_ARRAY}), Call("glClientActiveTexture", {GL_TEXTURE0}),
                     Call("glDisableClientState", {GL_TEXTURE_COORD_ARRAY}),
                     Call("glClientActiveTexture", {GL_TEXTURE1}),
                     Call("glDisableClientState", {GL_TEXTURE_COORD_ARRAY}),
                     Call("glEnableClientState", {GL_VERTEX_ARRAY}), Call("glVertexPointer", {3, GL_FLOAT, 12}, positions),
                     Call("glEnableClientState", {GL_COLOR_ARRAY}),
                     Call("glColorPointer", {4, GL_UNSIGNED_BYTE, 4}, colors)}));
}

TEST_F(VertexBufferTest, UnsupportedVertexComponentIsReportedOncePerDraw)
{
    float positions[9] = {};
    float uvs[6] = {};
    void* data[kShaderChannelCount] = {positions, nullptr, nullptr, uvs, nullptr, nullptr};
    const int16_t strides[kShaderChannelCount] = {};
    Brisol::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelTexCoord0, static_cast<VertexComponent>(7)); // texture coordinate 2
    // The unsupported component prints one line and is skipped, while the vertex array is still
    // bound.
    EXPECT_EQ(CaptureStdout([&] { SetupVertexInput(channels, data, strides); }), "Unsupported vertex component\n");
    EXPECT_TRUE(gl.CallsNamed("glTexCoordPointer").empty());
    EXPECT_EQ(gl.CallsNamed("glVertexPointer").size(), 1u);
}

TEST_F(VertexBufferTest, SphereMapFeedsNormalsAsTheUnitsCoordinates)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Sphere-map generation on unit 0 makes that unit read the normals as its coordinates.
    device->SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, identity, 0, nullptr);
    float positions[9] = {};
    float normals[9] = {};
    float uvs[6] = {};
    void* data[kShaderChannelCount] = {positions, normals, nullptr, uvs, nullptr, nullptr};
    const int16_t strides[kShaderChannelCount] = {};
    Brisol::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    gl.Clear();
    SetupVertexInput(channels, data, strides);
    const Calls pointers = gl.CallsNamed("glTexCoordPointer");
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[0], Call("glTexCoordPointer", {2, GL_FLOAT, 8}, uvs));
    EXPECT_EQ(pointers[1], Call("glTexCoordPointer", {3, GL_FLOAT, 12}, normals)); // the later binding wins
    const Calls units = gl.CallsNamed("glClientActiveTexture");
    // Client texture selection ends on unit 0.
    EXPECT_EQ(units.back(), Call("glClientActiveTexture", {GL_TEXTURE0}));
}

TEST_F(VertexBufferTest, ChunksThatWillNotDraw)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const Brisol::ChannelAssigns channels = PositionsAndColors();
    struct Case
    {
        DynamicVBO::RenderMode mode;
        uint32_t vertices;
        uint32_t indices;
    };
    // A strip released with no vertices and indexed triangles released with no indices both draw
    // nothing.
    for (const Case& c : {Case{DynamicVBO::kDrawTriangleStrip, 0, 0}, Case{DynamicVBO::kDrawIndexedTriangles, 4, 0}})
    {
        ASSERT_TRUE(dynamic.GetChunk(MaskOf("VC"), 4, 6, c.mode, &vertices, &indices));
        dynamic.ReleaseChunk(c.vertices, c.indices);
        gl.Clear();
        dynamic.DrawChunk(channels);
        EXPECT_EQ(gl.Take(), Calls());
    }
}

TEST_F(VertexBufferTest, QuadAndStripChunks)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Quads need no index memory from the caller, so the chunk hands back a null index pointer.
    ASSERT_TRUE(dynamic.GetChunk(MaskOf("VC"), 8, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    EXPECT_EQ(indices, nullptr);
    dynamic.ReleaseChunk(8, 0);
    gl.Clear();
    dynamic.DrawChunk(PositionsAndColors());
    // V and C interleave at 16 bytes per vertex, with colour at offset 12.
    EXPECT_EQ(gl.CallsNamed("glVertexPointer"), Calls{Call("glVertexPointer", {3, GL_FLOAT, 16}, vertices)});
    EXPECT_EQ(gl.CallsNamed("glColorPointer"),
              Calls{Call("glColorPointer", {4, GL_UNSIGNED_BYTE, 16}, static_cast<unsigned char*>(vertices) + 12)});
    const GLCall draw = gl.Calls().back();
    ASSERT_EQ(draw.name, "glDrawElements");
    EXPECT_EQ(draw.args, (std::vector<double>{GL_TRIANGLES, 12, GL_UNSIGNED_SHORT}));
    const uint16_t* quadIndices = static_cast<const uint16_t*>(draw.pointer);
    // Each quad a, a+1, a+2, a+3 becomes triangles (a+1, a+2, a) and (a+2, a+3, a), so 8 vertices
    // give 12 indices and 4 triangles.
    EXPECT_EQ(std::vector<uint16_t>(quadIndices, quadIndices + 12),
              (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    EXPECT_EQ(device->GetStats().triangles, 4);

    ASSERT_TRUE(dynamic.GetChunk(MaskOf("VC"), 5, 0, DynamicVBO::kDrawTriangleStrip, &vertices, &indices));
    dynamic.ReleaseChunk(5, 0);
    gl.Clear();
    dynamic.DrawChunk(PositionsAndColors());
    // A 5-vertex strip is drawn as arrays and adds 5 - 2 = 3 triangles to the running totals.
    EXPECT_EQ(gl.Calls().back(), Call("glDrawArrays", {GL_TRIANGLE_STRIP, 0, 5}));
    EXPECT_EQ(device->GetStats().triangles, 4 + 3);
    EXPECT_EQ(device->GetStats().vertices, 8 + 5);
    EXPECT_EQ(device->GetStats().drawCalls, 2);
}

TEST_F(VertexBufferTest, IndexedChunkAndCountsClampedToCapacity)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // No vertex count asked: room for 8.
    ASSERT_TRUE(dynamic.GetChunk(MaskOf("V"), 0, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    std::memset(vertices, 0, 8 * 12);
    uint16_t* written = static_cast<uint16_t*>(indices);
    for (int i = 0; i < 6; ++i)
        written[i] = static_cast<uint16_t>(i);
    // Releasing more than was handed out is clamped to the chunk: 100 vertices to 8 and 60 indices
    // to 6, giving 6 / 3 = 2 triangles.
    dynamic.ReleaseChunk(100, 60);
    gl.Clear();
    Brisol::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    dynamic.DrawChunk(channels);
    EXPECT_EQ(gl.Calls().back(), Call("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT}, indices));
    EXPECT_EQ(device->GetStats().vertices, 8);
    EXPECT_EQ(device->GetStats().triangles, 2);

    // A chunk without indices keeps drawing from the index block it has.
    void* moreIndices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(MaskOf("V"), 3, 0, DynamicVBO::kDrawIndexedTriangles, &vertices, &moreIndices));
    EXPECT_EQ(moreIndices, nullptr);
    dynamic.ReleaseChunk(3, 3);
    gl.Clear();
    dynamic.DrawChunk(channels);
    // Three indices are drawn from the earlier chunk's block, the same pointer as before.
    EXPECT_EQ(gl.Calls().back(), Call("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT}, indices));
}

// After present the frame's chunk memory is handed out again, the same blocks in the same order; an index
// block that a chunk without indices still draws from keeps its indices.
TEST_F(VertexBufferTest, ChunkMemoryReusedAfterPresentKeepsTheDrawnIndices)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    Brisol::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    void* firstVertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(MaskOf("V"), 4, 6, DynamicVBO::kDrawIndexedTriangles, &firstVertices, &indices));
    std::memset(firstVertices, 0, 4 * 12);
    const uint16_t drawn[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(indices, drawn, sizeof(drawn));
    dynamic.ReleaseChunk(4, 6);
    device->PresentFrame();

    // The next frame's first chunk, without indices, takes the block the last frame's vertices had.
    void* vertices = nullptr;
    void* noIndices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(MaskOf("V"), 64, 0, DynamicVBO::kDrawIndexedTriangles, &vertices, &noIndices));
    EXPECT_EQ(vertices, firstVertices);
    // Fills the whole 64-vertex block before drawing; the six indices drawn must still match what
    // was written last frame.
    std::memset(vertices, 0xAB, 64 * 12);
    // Releasing 6 indices on a chunk that asked for none draws them from the index block kept from
    // the last frame.
    dynamic.ReleaseChunk(4, 6);
    gl.Clear();
    dynamic.DrawChunk(channels);
    ASSERT_EQ(gl.Calls().back().name, "glDrawElements");
    const auto* sent = static_cast<const uint16_t*>(gl.Calls().back().pointer);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(sent, sent + 6), std::vector<uint16_t>(drawn, drawn + 6));
}
} // namespace
