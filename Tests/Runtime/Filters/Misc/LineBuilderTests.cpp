/*
 * Tests of Build3DLine, which writes two vertices per input point into a caller buffer and the
 * points' bounds into a MinMaxAABB. Build gives each case its own vertices and bounds and runs the
 * builder once; TwoColours sets a colour and a width at each end with no gradient. Expected
 * vertices are worked out by hand and compared byte for byte through the operator== above, with
 * PrintTo making failures readable. The cases cover the quad layout and u/v values, gradient
 * stepping, zero-width segments, bounds, width tapering and its sign, the device colour order and
 * very long lines.
 */
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Found by argument lookup from the comparisons of the standard library and the test framework.
inline bool operator==(const LineVertex& a, const LineVertex& b)
{
    // The comparison is bitwise, so +0 and -0, or floats with different bit patterns, count as
    // different.
    return std::memcmp(&a, &b, sizeof(LineVertex)) == 0;
}

// The test framework prints vertices through this overload in failure messages.
inline void PrintTo(const LineVertex& v, std::ostream* out)
{
    *out << "(" << v.position.x << ", " << v.position.y << ", " << v.position.z << " | " << int(v.color.r) << " "
         << int(v.color.g) << " " << int(v.color.b) << " " << int(v.color.a) << " | " << v.u << ", " << v.v << ")";
}

