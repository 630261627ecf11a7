#pragma once

#include "Runtime/GfxDevice/opengles/VBO.h"

#include <cstdint>
#include <vector>

class GfxDevice;

// The device's one per-frame buffer. Retired chunks are freed after the frame is presented, since GL
// may still read them until then.
class DynamicGLESVBO final : public DynamicVBO
{
public:
    explicit DynamicGLESVBO(GfxDevice& device) : m_Device(device) {}
    ~DynamicGLESVBO() override;
    DynamicGLESVBO(const DynamicGLESVBO&) = delete;
    DynamicGLESVBO& operator=(const DynamicGLESVBO&) = delete;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode mode, void** outVertices,
                  void** outIndices) override;
    // Counts beyond the chunk's capacity are clamped to it.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const Brisol::ChannelAssigns& channels) override;

    // Quads share one index buffer: 16,380 quads of six indices.
    static const int kMaxQuads = 16380;

private:
    GfxDevice& m_Device;
    void* m_ChannelData[kShaderChannelCount] = {};
    int16_t m_ChannelStrides[kShaderChannelCount] = {};
    uint16_t* m_QuadIndices = nullptr;
    unsigned char* m_VertexMemory = nullptr;
    unsigned char* m_IndexMemory = nullptr;
    // The frame memory's generation m_IndexMemory was handed out in.
    unsigned m_IndexGeneration = 0;
    std::vector<unsigned char> m_KeptIndices;
    int m_RenderMode = 0;
    uint32_t m_VertexCapacity = 0;
    uint32_t m_IndexCapacity = 0;
};
