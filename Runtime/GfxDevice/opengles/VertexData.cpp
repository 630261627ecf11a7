/*
 * Prepares mesh vertex data for the fixed-function GLES client-array path.
 * CalculateVertexBufferSize and CopyVertexDataIntoStridedBuffer together turn separate per-channel
 * streams into one interleaved buffer, with the channels in ascending order within each vertex and
 * colours byte-swapped when the caps ask for BGRA. SetupVertexInput disables every client array,
 * binds the arrays the pass's channel assignments request, then points units whose emulated
 * tex-gen needs positions or normals at those channels as texture coordinates. It therefore relies
 * on the device's tex-gen state being set before it runs.
 */
#include "External/brisol/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Components per element for each channel; colours are four unsigned bytes, the rest floats.
const GLint kChannelSizes[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
const GLenum kChannelTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};

const unsigned kMaskVertex = 1u << kShaderChannelVertex;
const unsigned kMaskNormal = 1u << kShaderChannelNormal;
const unsigned kMaskTexCoords = (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
const unsigned kMaskTangent = 1u << kShaderChannelTangent;

const uint32_t kAllComponents = (1u << kVertexCompCount) - 1;
// The components a client array binds; any other is reported.
const uint32_t kBindableComponents = (1u << kVertexCompVertex) | (1u << kVertexCompColor) |
                                     (1u << kVertexCompNormal) | (1u << kVertexCompTexCoord0) |
                                     (1u << kVertexCompTexCoord1);
// The components emulated tex-gen may feed to texture units.
const uint32_t kTexGenFeeds = (1u << kVertexCompVertex) | (1u << kVertexCompNormal);

// A stride of 0 means tightly packed.
GLsizei StrideOf(int source, const int16_t* strides)
{
    // For example, a packed normal channel with stride 0 yields 12.
    return strides[source] != 0 ? strides[source] : kChannelVertexSize[source];
}

// Whether the pass binds the component to a source channel; a binding to no channel is reported.
bool IsBound(const Brisol::ChannelAssigns& channels, uint32_t targets, VertexComponent component, int& source)
{
    if ((targets & (1u << component)) == 0)
        return false;
    source = channels.GetSourceForTarget(component);
    // The unsigned cast makes a source of -1 (no channel) fail the range check as well.
    if (static_cast<unsigned>(source) < kShaderChannelCount)
        return true;
    printf_console("Unsupported vertex component\n");
    return false;
}

// Every set with positions interleaves, except both texture coordinates with tangents but no normals.
bool HasCopyRoutine(unsigned mask)
{
    if ((mask & kMaskVertex) == 0)
        return false;
    const unsigned bothTexCoordsAndTangents = kMaskTexCoords | kMaskTangent;
    // Vertex, both texture coordinates and tangents without normals has no routine; adding normals
    // to the same set makes it interleave.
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
    // Swaps the first and third bytes, turning RGBA order into BGRA.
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

// Matches the interleaved layout: vertex, normal and colour give (12 + 12 + 4) bytes times the
// vertex count.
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
        // The source stride only steps through the source; the destination always advances by the
        // packed size.
        const int stride = data.channelStrides[channel] != 0 ? data.channelStrides[channel] : size;
        streams[streamCount++] = {static_cast<const unsigned char*>(data.channelData[channel]), stride, size,
                                  copies[channel]};
        vertexStride += size;
        mask |= 1u << channel;
    }
    // Rejected before any byte is written, so dest is untouched when 0 is returned.
    if (!HasCopyRoutine(mask))
        return 0;

    // Vertex-major output: each vertex's present channels follow one another, so the stride is the
    // sum of their sizes.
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
    const int units = gGraphicsCaps.maxTexUnits;
    // Everything starts disabled so arrays bound for an earlier draw do not stay enabled.
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    // The units whose emulated tex-gen takes positions or normals are found in the same walk over the
    // units (the GL calls leave the device's unit state alone); the device keeps no state past its
    // supported units.
    const GfxDevice* device = GetGfxDevice();
    // With no device, no unit is checked for tex-gen.
    const int texGenUnits = device != nullptr ? std::min(units, kMaxSupportedTextureUnits) : 0;
    uint32_t positionUnits = 0;
    uint32_t normalUnits = 0;
    for (int unit = 0; unit < units; ++unit)
    {
        gl.glClientActiveTexture(GL_TEXTURE0 + unit);
        gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (unit < texGenUnits)
        {
            // Each unit contributes one bit: unit 1 needing positions sets bit 1.
            positionUnits |= static_cast<uint32_t>(device->IsPositionRequiredForTexGen(unit)) << unit;
            normalUnits |= static_cast<uint32_t>(device->IsNormalRequiredForTexGen(unit)) << unit;
        }
    }

    // The bindable components in their order (vertex, colour, normal, texture coordinates), each tested
    // directly rather than through a loop over the set targets.
    const uint32_t targets = channels.GetTargetMap() & kAllComponents;
    int source = 0;
    if (IsBound(channels, targets, kVertexCompVertex, source))
    {
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glVertexPointer(kChannelSizes[source], kChannelTypes[source], StrideOf(source, strides), channelData[source]);
    }
    if (IsBound(channels, targets, kVertexCompColor, source))
    {
        gl.glEnableClientState(GL_COLOR_ARRAY);
        gl.glColorPointer(kChannelSizes[source], kChannelTypes[source], StrideOf(source, strides), channelData[source]);
    }
    if (IsBound(channels, targets, kVertexCompNormal, source))
    {
        gl.glEnableClientState(GL_NORMAL_ARRAY);
        gl.glNormalPointer(kChannelTypes[source], StrideOf(source, strides), channelData[source]);
    }
    // Selecting the client unit first is needed because glTexCoordPointer binds to the active
    // client unit.
    const auto bindTexCoords = [&](int unit, int size, int from) {
        gl.glClientActiveTexture(GL_TEXTURE0 + unit);
        gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glTexCoordPointer(size, kChannelTypes[from], StrideOf(from, strides), channelData[from]);
    };
    if (IsBound(channels, targets, kVertexCompTexCoord0, source))
        bindTexCoords(0, kChannelSizes[source], source);
    // Only units 0 and 1 take mesh texture coordinates.
    if (IsBound(channels, targets, kVertexCompTexCoord1, source))
        bindTexCoords(1, kChannelSizes[source], source);
    // Clearing the lowest set bit each pass prints one line per requested component outside the
    // bindable set.
    for (uint32_t unbindable = targets & ~kBindableComponents; unbindable != 0; unbindable &= unbindable - 1)
        printf_console("Unsupported vertex component\n");

    // Emulated tex-gen: positions, then normals, become the texture coordinates of their units, lowest first.
    const auto feed = [&](VertexComponent component, uint32_t fedUnits) {
        if (fedUnits == 0 || (targets & (1u << component)) == 0)
            return;
        const int from = channels.GetSourceForTarget(component);
        // A component bound to no channel feeds no unit.
        if (static_cast<unsigned>(from) >= kShaderChannelCount)
            return;
        // Runs after the mesh coordinates, so it overrides them on the same unit; positionUnits
        // 0b101 binds unit 0, then clears that bit and binds unit 2.
        for (; fedUnits != 0; fedUnits &= fedUnits - 1)
            bindTexCoords(std::countr_zero(fedUnits), 3, from);
    };
    // Positions go first, so a unit needing both ends up fed normals.
    feed(kVertexCompVertex, positionUnits);
    feed(kVertexCompNormal, normalUnits);
}
