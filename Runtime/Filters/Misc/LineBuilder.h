#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

// Five colours at 0, 1/4, 1/2, 3/4 and 1 along a line.
struct Gradient
{
    static constexpr int kKeyCount = 5;
    ColorRGBA32 m_Keys[kKeyCount];
    // The last key index less a margin; kept with the ramp, not read by the builder.
    float m_LastKeyPosition = 3.99999f;

    static const char* GetTypeString() { return "Gradient"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kKeyCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                                      "m_Color[4]"};
        for (int i = 0; i < kKeyCount; ++i)
            transfer.Transfer(m_Keys[i], kNames[i]);
    }
};

// What a ribbon is built from: widths and colours from its first point to its last, and, filled by
// the caller before each build, where the vertices go, the box to grow and the camera's matrix.
struct LineParameters
{
    // Meta flag of the stored widths and colours.
    static constexpr int kFieldMetaFlags = 2048;

    void* outVertices = nullptr;
    MinMaxAABB* outAABB = nullptr;
    // When set, the colours come from its keys instead of the two colours below.
    const Gradient* gradient = nullptr;
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f worldToCamera;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", kFieldMetaFlags);
        transfer.Transfer(endWidth, "endWidth", kFieldMetaFlags);
        transfer.Transfer(startColor, "m_StartColor", kFieldMetaFlags);
        transfer.Transfer(endColor, "m_EndColor", kFieldMetaFlags);
    }
};

// One vertex of a ribbon: camera-space position, colour bytes, texture coordinates.
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(LineVertex) == 24);

// The device's vertex channels of a ribbon (position, colour, first texture coordinate).
constexpr uint32_t kLineChannelMask = 13;

// The sideways push of a ribbon at camera-space point p running along d: the first two components of
// p x d scaled to halfWidth; zero when p x d has no length (a segment pointing at the eye).
Vector2f Calculate2DLineExtrusion(const Vector3f& p, const Vector3f& d, float halfWidth);

// a + floor((b - a) * fraction / 256) per channel, fraction 0..255.
ColorRGBA32 Lerp(const ColorRGBA32& a, const ColorRGBA32& b, int fraction);

// Writes 2 * count vertices (a triangle strip facing the camera) at parameters.outVertices and grows
// parameters.outAABB by the input points. count is at least 2.
void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count);
