#include "External/brisol/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <bit>
#include <cstring>

const int kChannelVertexSize[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};

namespace
{
const GLint kChannelSizes[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
const GLenum kChannelTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};

const unsigned kMaskVertex = 1u << kShaderChannelVertex;
const unsigned kMaskNormal = 1u << kShaderChannelNormal;
const unsigned kMaskTexCoords = (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
const unsigned kMaskTangent = 1u << kShaderChannelTangent;

// Every set with positions interleaves, except both texture coordinates with tangents but no normals.
bool HasCopyRoutine(unsigned mask)
{
    if ((mask & kMaskVertex) == 0)
        return false;
    const unsigned bothTexCoordsAndTangents = kMaskTexCoords | kMaskTangent;
    return (mask & bothTexCoordsAndTangents) != bothTexCoordsAndTangents || (mask & kMaskNormal) != 0;
}

template <int Size>
void CopyElement(unsigned char* dest, const unsigned char* source)
{
    std::memcpy(dest, source, Size);
}

void CopyColor(unsigned char* dest, const unsigned char* source)
{
    std::memcpy(dest, source, 4);
}

void CopyColorSwapped(unsigned char* dest, const unsigned char* source)
{
    dest[0] = source[2];
    dest[1] = source[1];
    dest[2] = source[0];
    dest[3] = source[3];
}

using ElementCopy = void (*)(unsigned char*, const unsigned char*);

struct SourceStream
{
    const unsigned char* data;
    int stride;
    int size;
    ElementCopy copy;
};
} // namespace

int CalculateVertexBufferSize(const VertexBufferData& data)
{
    int size = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (data.channelData[channel] != nullptr)
            size += kChannelVertexSize[channel] * data.vertexCount;
    return size;
}

int CopyVertexDataIntoStridedBuffer(const VertexBufferData& data, unsigned char* dest)
{
    const ElementCopy copies[kShaderChannelCount] = {
        CopyElement<12>, CopyElement<12>, gGraphicsCaps.needsBGRAVertexColors ? CopyColorSwapped : CopyColor,
        CopyElement<8>,  CopyElement<8>,  CopyElement<16>};
    SourceStream streams[kShaderChannelCount];
    int streamCount = 0;
    int vertexStride = 0;
    unsigned mask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (data.channelData[channel] == nullptr)
            continue;
        const int size = kChannelVertexSize[channel];
        const int stride = data.channelStrides[channel] != 0 ? data.channelStrides[channel] : size;
        streams[streamCount++] = {static_cast<const unsigned char*>(data.channelData[channel]), stride, size,
                                  copies[channel]};
        vertexStride += size;
        mask |= 1u << channel;
    }
    if (!HasCopyRoutine(mask))
        return 0;

    for (int vertex = 0; vertex < data.vertexCount; ++vertex)
    {
        for (int s = 0; s < streamCount; ++s)
        {
            const SourceStream& stream = streams[s];
            stream.copy(dest, stream.data + static_cast<size_t>(vertex) * stream.stride);
            dest += stream.size;
        }
    }
    return vertexStride;
}

void SetupVertexInput(const Brisol::ChannelAssigns& channels, void* const* channelData, const int16_t* strides)
{
    const GLFunctions& gl = GetGLFunctions();
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    for (int unit = 0; unit < gGraphicsCaps.maxTexUnits; ++unit)
    {
        gl.glClientActiveTexture(GL_TEXTURE0 + unit);
        gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    const uint32_t targets = channels.GetTargetMap();
    // Only the set targets are visited, lowest first.
    for (uint32_t remaining = targets & ((1u << kVertexCompCount) - 1); remaining != 0; remaining &= remaining - 1)
    {
        const int component = std::countr_zero(remaining);
        const bool supported = component == kVertexCompVertex || component == kVertexCompColor ||
                               component == kVertexCompNormal || component == kVertexCompTexCoord0 ||
                               component == kVertexCompTexCoord1;
        const int source = channels.GetSourceForTarget(static_cast<VertexComponent>(component));
        if (!supported || source < 0 || source >= kShaderChannelCount)
        {
            printf_console("Unsupported vertex component\n");
            continue;
        }
        const GLsizei stride = strides[source] != 0 ? strides[source] : kChannelVertexSize[source];
        const void* pointer = channelData[source];
        switch (component)
        {
        case kVertexCompVertex:
            gl.glEnableClientState(GL_VERTEX_ARRAY);
            gl.glVertexPointer(kChannelSizes[source], kChannelTypes[source], stride, pointer);
            break;
        case kVertexCompColor:
            gl.glEnableClientState(GL_COLOR_ARRAY);
            gl.glColorPointer(kChannelSizes[source], kChannelTypes[source], stride, pointer);
            break;
        case kVertexCompNormal:
            gl.glEnableClientState(GL_NORMAL_ARRAY);
            gl.glNormalPointer(kChannelTypes[source], stride, pointer);
            break;
        default:
            gl.glClientActiveTexture(GL_TEXTURE0 + component - kVertexCompTexCoord0);
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.glTexCoordPointer(kChannelSizes[source], kChannelTypes[source], stride, pointer);
            break;
        }
    }

    // Emulated tex-gen: positions or normals become the unit's texture coordinates.
    const GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const VertexComponent feeding[] = {kVertexCompVertex, kVertexCompNormal};
    for (const VertexComponent component : feeding)
    {
        const int source = channels.GetSourceForTarget(component);
        if ((targets & (1u << component)) == 0 || source < 0 || source >= kShaderChannelCount)
            continue;
        const GLsizei stride = strides[source] != 0 ? strides[source] : kChannelVertexSize[source];
        for (int unit = 0; unit < gGraphicsCaps.maxTexUnits; ++unit)
        {
            const bool required = component == kVertexCompVertex ? device->IsPositionRequiredForTexGen(unit)
                                                                  : device->IsNormalRequiredForTexGen(unit);
            if (!required)
                continue;
            gl.glClientActiveTexture(GL_TEXTURE0 + unit);
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.glTexCoordPointer(3, kChannelTypes[source], stride, channelData[source]);
        }
    }
}
