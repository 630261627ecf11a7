/*
 * Turns a polyline into ribbon vertices: each point, taken into camera space, is pushed sideways
 * both ways by half its width, giving two vertices per point for a triangle strip. Build3DLine
 * walks the points once, using Calculate2DLineExtrusion for the push and Lerp for a colour read
 * from a fixed-point cursor over two colours or a gradient's five keys, and writes into the
 * caller's buffer while growing the caller's box.
 */
#include "Runtime/Filters/Misc/LineBuilder.h"

#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Full colour spans of the 16.8 cursor for two keys and for the five gradient keys, less a margin
// that keeps the key index below the last key.
constexpr float kTwoKeySpan = 65535.0f;
// Four segments of 65536 cursor steps, less one, so cursor >> 16 runs over keys 0 to 3.
constexpr float kGradientSpan = 262143.0f;
constexpr float kCursorMargin = 3.0f;
} // namespace

Vector2f Calculate2DLineExtrusion(const Vector3f& p, const Vector3f& d, float halfWidth)
{
    // For p = (0, 0, -5) and d = (1, 0, 0) the cross product's x and y are (0, -5), so a
    // horizontal segment is pushed vertically.
    const float x = p.y * d.z - p.z * d.y;
    const float y = p.z * d.x - p.x * d.z;
    const float lengthSquared = x * x + y * y;
    const float inverse = lengthSquared > 0.0f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
    return Vector2f(x * inverse * halfWidth, y * inverse * halfWidth);
}

// For a = 10, b = 0 and fraction 1, (-10 * 1) >> 8 is -1, so the channel becomes 9.
ColorRGBA32 Lerp(const ColorRGBA32& a, const ColorRGBA32& b, int fraction)
{
    // The shift of a negative difference rounds toward minus infinity.
    const auto channel = [fraction](int from, int to) { return static_cast<uint8_t>(from + (((to - from) * fraction) >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

void Build3DLine(const LineParameters& parameters, const Vector3f* points, int count)
{
    const Matrix4x4f& matrix = parameters.worldToCamera;
    const float step = 1.0f / static_cast<float>(count - 1);
    const float widthStep = step * (parameters.endWidth - parameters.startWidth);
    float width = parameters.startWidth;
    float u = 0.0f;

    const ColorRGBA32 twoKeys[2] = {parameters.startColor, parameters.endColor};
    const ColorRGBA32* keys = parameters.gradient != nullptr ? parameters.gradient->m_Keys : twoKeys;
    const int lastSegment = (parameters.gradient != nullptr ? Gradient::kKeyCount : 2) - 2;
    const float span = parameters.gradient != nullptr ? kGradientSpan : kTwoKeySpan;
    // Very long lines would step backwards: they keep the first colour instead.
    const int colorStep = std::max(FloorfToInt(step * span - kCursorMargin), 0);
    int cursor = 0;
    const bool swapRedBlue = gGraphicsCaps.needsBGRAVertexColors;

    auto* out = static_cast<unsigned char*>(parameters.outVertices);
    Vector3f current = matrix.MultiplyPoint3(points[0]);
    Vector3f direction(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        const Vector3f point = current;
        if (i < count - 1)
        {
            current = matrix.MultiplyPoint3(points[i + 1]);
            // This points from the next point back to this one; the last point keeps the direction
            // of the last segment.
            direction = point - current;
        }
        const float halfWidth = 0.5f * width;
        width += widthStep;
        const Vector2f extrusion = Calculate2DLineExtrusion(point, direction, halfWidth);

        // For three points and two colours, colorStep is floor(0.5 * 65535 - 3) = 32764, and the
        // cursors 0, 32764 and 65528 give fractions 0, 127 and 255.
        const int key = std::clamp(cursor >> 16, 0, lastSegment);
        ColorRGBA32 color = Lerp(keys[key], keys[key + 1], (cursor >> 8) & 255);
        cursor += colorStep;
        if (swapRedBlue)
            std::swap(color.r, color.b);

        const LineVertex pair[2] = {
            {Vector3f(point.x - extrusion.x, point.y - extrusion.y, point.z), color, u, 1.0f},
            {Vector3f(point.x + extrusion.x, point.y + extrusion.y, point.z), color, u, 0.0f},
        };
        std::memcpy(out, pair, sizeof(pair));
        out += sizeof(pair);
        parameters.outAABB->Encapsulate(points[i]);
        u += step;
    }
    parameters.outAABB->Encapsulate(points[count - 1]);
}
