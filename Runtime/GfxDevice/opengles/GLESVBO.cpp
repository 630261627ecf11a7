/*
 * Keeps a mesh's vertices as one interleaved malloc'd copy and draws them with indices the owner
 * holds. UpdateVertexData rebuilds that copy and the per-channel pointers in m_Data.
 * UpdateIndexData stores only the owner's index pointer and counts. Draw points GL's client arrays
 * at m_Data before drawing. MapVertexBuffer hands out that same m_Data, whose channel pointers
 * move when a size change reallocates the copy.
 */
#include "Runtime/GfxDevice/opengles/GLESVBO.h"

#include "PlatformDependent/Linux/SpanClock.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"

#include <cstdlib>

GLESVBO::~GLESVBO()
{
    std::free(m_Memory);
}

void GLESVBO::UpdateVertexData(const VertexBufferData& data)
{
    // Clearing the tangent pointer first means the size, the copy and the channel layout below are
    // all computed without tangents.
    VertexBufferData copy = data;
    copy.channelData[kShaderChannelTangent] = nullptr;
    const int size = CalculateVertexBufferSize(copy);
    // Reallocates only when the size changes; the old contents are not kept, since the copy is
    // rewritten below.
    if (size != m_MemorySize)
    {
        std::free(m_Memory);
        m_Memory = size > 0 ? static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size))) : nullptr;
        m_MemorySize = m_Memory != nullptr ? size : 0;
    }
    if (m_Memory == nullptr)
        copy.vertexCount = 0; // nothing to hold: draw no vertices rather than read foreign memory

    m_Data = copy;
    // Each present channel starts after the previous present channel's size, and all share the
    // stride the copy returns.
    const int stride = m_Memory != nullptr ? CopyVertexDataIntoStridedBuffer(copy, m_Memory) : 0;
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Channels absent from the input get null data and stride 0, and so does every channel
        // when there is no memory.
        if (copy.channelData[channel] == nullptr || m_Memory == nullptr)
        {
            m_Data.channelData[channel] = nullptr;
            m_Data.channelStrides[channel] = 0;
            continue;
        }
        m_Data.channelData[channel] = m_Memory + offset;
        m_Data.channelStrides[channel] = static_cast<int16_t>(stride);
        offset += kChannelVertexSize[channel];
    }
}

void GLESVBO::UpdateIndexData(const VertexBufferData& data)
{
    m_Data.indexData = data.indexData;
    m_Data.bytesPerIndex = data.bytesPerIndex;
    m_Data.indexCount = data.indexCount;
}

void GLESVBO::Draw(const Brisol::ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                   uint32_t stripped, uint32_t triangleCount, uint32_t vertexCount, int)
{
    // Nothing is drawn until UpdateIndexData has supplied indices.
    if (m_Data.indexData == nullptr)
        return;
    SetupVertexInput(channels, m_Data.channelData, m_Data.channelStrides);
    m_Device.BeforeDrawCall();
    const GLFunctions& gl = GetGLFunctions();
    // firstIndexByte is a byte offset into the owner's index data, not an index count.
    const unsigned char* indices = static_cast<const unsigned char*>(m_Data.indexData) + firstIndexByte;
    const SpanReading start = ReadSpanClock();
    gl.glDrawElements(stripped != 0 ? GL_TRIANGLE_STRIP : GL_TRIANGLES, static_cast<GLsizei>(indexCount),
                      GL_UNSIGNED_SHORT, indices);
    const SpanReading end = ReadSpanClock();
    m_Device.GetStats().AddDrawCall(static_cast<int>(triangleCount), static_cast<int>(vertexCount),
                                    SpanNanoseconds(start, end));
}

bool GLESVBO::MapVertexBuffer(VertexBufferData* out)
{
    // Returns the stored layout itself: pointers into m_Memory, with no copy of the vertex bytes.
    m_Mapped = true;
    *out = m_Data;
    return true;
}