namespace
{

struct Built
{
    std::vector<LineVertex> vertices;
    MinMaxAABB bounds;
};

Built Build(LineParameters parameters, const std::vector<Vector3f>& points)
{
    Built built;
    // Two vertices per point, one for each side of the ribbon.
    built.vertices.resize(points.size() * 2);
    parameters.outVertices = built.vertices.data();
    parameters.outAABB = &built.bounds;
    Build3DLine(parameters, points.data(), static_cast<int>(points.size()));
    return built;
}

LineParameters TwoColours(ColorRGBA32 start, ColorRGBA32 end, float width)
{
    LineParameters parameters;
    parameters.startColor = start;
    parameters.endColor = end;
    parameters.startWidth = width;
    parameters.endWidth = width;
    return parameters;
}

// Worked out by hand: along x at depth 5 with width 2, p x d = (0, -5) pushes the sides along y by 1.
TEST(LineBuilder, TwoPointsMakeOneQuadRunningUFromZeroToOne)
{
    const ColorRGBA32 start(0, 255, 10, 20);
    const ColorRGBA32 end(255, 0, 10, 40);
    // Width 2 gives a half-width of 1, so the sides sit at y = 1 and y = -1.
    const Built built = Build(TwoColours(start, end, 2.0f), {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    // The last pair stops one short of the end colour in the channels that rise: 255 to 254 and 40
    // to 39, while green falls all the way to 0.
    const ColorRGBA32 last(254, 0, 10, 39);
    const std::vector<LineVertex> expected = {
        {Vector3f(0, 1, 5), start, 0.0f, 1.0f},
        {Vector3f(0, -1, 5), start, 0.0f, 0.0f},
        {Vector3f(1, 1, 5), last, 1.0f, 1.0f},
        {Vector3f(1, -1, 5), last, 1.0f, 0.0f},
    };
    EXPECT_EQ(built.vertices, expected);
}

TEST(LineBuilder, AGradientCursorWalksTheKeysInSixteenEightSteps)
{
    Gradient gradient;
    const uint8_t reds[] = {0, 64, 128, 192, 255};
    for (int i = 0; i < 5; ++i)
        gradient.m_Keys[i] = ColorRGBA32(reds[i], 0, 0, 255);
    LineParameters parameters;
    parameters.gradient = &gradient;
    std::vector<Vector3f> points;
    for (int i = 0; i < 5; ++i)
        points.push_back(Vector3f(static_cast<float>(i), 0, 5));
    const Built built = Build(parameters, points);
    // Key indices 0, 0, 1, 2, 3 with fractions 0, 255, 255, 255, 255.
    const uint8_t expected[] = {0, 63, 127, 191, 254};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(built.vertices[2 * i].color.r, expected[i]) << i;
        EXPECT_EQ(built.vertices[2 * i + 1].color.r, expected[i]) << i;
    }
}

TEST(LineBuilder, CoincidingPointsAndSegmentsTowardTheEyeHaveNoWidth)
{
    for (const std::vector<Vector3f>& points :
         {std::vector<Vector3f>{Vector3f(1, 2, 5), Vector3f(1, 2, 5)}, std::vector<Vector3f>{Vector3f(0, 0, 5), Vector3f(0, 0, 9)}})
    {
        // The first case has both points equal; the second runs straight along z, toward the eye.
        const Built built = Build(TwoColours({}, {}, 3.0f), points);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(built.vertices[2 * i].position, built.vertices[2 * i + 1].position) << i;
    }
}

TEST(LineBuilder, TheBoundsHoldTheInputPointsOnly)
{
    LineParameters parameters = TwoColours({}, {}, 10.0f);
    parameters.worldToCamera.SetTranslate(Vector3f(0, 0, 20));
    const Built built = Build(parameters, {Vector3f(-1, 2, 0), Vector3f(3, -4, 1), Vector3f(0, 0, 2)});
    EXPECT_EQ(built.bounds.m_Min, Vector3f(-1, -4, 0));
    EXPECT_EQ(built.bounds.m_Max, Vector3f(3, 2, 2));
    // The first vertex is moved by the camera translation, 0 + 20, while the bounds above stay on
    // the untranslated points and ignore the width 10.
    EXPECT_EQ(built.vertices[0].position.z, 20.0f);
}

TEST(LineBuilder, WidthsRunLinearlyAndANegativeWidthSwapsTheSides)
{
    const std::vector<Vector3f> points = {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5)};
    LineParameters tapered = TwoColours({}, {}, 2.0f);
    tapered.endWidth = 6.0f;
    const Built built = Build(tapered, points);
    // Widths 2, 4 and 6 at the three points give half-widths 1, 2 and 3.
    EXPECT_FLOAT_EQ(built.vertices[0].position.y, 1.0f);
    EXPECT_FLOAT_EQ(built.vertices[2].position.y, 2.0f);
    EXPECT_FLOAT_EQ(built.vertices[4].position.y, 3.0f);
    EXPECT_FLOAT_EQ(built.vertices[4].u, 1.0f);

    const Built forward = Build(TwoColours({}, {}, 2.0f), points);
    const Built swapped = Build(TwoColours({}, {}, -2.0f), points);
    for (int i = 0; i < 3; ++i)
    {
        // A negative width puts each side where the other side sits with the positive width.
        EXPECT_EQ(swapped.vertices[2 * i].position, forward.vertices[2 * i + 1].position) << i;
        EXPECT_EQ(swapped.vertices[2 * i + 1].position, forward.vertices[2 * i].position) << i;
    }
}

TEST(LineBuilder, DevicesThatSwapColoursGetBlueFirst)
{
    gGraphicsCaps.needsBGRAVertexColors = true;
    const Built built = Build(TwoColours(ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), 1.0f),
                              {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    // The global caps are set back before checking, so later tests build in RGBA order.
    gGraphicsCaps.needsBGRAVertexColors = false;
    // Red and blue trade places; green and alpha stay.
    EXPECT_EQ(built.vertices[0].color, ColorRGBA32(3, 2, 1, 4));
}

// Past 21,846 points with two keys (87,382 with a gradient) the colour step would be negative and
// read the key before the first; it stays at the first colour instead.
TEST(LineBuilder, VeryLongLinesKeepTheirFirstColour)
{
    Gradient gradient;
    gradient.m_Keys[0] = ColorRGBA32(9, 9, 9, 9);
    for (int count : {16000, 21847, 87383})
    {
        std::vector<Vector3f> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            points[static_cast<size_t>(i)] = Vector3f(static_cast<float>(i), 0, 5);
        LineParameters parameters = TwoColours(ColorRGBA32(9, 9, 9, 9), ColorRGBA32(200, 200, 200, 200), 1.0f);
        // Only the longest count passes 87,382, the limit with a gradient.
        if (count > 80000)
            parameters.gradient = &gradient;
        const Built built = Build(parameters, points);
        const ColorRGBA32 last = built.vertices.back().color;
        // Below the limit the colour has moved toward the end colour of 200.
        if (count == 16000)
            EXPECT_GT(last.r, 9) << count;
        else
            EXPECT_EQ(last, ColorRGBA32(9, 9, 9, 9)) << count;
    }
}
} // namespace
