#pragma once

#include "Runtime/GfxDevice/opengles/VBO.h"

class GfxDevice;

// A mesh's vertex buffer: one interleaved copy of its vertices (tangents dropped) and the owner's indices.
class GLESVBO final : public VBO
{
public:
    explicit GLESVBO(GfxDevice& device) : m_Device(device) {}
    ~GLESVBO() override;
    GLESVBO(const GLESVBO&) = delete;
    GLESVBO& operator=(const GLESVBO&) = delete;

    void UpdateVertexData(const VertexBufferData& data) override;
    // Takes the owner's index pointer and counts; the owner keeps the indices alive and unchanged.
    void UpdateIndexData(const VertexBufferData& data) override;
    void Draw(const Brisol::ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, uint32_t stripped,
              uint32_t triangleCount, uint32_t vertexCount, int reserved) override;
    bool MapVertexBuffer(VertexBufferData* out) override;
    void UnmapVertexBuffer() override { m_Mapped = false; }
    bool IsVertexBufferLost() const override { return false; }

    void SetStreamUsage(int usage) { m_StreamUsage = usage; }

private:
    GfxDevice& m_Device;
    bool m_Mapped = false;
    int m_StreamUsage = 0;
    VertexBufferData m_Data;
    unsigned char* m_Memory = nullptr;
    int m_MemorySize = 0;
};
