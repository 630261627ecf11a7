#pragma once

#include <cstdint>

namespace Brisol
{
class ChannelAssigns;
}

// The source vertex channels, in this fixed order; a channel mask has bit (1 << channel).
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

// Bytes per vertex of each channel.
inline constexpr int kChannelVertexSize[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};

// Vertex data as the mesh describes it: one pointer and byte stride per channel (null: absent;
// stride 0: tightly packed), and the owner's 16-bit indices.
struct VertexBufferData
{
    void* channelData[kShaderChannelCount] = {};
    int16_t channelStrides[kShaderChannelCount] = {};
    void* indexData = nullptr;
    int bytesPerIndex = 0;
    int vertexCount = 0;
    int indexCount = 0;
};

// A vertex buffer in client memory: its own interleaved copy of the vertices, the owner's indices.
class VBO
{
public:
    virtual ~VBO() = default;
    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const VertexBufferData& data) = 0;
    virtual void Draw(const Brisol::ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                      uint32_t stripped, uint32_t triangleCount, uint32_t vertexCount, int reserved) = 0;
    virtual bool MapVertexBuffer(VertexBufferData* out) = 0;
    virtual void UnmapVertexBuffer() = 0;
    virtual bool IsVertexBufferLost() const = 0;

    static int GetChannelByteSize(int channel) { return kChannelVertexSize[channel]; }
};

// The per-frame buffer for geometry made every frame: each chunk is fresh memory, drawn once.
// Callers go GetChunk, write, ReleaseChunk, DrawChunk.
class DynamicVBO
{
public:
    enum RenderMode
    {
        kDrawIndexedTriangles = 0,
        kDrawTriangleStrip = 1,
        kDrawQuads = 2 // four vertices per quad, through a shared index buffer
    };

    virtual ~DynamicVBO() = default;
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode mode,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const Brisol::ChannelAssigns& channels) = 0;

protected:
    int m_LastChunkChannels = 0;
    int m_LastChunkStride = 0;
    int m_LastChunkVertices = 0;
    int m_LastChunkIndices = 0;
    int m_Unused = 0;
    bool m_LendedChunk = false;
};

// Bytes of the interleaved copy: each present channel's size times the vertex count.
int CalculateVertexBufferSize(const VertexBufferData& data);
// Interleaves the present channels into dest; returns the vertex stride, or 0 (nothing written) for a
// channel set that cannot be interleaved.
int CopyVertexDataIntoStridedBuffer(const VertexBufferData& data, unsigned char* dest);
// Binds the channels the pass asks for to the GL client arrays.
void SetupVertexInput(const Brisol::ChannelAssigns& channels, void* const* channelData, const int16_t* strides);
