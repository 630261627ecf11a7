/*
 * Hands out per-frame chunks of client memory for dynamic geometry and draws them with OpenGL ES
 * client arrays. GetChunk takes vertex memory, and index memory when asked for it, from the
 * device's FrameMemory. ReleaseChunk records the counts actually written and points each channel
 * into the interleaved vertices GetChunk stored. DrawChunk issues the draw from those pointers and
 * adds it to the device's statistics. A failed allocation or an empty release sets
 * m_LastChunkChannels to zero, which makes DrawChunk do nothing. Quads share one index buffer,
 * built on first use and freed with the object.
 */
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"

#include "PlatformDependent/Linux/SpanClock.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace
{
// The vertex capacity used when GetChunk is asked for zero vertices.
const uint32_t kDefaultVertexCapacity = 8;
const uint32_t kAllChannels = (1u << kShaderChannelCount) - 1;

// The vertex stride of each channel mask: its channels' sizes summed.
constexpr std::array<int, kAllChannels + 1> MakeMaskStrides()
{
    std::array<int, kAllChannels + 1> strides{};
    for (uint32_t mask = 0; mask <= kAllChannels; ++mask)
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if ((mask & (1u << channel)) != 0)
                strides[mask] += kChannelVertexSize[channel];
    return strides;
}
constexpr std::array<int, kAllChannels + 1> kMaskStrides = MakeMaskStrides();

// For the quad whose first vertex is v: v+1, v+2, v, v+2, v+3, v.
uint16_t* MakeQuadIndices()
{
    uint16_t* indices = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * 6 * DynamicGLESVBO::kMaxQuads));
    if (indices == nullptr)
        return nullptr;
    for (int quad = 0; quad < DynamicGLESVBO::kMaxQuads; ++quad)
    {
        // kMaxQuads * 4 = 65,520 vertices, so the largest index, 65,519, still fits in a uint16_t.
        const uint16_t v = static_cast<uint16_t>(quad * 4);
        uint16_t* out = indices + quad * 6;
        out[0] = v + 1;
        out[1] = v + 2;
        out[2] = v;
        out[3] = v + 2;
        out[4] = v + 3;
        out[5] = v;
    }
    return indices;
}
} // namespace

DynamicGLESVBO::~DynamicGLESVBO()
{
    std::free(m_QuadIndices);
}

bool DynamicGLESVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode mode,
                              void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_RenderMode = mode;
    m_LastChunkChannels = static_cast<int>(channelMask);
    // Mask bits above the shader channels are ignored for the stride.
    const int stride = kMaskStrides[channelMask & kAllChannels];
    m_LastChunkStride = stride;
    const uint32_t capacity = maxVertices != 0 ? maxVertices : kDefaultVertexCapacity;

    FrameMemory& memory = m_Device.GetFrameMemory();
    // A chunk without indices draws from the last index block: one from a presented frame moves to the
    // buffer's own block before the frame's memory is handed out again (a chunk with indices replaces it).
    if (m_IndexMemory != nullptr && m_IndexMemory != m_KeptIndices.data() &&
        m_IndexGeneration != memory.GetGeneration())
    {
        // The copy is m_IndexCapacity * 2 bytes, since indices are 16-bit. It must come before
        // this method's Allocate below, which may hand the same bytes out again or drop a large
        // block holding them.
        if (maxIndices == 0)
            m_KeptIndices.assign(m_IndexMemory, m_IndexMemory + static_cast<size_t>(m_IndexCapacity) * 2);
        else
            m_IndexCapacity = 0;
        m_IndexMemory = maxIndices == 0 ? m_KeptIndices.data() : nullptr;
    }
    m_VertexMemory = memory.Allocate(static_cast<size_t>(stride) * capacity);
    // Capacity stays zero on failure, so ReleaseChunk clamps any count to nothing.
    m_VertexCapacity = m_VertexMemory != nullptr ? capacity : 0;
    if (m_VertexMemory == nullptr)
    {
        m_LastChunkChannels = 0;
        return false;
    }
    *outVertices = m_VertexMemory;

    if (maxIndices != 0)
    {
        m_IndexMemory = memory.Allocate(static_cast<size_t>(maxIndices) * 2);
        // Recorded so that a later chunk without indices can tell whether this block has since
        // been recycled by a Reset.
        m_IndexGeneration = memory.GetGeneration();
        m_IndexCapacity = m_IndexMemory != nullptr ? maxIndices : 0;
        if (m_IndexMemory == nullptr)
        {
            m_LastChunkChannels = 0;
            return false;
        }
        *outIndices = m_IndexMemory;
    }
    return true;
}

void DynamicGLESVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    actualVertices = std::min(actualVertices, m_VertexCapacity);
    actualIndices = std::min(actualIndices, m_IndexCapacity);
    m_LastChunkVertices = static_cast<int>(actualVertices);
    m_LastChunkIndices = static_cast<int>(actualIndices);
    // Nothing to draw: clearing the channels makes DrawChunk return at once.
    if (actualVertices == 0 || (m_RenderMode == kDrawIndexedTriangles && actualIndices == 0))
    {
        m_LastChunkChannels = 0;
        return;
    }
    // Interleaved vertices share one stride across every channel.
    std::fill(std::begin(m_ChannelStrides), std::end(m_ChannelStrides), static_cast<int16_t>(m_LastChunkStride));
    int offset = 0;
    // Walks the set bits lowest first (remaining &= remaining - 1 clears the lowest), so channels
    // are laid out in ascending order, each starting after the previous one's size.
    for (uint32_t remaining = static_cast<uint32_t>(m_LastChunkChannels) & kAllChannels; remaining != 0;
         remaining &= remaining - 1)
    {
        const int channel = std::countr_zero(remaining);
        m_ChannelData[channel] = m_VertexMemory + offset;
        offset += kChannelVertexSize[channel];
    }
}

void DynamicGLESVBO::DrawChunk(const Brisol::ChannelAssigns& channels)
{
    if (m_LastChunkChannels == 0)
        return;
    SetupVertexInput(channels, m_ChannelData, m_ChannelStrides);
    m_Device.BeforeDrawCall();

    const GLFunctions& gl = GetGLFunctions();
    const int vertices = m_LastChunkVertices;
    int triangles = 0;
    // Only the GL draw call itself is timed.
    const SpanReading start = ReadSpanClock();
    switch (m_RenderMode)
    {
    case kDrawIndexedTriangles:
        gl.glDrawElements(GL_TRIANGLES, m_LastChunkIndices, GL_UNSIGNED_SHORT, m_IndexMemory);
        triangles = m_LastChunkIndices / 3;
        break;
    case kDrawTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        triangles = vertices - 2;
        break;
    case kDrawQuads:
    {
        // Built on the first quad draw and kept until destruction; if it cannot be allocated, the
        // draw is skipped and no stats are added.
        if (m_QuadIndices == nullptr)
            m_QuadIndices = MakeQuadIndices();
        if (m_QuadIndices == nullptr)
            return;
        // Quads past the shared index buffer are not drawn.
        const int drawn = std::min(vertices, kMaxQuads * 4);
        // Six indices per quad: with drawn = 8 (two quads), (8 & ~1) + 8 / 2 = 12 indices and 4
        // triangles.
        gl.glDrawElements(GL_TRIANGLES, (drawn & ~1) + drawn / 2, GL_UNSIGNED_SHORT, m_QuadIndices);
        triangles = drawn / 2;
        break;
    }
    // Unknown modes return after the vertex setup and BeforeDrawCall, drawing nothing and adding
    // no stats.
    default:
        return;
    }
    const SpanReading end = ReadSpanClock();
    m_Device.GetStats().AddDrawCall(triangles, vertices, SpanNanoseconds(start, end));
}
