/*
 * Tests the clip stack's coordinate arithmetic and logging without drawing. Covered are Begin with
 * and without an absolute scroll, pushes that make the mouse and visible rect local, clamping of a
 * child to its parent, and delta handling. The tests also cover unbalanced calls, refusal of a
 * non-invertible matrix, the global state only repaints may change, the clip texture matrix and
 * GUI rounding. Events are passed by reference, and Begin, Push, Pop and SetMatrix rewrite their
 * mouse position in place, so each test reads the event after every call. SetUp initialises the
 * shader globals and zeroes the absolute scroll. TearDown ends any open pass and zeroes the scroll
 * again. Logged captures stdout around one call.
 */
#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds an event carrying an absolute mouse position and a delta; the clip calls turn the
// position local in place.
InputEvent Mouse(int type, float x, float y, float dx = 0.0F, float dy = 0.0F)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.delta = Vector2f(dx, dy);
    return event;
}

// FLOAT_EQ allows a difference of a few units in the last place.
void ExpectPoint(const Vector2f& actual, float x, float y, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
}

void ExpectRect(const Rectf& actual, const Rectf& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

class GUIClipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        Brisol::InitBrisol();
        // Starts each test from a zero scroll in case an earlier one left a scroll set.
        GUIClip::SetAbsoluteGUIScroll(Vector2f(0.0F, 0.0F));
    }
    // The absolute scroll outlives the pass: a test that set it leaves none to the tests after it.
    void TearDown() override
    {
        GUIClip::EndThroughException();
        GUIClip::SetAbsoluteGUIScroll(Vector2f(0.0F, 0.0F));
    }

    // The log of one call, with the stack left as the call left it.
    static std::string Logged(const std::function<void()>& call) { return CaptureStdout(call); }
};

TEST_F(GUIClipTest, BeginWithoutScrollIsTheIdentity)
{
    InputEvent event = Mouse(InputEvent::kMouseDown, 100.0F, 50.0F);
    // With no scroll and the identity matrix, both the mouse and Clip and Unclip leave points
    // unchanged.
    GUIClip::Begin(event, event.type);
    ExpectPoint(event.mousePosition, 100.0F, 50.0F, "event");
    ExpectPoint(GUIClip::Clip(Vector2f(-7.0F, 33.5F)), -7.0F, 33.5F, "clip");
    ExpectPoint(GUIClip::Unclip(Vector2f(250.0F, 4.0F)), 250.0F, 4.0F, "unclip");
    EXPECT_TRUE(GUIClip::GetEnabled());
    EXPECT_EQ(GUIClip::GetStack().size(), 1u);
}

TEST_F(GUIClipTest, AbsoluteScrollMovesTheRootLocalCoordinates)
{
    // The scroll is subtracted: (100, 50) becomes (95, 42).
    GUIClip::SetAbsoluteGUIScroll(Vector2f(5.0F, 8.0F));
    InputEvent event = Mouse(InputEvent::kMouseMove, 100.0F, 50.0F);
    GUIClip::Begin(event, event.type);
    ExpectPoint(event.mousePosition, 95.0F, 42.0F, "absolute minus the scroll");
}

