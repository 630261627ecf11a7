/*
 * Runs the shared reader fuzzing over LineRenderer and TrailRenderer, and checks vertex counts set
 * from scripts. FuzzReaders builds a sample with the given function, compares objects with the
 * Same function and hands each read object, the number of reports and the damaged size to the
 * Check function. The samples set values that differ from a reset object, so a read that falls
 * back to defaults is told apart from one that kept the data.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/ReaderFuzzing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
bool SameLine(LineRenderer& a, LineRenderer& b)
{
    // Widths are compared as floats, while the colour check compares the 8 bytes from startColor
    // onward in one memcmp.
    return a.GetPositions() == b.GetPositions() && a.GetUseWorldSpace() == b.GetUseWorldSpace() &&
           std::memcmp(&a.GetParameters().startColor, &b.GetParameters().startColor, 8) == 0 &&
           a.GetParameters().startWidth == b.GetParameters().startWidth &&
           a.GetParameters().endWidth == b.GetParameters().endWidth;
}

bool SameTrail(TrailRenderer& a, TrailRenderer& b)
{
    return a.GetTime() == b.GetTime() && a.GetStartWidth() == b.GetStartWidth() && a.GetEndWidth() == b.GetEndWidth() &&
           a.GetMinVertexDistance() == b.GetMinVertexDistance() && a.GetAutodestruct() == b.GetAutodestruct() &&
           std::memcmp(a.GetColors().m_Keys, b.GetColors().m_Keys, sizeof(a.GetColors().m_Keys)) == 0;
}

LineRenderer* SampleLine()
{
    // Four positions, narrow widths, red to blue and local space all differ from the reset line of
    // two white world-space points.
    LineRenderer* line = Make<LineRenderer>();
    line->SetVertexCount(4);
    for (int i = 0; i < 4; ++i)
        line->SetPosition(i, Vector3f(static_cast<float>(i), 1, 2));
    line->SetWidth(0.5f, 0.25f);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    line->SetUseWorldSpace(false);
    return line;
}

TrailRenderer* SampleTrail()
{
    // Each value here differs from the reset trail's five seconds and its autodestruct being off.
    TrailRenderer* trail = Make<TrailRenderer>();
    trail->SetTime(2.0f);
    trail->SetStartWidth(0.5f);
    trail->SetEndWidth(0.1f);
    trail->SetAutodestruct(true);
    return trail;
}

// What was read fits in the bytes it came from; the bounds of any line can be taken.
void CheckLine(LineRenderer& line, size_t reports, int damagedSize)
{
    const size_t bytes = line.GetPositions().size() * sizeof(Vector3f);
    // When nothing was reported, 12 bytes per position must fit in the damaged data, so a damaged
    // count cannot quietly make a large line.
    ASSERT_TRUE(reports > 0 || bytes <= static_cast<size_t>(damagedSize)) << bytes;
    AABB bounds;
    // The bounds are taken only to walk every position that was read.
    line.GetLocalAABB(bounds);
}

void CheckTrail(TrailRenderer& trail, size_t, int)
{
    // The counts go unused; the trail is checked only for taking its bounds without fault.
    AABB bounds;
    trail.GetLocalAABB(bounds);
}

TEST(LineAndTrailFuzz, DamagedLinesAreReportedAndKeepTheirDefaults)
{
    FuzzReaders<LineRenderer>(&SampleLine, &SameLine, &CheckLine);
}

TEST(LineAndTrailFuzz, DamagedTrailsAreReportedAndKeepTheirDefaults)
{
    FuzzReaders<TrailRenderer>(&SampleTrail, &SameTrail, &CheckTrail);
}

// Position counts from scripts: negative counts empty the line; large ones are taken whole.
TEST(LineAndTrailFuzz, VertexCountsFromScripts)
{
    EnsureClassesRegistered();
    LineRenderer* line = Make<LineRenderer>();
    for (int count : {-1, 0, 1, 30000, -2147483647 - 1, 3})
    {
        line->SetVertexCount(count);
        // Every count of 0 or less, the smallest int included, empties the line; 30000 is below
        // the limit and taken whole.
        EXPECT_EQ(line->GetPositions().size(), static_cast<size_t>(count > 0 ? count : 0)) << count;
    }
    DestroyObject(line);
}
} // namespace
