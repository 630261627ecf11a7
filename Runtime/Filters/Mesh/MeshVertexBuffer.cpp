/*
 * Describes a mesh's vertex and index arrays to the graphics device and keeps one shared vertex
 * buffer per mesh in step with them. GetVertexBufferData fills a VertexBufferData with pointers
 * into the mesh's own arrays for each channel bit asked for. It also sets a bit in missing for
 * each asked channel the mesh cannot supply. CopyToVBO uploads that description into a caller's
 * buffer. GetSharedVBO creates the mesh's buffer on demand and re-uploads only when a dirty flag
 * is set or new channels are asked for.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"

#include <cstddef>

namespace
{
constexpr unsigned long ChannelBit(ShaderChannel channel)
{
    return 1ul << channel;
}

// Normals and tangents sit interleaved in Tangent records, so both channels step over a whole
// record.
constexpr int16_t kTangentRecordStride = sizeof(Tangent);
} // namespace

void Mesh::GetVertexBufferData(VertexBufferData& out, unsigned long channels, unsigned long& missing)
{
    out = VertexBufferData();
    missing = 0;

    out.indexData = m_IndexBuffer.empty() ? nullptr : m_IndexBuffer.data();
    out.bytesPerIndex = GetIndexSize();
    out.indexCount = static_cast<int>(GetTotalndexCount());

    if ((channels & ChannelBit(kShaderChannelVertex)) != 0)
        out.channelData[kShaderChannelVertex] = m_Vertices.empty() ? nullptr : m_Vertices.data();

    // Normal and tangent both read from m_TangentSpace and differ only in the byte offset of their
    // member within each record.
    auto tangentMember = [&](ShaderChannel channel, std::size_t offset) {
        if ((channels & ChannelBit(channel)) == 0)
            return;
        if (m_TangentSpace.empty())
        {
            missing |= ChannelBit(channel);
            return;
        }
        out.channelData[channel] = reinterpret_cast<uint8_t*>(m_TangentSpace.data()) + offset;
        out.channelStrides[channel] = kTangentRecordStride;
    };
    tangentMember(kShaderChannelTangent, offsetof(Tangent, tangent));
    tangentMember(kShaderChannelNormal, offsetof(Tangent, normal));

    if ((channels & ChannelBit(kShaderChannelTexCoord0)) != 0)
    {
        if (m_UV.empty())
            missing |= ChannelBit(kShaderChannelTexCoord0);
        else
            out.channelData[kShaderChannelTexCoord0] = m_UV.data();
    }
    if ((channels & ChannelBit(kShaderChannelTexCoord1)) != 0)
    {
        // The first set stands in for a missing second one.
        if (!m_UV1.empty())
            out.channelData[kShaderChannelTexCoord1] = m_UV1.data();
        else if (!m_UV.empty())
            out.channelData[kShaderChannelTexCoord1] = m_UV.data();
        else
            missing |= ChannelBit(kShaderChannelTexCoord1);
    }
    if ((channels & ChannelBit(kShaderChannelColor)) != 0)
    {
        // The mesh keeps these white colours from now on, also in its stored form.
        if (m_Colors.empty())
            m_Colors.assign(m_Vertices.size(), ColorRGBA32(255, 255, 255, 255));
        // Still empty only when the mesh has no vertices, because the fill above sizes it to the
        // vertex count.
        if (m_Colors.empty())
            missing |= ChannelBit(kShaderChannelColor);
        else
        {
            out.channelData[kShaderChannelColor] = m_Colors.data();
            out.channelStrides[kShaderChannelColor] = sizeof(ColorRGBA32);
        }
    }
    out.vertexCount = GetVertexCount();
}

bool Mesh::CopyToVBO(unsigned long channels, unsigned long& missing, VBO& target)
{
    if (m_IndexBuffer.empty() || !HasDrawableIndices())
        return false;
    VertexBufferData data;
    GetVertexBufferData(data, channels, missing);
    target.UpdateVertexData(data);
    target.UpdateIndexData(data);
    return true;
}

VBO* Mesh::GetSharedVBO(unsigned long channels, unsigned long& missing)
{
    // A mesh without drawable indices yields no buffer, so nothing draws out of its bounds.
    if (m_IndexBuffer.empty() || !HasDrawableIndices())
        return nullptr;
    // A mesh made before the device existed gets its buffer now.
    if (m_VBO == nullptr)
        m_VBO = CreateMeshVBO();
    if (m_VBO == nullptr)
        return nullptr;
    // The uploaded channel set only grows: asking for normals after vertex and UV0 uploads all
    // three channels.
    const uint32_t wanted = static_cast<uint32_t>(channels) | m_VBOChannels;
    if (m_VerticesDirty || m_IndicesDirty || wanted != m_VBOChannels)
    {
        VertexBufferData data;
        GetVertexBufferData(data, wanted, missing);
        if (m_VerticesDirty || wanted != m_VBOChannels)
            m_VBO->UpdateVertexData(data);
        if (m_IndicesDirty)
            m_VBO->UpdateIndexData(data);
        m_VerticesDirty = false;
        m_IndicesDirty = false;
        m_VBOChannels = wanted;
        m_MissingVBOChannels = static_cast<uint32_t>(missing);
    }
    else
    {
        // Nothing is re-uploaded, so the missing set recorded at the last upload still holds.
        missing = m_MissingVBOChannels;
    }
    // missing may name channels kept from earlier calls, so it is cut back to the ones this call
    // asked for.
    missing &= channels;
    return m_VBO;
}