TEST_F(GUIClipTest, APushGivesLocalMouseAndVisibleRect)
{
    InputEvent event = Mouse(InputEvent::kRepaint, 100.0F, 50.0F);
    GUIClip::Begin(event, event.type);
    // The rect's origin is subtracted from the mouse, so (100, 50) becomes (90, 30); the visible
    // rect starts at the local origin with the rect's size.
    GUIClip::Push(event, event.type, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectPoint(event.mousePosition, 90.0F, 30.0F, "mouse");
    ExpectRect(GUIClip::GetVisibleRect(), Rectf(0, 0, 100, 50), "visible rect");
    ExpectRect(GetGUIClipRect(), Rectf(0, 0, 100, 50), "clip rect");
    ExpectPoint(GUIClip::Unclip(Vector2f(0.0F, 0.0F)), 10.0F, 20.0F, "unclip of the origin");
    // Unclip moves a rect's origin by (10, 20) and keeps its size.
    ExpectRect(GUIClip::Unclip(Rectf(1, 1, 5, 5)), Rectf(11, 21, 5, 5), "unclip rect");

    // Pop gives back the parent's coordinates.
    GUIClip::Pop(event, event.type);
    ExpectPoint(event.mousePosition, 100.0F, 50.0F, "after pop");
    // A balanced End on a repaint logs nothing and empties the stack.
    EXPECT_EQ(Logged([] { GUIClip::End(InputEvent::kRepaint); }), "");
    EXPECT_TRUE(GUIClip::GetStack().empty());
}

TEST_F(GUIClipTest, AChildStartingLeftOfItsParentIsClampedWithASmallerScroll)
{
    InputEvent event = Mouse(InputEvent::kMouseDown, 60.0F, 70.0F);
    GUIClip::Begin(event, event.type);
    // The parent sits at screen (50, 50).
    GUIClip::Push(event, event.type, Rectf(50, 50, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    // Unclamped, the child would start at screen x 20 with width 60; its start moves to the
    // parent's x 50, so 30 of the width is lost and the scroll offset becomes -30.
    GUIClip::Push(event, event.type, Rectf(-30, 0, 60, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClip& child = GUIClip::GetStack().back();
    ExpectRect(child.screenRect, Rectf(50, 50, 30, 40), "starts at the parent's edge, 30 narrower");
    ExpectPoint(child.scrollOffset, -30.0F, 0.0F, "scroll 30 smaller");
    // The mouse at absolute (60, 70) is at (40, 20) in the child as it would be unclamped.
    ExpectPoint(event.mousePosition, 40.0F, 20.0F, "local mouse unchanged by the clamp");
    ExpectPoint(GUIClip::GetStack().back().globalScrollOffset, -30.0F, 0.0F, "global scroll");
}

TEST_F(GUIClipTest, AChildOutsideItsParentGetsNoSize)
{
    InputEvent event = Mouse(InputEvent::kMouseDown, 0.0F, 0.0F);
    GUIClip::Begin(event, event.type);
    GUIClip::Push(event, event.type, Rectf(0, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    // Starts at (80, 90), past the parent's far corner (50, 50), so it is wholly outside.
    GUIClip::Push(event, event.type, Rectf(80, 90, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect.width, 0.0F);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect.height, 0.0F);
    // Lies wholly before the parent's origin.
    GUIClip::Push(event, event.type, Rectf(-90, -90, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect.width, 0.0F);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect.height, 0.0F);
}

TEST_F(GUIClipTest, RightAndBottomEdgesAreOutsideLeftAndTopInside)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The rect covers x from 10 up to but not including 110, and y from 20 up to but not including
    // 70; so 109.5 is inside, while 110, y 70 and 9.9 are outside.
    const Case cases[] = {{10, 20, true}, {109.5F, 69.5F, true}, {110, 40, false}, {50, 70, false}, {9.9F, 40, false}};
    for (const Case& c : cases)
    {
        InputEvent event = Mouse(InputEvent::kMouseMove, c.x, c.y);
        // Each case begins again, which replaces the previous case's stack.
        GUIClip::Begin(event, event.type);
        GUIClip::Push(event, event.type, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        // For these mouse moves, GetEnabled follows whether the mouse lies in the pushed rect.
        EXPECT_EQ(GUIClip::GetEnabled(), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(GUIClipTest, WheelAndDragDeltasSurvivePushesAndPops)
{
    InputEvent wheel = Mouse(InputEvent::kScrollWheel, 30.0F, 40.0F, 0.0F, 3.0F);
    GUIClip::Begin(wheel, wheel.type);
    GUIClip::Push(wheel, wheel.type, Rectf(10, 10, 100, 100), Vector2f(-5, 0), Vector2f(0, 0), false);
    // The scroll moves positions but never the wheel delta.
    ExpectPoint(wheel.delta, 0.0F, 3.0F, "wheel after push");
    GUIClip::Pop(wheel, wheel.type);
    ExpectPoint(wheel.delta, 0.0F, 3.0F, "wheel after pop");

    InputEvent drag = Mouse(InputEvent::kMouseDrag, 30.0F, 40.0F, 5.0F, -3.0F);
    GUIClip::Begin(drag, drag.type);
    ExpectPoint(drag.delta, 5.0F, -3.0F, "drag after begin");
    GUIClip::Push(drag, drag.type, Rectf(10, 10, 100, 100), Vector2f(-5, 2), Vector2f(0, 0), false);
    ExpectPoint(drag.delta, 5.0F, -3.0F, "drag after push");
    // (30, 40) minus the origin (10, 10) minus the scroll (-5, 2) gives (25, 28), while the delta
    // stays whole.
    ExpectPoint(drag.mousePosition, 25.0F, 28.0F, "drag position after push");
    GUIClip::Pop(drag, drag.type);
    ExpectPoint(drag.delta, 5.0F, -3.0F, "drag after pop");
}

TEST_F(GUIClipTest, UnbalancedCallsLogAndLeaveTheStackAsSaid)
{
    InputEvent event = Mouse(InputEvent::kMouseDown, 0.0F, 0.0F);
    // Push before Begin logs and adds nothing.
    EXPECT_NE(Logged([&] { GUIClip::Push(event, 0, Rectf(0, 0, 1, 1), Vector2f(), Vector2f(), false); })
                  .find("GUIClip pushing empty stack not allowed."),
              std::string::npos);
    EXPECT_TRUE(GUIClip::GetStack().empty());

    GUIClip::Begin(event, event.type);
    // Popping the root logs, and the root stays.
    EXPECT_NE(Logged([&] { GUIClip::Pop(event, 0); }).find("Invalid GUIClip stack popping"), std::string::npos);
    EXPECT_EQ(GUIClip::GetStack().size(), 1u);

    GUIClip::Push(event, 0, Rectf(0, 0, 1, 1), Vector2f(), Vector2f(), false);
    // Two pushes on the root make a depth of 3.
    GUIClip::Push(event, 0, Rectf(0, 0, 1, 1), Vector2f(), Vector2f(), false);
    EXPECT_NE(Logged([] { GUIClip::End(4); })
                  .find("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced "
                        "(type:4)"),
              std::string::npos);
    EXPECT_EQ(GUIClip::GetStack().size(), 2u) << "only the top goes";

    // Both types end silently, each taking one entry, so the depth goes from 2 to 0.
    EXPECT_EQ(Logged([] { GUIClip::End(InputEvent::kIgnore); }), "");
    EXPECT_EQ(Logged([] { GUIClip::End(InputEvent::kUsed); }), "");
    EXPECT_TRUE(GUIClip::GetStack().empty());
    EXPECT_EQ(Logged([] { GUIClip::End(InputEvent::kUsed); }), "") << "not even on an empty stack";
    // Any other type ending an empty stack logs the popping message with its type.
    EXPECT_NE(Logged([] { GUIClip::End(7); })
                  .find("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced "
                        "(type:7)"),
              std::string::npos);
}

TEST_F(GUIClipTest, ANonInvertibleMatrixIsRefusedAndTheOldOneKept)
{
    InputEvent event = Mouse(InputEvent::kMouseDown, 40.0F, 40.0F);
    GUIClip::Begin(event, event.type);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0F, 2.0F, 1.0F));
    GUIClip::SetMatrix(event, event.type, scale);
    // The mouse goes through the inverse of a scale by 2, so (40, 40) becomes (20, 20).
    ExpectPoint(event.mousePosition, 20.0F, 20.0F, "the mouse through the inverse");
    EXPECT_EQ(GUIClip::GetMatrix().Get(0, 0), 2.0F);

    Matrix4x4f flat;
    // A zero Z scale makes the matrix non-invertible.
    flat.SetScale(Vector3f(1.0F, 1.0F, 0.0F));
    const std::string log = Logged([&] { GUIClip::SetMatrix(event, event.type, flat); });
    EXPECT_NE(log.find("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                       "scale by 0 on Z-axis?"),
              std::string::npos)
        << log;
    // The refused matrix leaves the previous one whole: X scale 2 and Z scale 1.
    EXPECT_EQ(GUIClip::GetMatrix().Get(0, 0), 2.0F);
    EXPECT_EQ(GUIClip::GetMatrix().Get(2, 2), 1.0F);
    ExpectPoint(GUIClip::Unclip(Vector2f(10.0F, 10.0F)), 20.0F, 20.0F, "still the scaled unclip");

    GUIClip::Begin(event, event.type);
    // Begin returns the matrix to the identity.
    EXPECT_TRUE(GUIClip::GetMatrix().IsIdentity()) << "Begin resets it";
}

TEST_F(GUIClipTest, OnlyRepaintsTouchTheVisibleRectAndClipTextureMatrix)
{
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    ASSERT_NE(globals, nullptr);
    const Brisol::FastPropertyName matrixName("_GUIClipTextureMatrix");
    InputEvent repaint = Mouse(InputEvent::kRepaint, 0.0F, 0.0F);
    GUIClip::Begin(repaint, repaint.type);
    // A repaint pass sets the visible rect and the global clip texture matrix that the loop must
    // leave alone.
    GUIClip::Push(repaint, repaint.type, Rectf(0, 0, 200, 100), Vector2f(), Vector2f(), false);
    const Matrix4x4f before = *globals->FindMatrix(matrixName);
    const Rectf visible = GUIClip::GetVisibleRect();
    // Each non-repaint pass pushes a different rect, which would change both values if it wrote
    // them.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 8})
    {
        InputEvent event = Mouse(type, 5.0F, 5.0F);
        GUIClip::Begin(event, type);
        GUIClip::Push(event, type, Rectf(10, 10, 20, 20), Vector2f(), Vector2f(), false);
        GUIClip::Pop(event, type);
        GUIClip::End(type);
    }
    ExpectRect(GUIClip::GetVisibleRect(), visible, "visible rect");
    const Matrix4x4f after = *globals->FindMatrix(matrixName);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
}

TEST_F(GUIClipTest, TheClipTextureMatrixMapsTheRectOntoTheInnerTexels)
{
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(10, 20, 100, 50));
    // The rect's top-left corner maps to 0.25 and its bottom-right corner to 0.75 on both axes, so
    // the rect covers the inner texels.
    const Vector3f topLeft = m.MultiplyPoint3(Vector3f(10, 20, 0));
    const Vector3f bottomRight = m.MultiplyPoint3(Vector3f(110, 70, 0));
    EXPECT_FLOAT_EQ(topLeft.x, 0.25F);
    EXPECT_FLOAT_EQ(topLeft.y, 0.25F);
    EXPECT_FLOAT_EQ(bottomRight.x, 0.75F);
    EXPECT_FLOAT_EQ(bottomRight.y, 0.75F);
    // z comes out as 1 for a point at z 0.
    EXPECT_EQ(topLeft.z, 1.0F);
}

TEST_F(GUIClipTest, AZeroSizeClipRectMapsOntoTheZeroBorderTexel)
{
    for (const Rectf& rect : {Rectf(10, 20, 0, 50), Rectf(10, 20, 100, 0), Rectf(3, 4, 0, 0)})
    {
        const Matrix4x4f m = CalculateGUIClipTextureMatrix(rect);
        // A zero size must still give only finite entries.
        ASSERT_TRUE(IsFinite(m));
        for (const Vector3f& point : {Vector3f(10, 20, 0), Vector3f(60, 45, 0), Vector3f(-500, 900, 0)})
        {
            const Vector3f uv = m.MultiplyPoint3(point);
            // Texel 0 covers coordinates below 0.25: on one zero axis every point samples the border.
            EXPECT_TRUE((rect.width == 0.0F && uv.x == 0.0F) || (rect.height == 0.0F && uv.y == 0.0F));
        }
    }
}

TEST_F(GUIClipTest, GUIRoundingTakesHalvesAwayFromZero)
{
    // Halves go away from zero rather than to even, so 2.5 gives 3 and -1.5 gives -2; 1.49 rounds
    // down to 1.
    const float cases[][2] = {{0.5F, 1.0F}, {-0.5F, -1.0F}, {1.49F, 1.0F}, {-1.5F, -2.0F}, {2.5F, 3.0F}, {0.0F, 0.0F}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundGUI(c[0]), c[1]) << c[0];
}
} // namespace
