/*
 * Tests TextMeshGenerator2, a cached layout fetched through Get by text, font, anchor, wrap width
 * and tab size, for its cursor positions, rect, mesh, wrapping, anchors, tabs, kerning, cache keys
 * and collection by frame. The fixture builds a rectangle font with known advances and drives time
 * through a manual clock: NextFrame adds 16000000 to it and updates the TimeManager, so frame
 * counts are exact. TearDown flushes the cache before removing the time manager and restoring the
 * monotonic clock, so no cached layout outlives its test.
 */
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Each line moves down by the font's 12.4 spacing rounded to 12.
constexpr float kLineHeight = 12; // round(12.4)

// ManualClock returns this value, so time moves only when a test changes it.
int64_t gNow = 0;
int64_t ManualClock()
{
    return gNow;
}

// A rectangle font whose lower-case letters advance 10, except a..d which advance 5.4, 7, 3 and 8.6
// (rounded 5, 7, 3, 9); the space advances 4.
FontHolder MakeLayoutFont()
{
    FontHolder font = MakeGridFont();
    // Clearing the grid flag and the rects turns the grid font into a rectangle font built only
    // from the glyphs below.
    font->m_GridFont = false;
    font->m_LineSpacing = 12.4F;
    font->m_CharacterRects.clear();
    for (int c = 'a'; c <= 'z'; ++c)
        font->m_CharacterRects.push_back(Glyph(c, Rectf(0, 0, 8, -10), 10));
    const float widths[] = {5.4F, 7, 3, 8.6F};
    for (int k = 0; k < 4; ++k)
        font->m_CharacterRects[k].width = widths[k];
    font->m_CharacterRects.push_back(Glyph(' ', Rectf(), 4));
    // The font must be reloaded after its rects change; tests that change it again reload it too.
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}

class TextLayoutTest : public testing::Test
{
protected:
    FontHolder font;
    TimeManager* time = nullptr;

    void SetUp() override
    {
        font = MakeLayoutFont();
        gNow = 1000000000;
        SetClockSource(ManualClock);
        time = new TimeManager(kCreateObjectDefault);
        time->AwakeFromLoad(kDefaultAwakeFromLoad);
        // The clock source is set before ResetTime, so the time manager starts from the manual
        // clock.
        time->ResetTime();
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
    }
    void TearDown() override
    {
        TextMeshGenerator2::Flush();
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
        DestroyObject(time);
        UseMonotonicClock();
    }

    // Get returns a reference to a cached entry; equal arguments give the same object.
    TextMeshGenerator2& Layout(const std::string& text, float wrapWidth = 0, int anchor = 0, float tabSize = 16)
    {
        std::vector<UTF16> utf16;
        ConvertUTF8toUTF16(text, utf16);
        return TextMeshGenerator2::Get(utf16.data(), static_cast<int>(utf16.size()), font.get(), anchor, wrapWidth,
                                       tabSize);
    }
    void NextFrame()
    {
        gNow += 16000000;
        time->Update();
    }
};

void ExpectCursors(const TextMeshGenerator2& layout, const std::vector<Vector2f>& expected)
{
    ASSERT_EQ(layout.m_CursorPos.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(layout.m_CursorPos[i].x, expected[i].x) << "cursor " << i;
        EXPECT_EQ(layout.m_CursorPos[i].y, expected[i].y) << "cursor " << i;
    }
}

void ExpectRect(const Rectf& rect, const Rectf& expected)
{
    EXPECT_EQ(rect.x, expected.x);
    EXPECT_EQ(rect.y, expected.y);
    EXPECT_EQ(rect.width, expected.width);
    EXPECT_EQ(rect.height, expected.height);
}

TEST_F(TextLayoutTest, AnEmptyTextIsOneLineWithOneCursorAndNoVertices)
{
    TextMeshGenerator2& layout = Layout("");
    // An empty text still has one line, so the rect is 0 wide and 12 high.
    ExpectRect(layout.m_Rect, Rectf(0, 0, 0, kLineHeight));
    ExpectCursors(layout, {Vector2f(0, 0)});
    ASSERT_NE(layout.GetMesh(), nullptr);
    EXPECT_EQ(layout.GetMesh()->GetVertexCount(), 0);
    EXPECT_EQ(layout.GetMesh()->GetHideFlags(), 13);
}

TEST_F(TextLayoutTest, LinesStackByTheRoundedLineSpacingWithRoundedAdvances)
{
    TextMeshGenerator2& layout = Layout("ab\ncd");
    // a advances round(5.4) = 5 and b 7, giving 12; the newline moves the pen to (0, 12); c 3 and
    // d round(8.6) = 9 end again at 12.
    ExpectCursors(layout, {Vector2f(0, 0), Vector2f(5, 0), Vector2f(12, 0), Vector2f(0, kLineHeight),
                           Vector2f(3, kLineHeight), Vector2f(12, kLineHeight)});
    ExpectRect(layout.m_Rect, Rectf(0, 0, 12, 2 * kLineHeight));
    const Mesh* mesh = layout.GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Five code units, the newline included, make 20 vertices.
    ASSERT_EQ(mesh->GetVertexCount(), 20);
    // The newline's quad is degenerate at the pen; the glyph quads hang below it.
    for (int v = 8; v < 12; ++v)
        EXPECT_EQ(mesh->m_Vertices[v].x, 12) << v;
    // Vertex 12 starts the quad of c, the first glyph of line two; its top is at the line's y and
    // vertex 14 lies 10 below it.
    EXPECT_EQ(mesh->m_Vertices[12].y, kLineHeight);
    EXPECT_EQ(mesh->m_Vertices[14].y, kLineHeight + 10);
}

TEST_F(TextLayoutTest, TrailingSpacesAddNoWidth)
{
    // a and b give 12, and the three spaces of 4 each move the last cursor to 24 without widening
    // the rect.
    EXPECT_EQ(Layout("ab   ").m_Rect.width, 12);
    EXPECT_EQ(Layout("ab   ").m_CursorPos.back().x, 24);
}

TEST_F(TextLayoutTest, WrappingBreaksInsideTheSecondWordAndKeepsTheWidthAtTheBreak)
{
    // With the space advancing 10 as well, every character of this text advances 10.
    font->m_CharacterRects.back().width = 10;
    font->AwakeFromLoad(kDidLoadFromDisk);
    TextMeshGenerator2& layout = Layout("eeeeee ffffff", 100);
    EXPECT_EQ(layout.m_CursorPos[6].x, 60);
    EXPECT_EQ(layout.m_CursorPos[7].x, 0);
    EXPECT_EQ(layout.m_CursorPos[7].y, kLineHeight);
    EXPECT_EQ(layout.m_CursorPos[10].x, 30);
    EXPECT_EQ(layout.m_CursorPos[10].y, kLineHeight);
    ExpectRect(layout.m_Rect, Rectf(0, 0, 100, 2 * kLineHeight));
}

TEST_F(TextLayoutTest, AWordWiderThanTheWrapWidthBreaksBetweenCharacters)
{
    // At 10 per e, five fit in 55 and a sixth would not, so cursor i sits at (i % 5) * 10 on line
    // i / 5, and 12 characters take three lines.
    TextMeshGenerator2& layout = Layout("eeeeeeeeeeee", 55);
    for (int i = 0; i <= 12; ++i)
    {
        EXPECT_EQ(layout.m_CursorPos[i].x, i == 12 ? 20 : (i % 5) * 10) << i;
        EXPECT_EQ(layout.m_CursorPos[i].y, (i == 12 ? 2 : i / 5) * kLineHeight) << i;
    }
    EXPECT_EQ(layout.m_Rect.height, 3 * kLineHeight);
}

TEST_F(TextLayoutTest, ANegativeWrapWidthBreaksBeforeEveryPrintableCharacter)
{
    // Even the first e breaks, so cursor 0 is already on line two and three lines result.
    TextMeshGenerator2& layout = Layout("ee", -1);
    ExpectCursors(layout, {Vector2f(0, kLineHeight), Vector2f(0, 2 * kLineHeight), Vector2f(10, 2 * kLineHeight)});
    EXPECT_EQ(layout.m_Rect.height, 3 * kLineHeight);
}

TEST_F(TextLayoutTest, AnchorsAlignLinesAndPlaceTheText)
{
    // Centre column: each line moves by round(-width / 2); the rect starts at -round(widest / 2).
    TextMeshGenerator2& centred = Layout("ee\neeeee", 0, 4);
    EXPECT_EQ(centred.m_CursorPos[0].x, -10);
    EXPECT_EQ(centred.m_CursorPos[3].x, -25);
    ExpectRect(centred.m_Rect, Rectf(-25, 0, 50, 2 * kLineHeight));
    // x is 10 + 100 / 2 = 60, the middle of the rect.
    const Vector2f offset = centred.GetTextOffset(Rectf(10, 20, 100, 50));
    EXPECT_EQ(offset.x, 60);
    EXPECT_EQ(offset.y, 33); // round((20 + 70 - 24) / 2)

    TextMeshGenerator2& right = Layout("ee", 0, 8);
    EXPECT_EQ(right.m_CursorPos[0].x, -20);
    ExpectRect(right.m_Rect, Rectf(-20, 0, 20, kLineHeight));
    // Anchor 8 puts the text at the right and bottom: x = 10 + 100 = 110 and y = 20 + 50 - 12 =
    // 58.
    EXPECT_EQ(right.GetTextOffset(Rectf(10, 20, 100, 50)).x, 110);
    EXPECT_EQ(right.GetTextOffset(Rectf(10, 20, 100, 50)).y, 58);

    // The font's offset is added and the result rounded: 10.4 + 1 = 11.4 gives 11 and 20.6 - 2 =
    // 18.6 gives 19.
    font->m_HackedOffset = Vector2f(1, -2);
    EXPECT_EQ(Layout("ee").GetTextOffset(Rectf(10.4F, 20.6F, 5, 5)).x, 11);
    EXPECT_EQ(Layout("ee").GetTextOffset(Rectf(10.4F, 20.6F, 5, 5)).y, 19);
}

TEST_F(TextLayoutTest, RequestsShareEntriesByExactKey)
{
    TextMeshGenerator2& centred = Layout("ee", 0, 4);
    // The any-anchor request takes the existing centred entry; with no entry for ff it makes one
    // with anchor 0.
    EXPECT_EQ(&Layout("ee", 0, kAnyTextAnchor), &centred);
    EXPECT_EQ(Layout("ff", 0, kAnyTextAnchor).m_Anchor, 0);
    EXPECT_NE(&Layout("ee", 0, 0), &centred);
    // Three entries: centred ee, ff and ee with anchor 0.
    EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), 3);

    TextMeshGenerator2& narrow = Layout("ee", 100);
    // Wrap width, tab size and text each take part in the key, so these three requests add entries
    // while the last repeats narrow, bringing the count to 7.
    EXPECT_NE(&Layout("ee", 100.5F), &narrow);
    EXPECT_NE(&Layout("ee", 100, 0, 8), &narrow);
    EXPECT_NE(&Layout("ef", 100), &narrow);
    EXPECT_EQ(&Layout("ee", 100), &narrow);
    EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), 7);
    // A text without data matches on length alone.
    EXPECT_EQ(&TextMeshGenerator2::Get(nullptr, 2, font.get(), 0, 100, 16), &narrow);
}

// Wrap widths and tab sizes match by value, so both zeros are one key.
TEST_F(TextLayoutTest, ZeroAndNegativeZeroShareOneEntry)
{
    TextMeshGenerator2& plain = Layout("ee", 0.0F, 0, 0.0F);
    // -0.0F compares equal to 0.0F, so every mix of signs finds the one entry.
    EXPECT_EQ(&Layout("ee", -0.0F, 0, 0.0F), &plain);
    EXPECT_EQ(&Layout("ee", 0.0F, 0, -0.0F), &plain);
    EXPECT_EQ(&Layout("ee", -0.0F, 0, -0.0F), &plain);
    EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), 1);
}

TEST_F(TextLayoutTest, AnyAnchorTakesTheOldestMatchingLayoutUntilItIsCollected)
{
    TextMeshGenerator2& right = Layout("ee", 0, 2);
    TextMeshGenerator2& centred = Layout("ee", 0, 4);
    // Of two matching entries the older one, anchor 2, is taken.
    EXPECT_EQ(&Layout("ee", 0, kAnyTextAnchor), &right);
    for (int i = 0; i < kTextLayoutLifetimeFrames; ++i)
    {
        NextFrame();
        Layout("ee", 0, 4);
    }
    // Only the centred layout was asked for during those frames, so collection leaves it alone and
    // the next any-anchor request finds it.
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), 1);
    EXPECT_EQ(&Layout("ee", 0, kAnyTextAnchor), &centred);
}

TEST_F(TextLayoutTest, LayoutsUnusedForSixFramesAreCollected)
{
    Layout("never asked again");
    NextFrame();
    NextFrame();
    Layout("found in frame 2");
    Layout("found in frame 2");
    Layout("every frame");
    for (int frame = 3; frame <= 8; ++frame)
    {
        NextFrame();
        ASSERT_EQ(time->GetFrameCount(), frame);
        Layout("every frame");
        TextMeshGenerator2::GarbageCollect();
        // A layout last used at frame f is collected once the frame reaches f + 6: the one made in
        // frame 0 goes at frame 6 and the one used in frame 2 at frame 8; the second request in
        // frame 2 reused its entry.
        const int expected = 1 + (frame < 6 ? 1 : 0) + (frame < 8 ? 1 : 0);
        EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), expected) << "frame " << frame;
    }
    // A draw counts as use too.
    TextMeshGenerator2& drawn = Layout("drawn");
    for (int i = 0; i < 3; ++i)
        NextFrame();
    // Zeroing the field makes RenderRaw the only thing that can set it to the current frame.
    drawn.m_LastUsedFrame = 0;
    drawn.RenderRaw();
    EXPECT_EQ(drawn.m_LastUsedFrame, time->GetFrameCount());
}

TEST_F(TextLayoutTest, TheGUISlotCollectsAndFlushesTheCache)
{
    Layout("ee");
    TextMeshGenerator2& layout = Layout("ff");
    // The mesh's ID is kept to check that flushing destroys the mesh.
    const int meshID = layout.m_MeshID;
    for (int i = 0; i < 6; ++i)
        NextFrame();
    Layout("ff");
    // After six frames ee is collected while ff, asked for again, survives.
    GetGUIServices().GarbageCollectTextLayouts();
    EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), 1);
    GetGUIServices().FlushTextLayouts();
    EXPECT_EQ(TextMeshGenerator2::GetCachedCount(), 0);
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr);
}

TEST_F(TextLayoutTest, CursorQueriesClampAndHitTheNearestBoundary)
{
    TextMeshGenerator2& layout = Layout("eee\neee");
    const Rectf rect(100, 200, 300, 300);
    // Index -5 clamps to 0 and 99 clamps to the last cursor, 7, which is 30 in on line two.
    EXPECT_EQ(layout.GetCursorPosition(rect, -5).x, 100);
    EXPECT_EQ(layout.GetCursorPosition(rect, 99).x, 130);
    EXPECT_EQ(layout.GetCursorPosition(rect, 99).y, 200 + kLineHeight);
    // A point above the rect gives index 0 and one below the text the last index.
    EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, Vector2f(115, 150)), 0);
    EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, Vector2f(115, 400)), 7);
    // Cursors 1 and 2 sit at x 110 and 120; 114 is nearer the first and 116 the second.
    EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, Vector2f(114, 205)), 1);
    EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, Vector2f(116, 205)), 2);
    // Left of line two gives its first cursor, 4, after the newline at index 3; far right gives
    // its end, 7.
    EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, Vector2f(90, 205 + kLineHeight)), 4);
    EXPECT_EQ(layout.GetCursorIndexAtPosition(rect, Vector2f(500, 205 + kLineHeight)), 7);
}

TEST_F(TextLayoutTest, TabsStopAtMultiplesAndWithoutStopsAdvanceLikeASpace)
{
    // After e at 10 the tab goes to the stop at 16; with tab size 0 or below it advances like a
    // space, 10 + 4 = 14.
    EXPECT_EQ(Layout("e\te", 0, 0, 16).m_CursorPos[2].x, 16);
    EXPECT_EQ(Layout("e\te", 0, 0, 0).m_CursorPos[2].x, 14);
    EXPECT_EQ(Layout("e\te", 0, 0, -3).m_CursorPos[2].x, 14);
    // A tab past the wrap width starts the next line one stop in.
    TextMeshGenerator2& wrapped = Layout("eeee\te", 45, 0, 16);
    EXPECT_EQ(wrapped.m_CursorPos[5].x, 16);
    EXPECT_EQ(wrapped.m_CursorPos[5].y, kLineHeight);
}

TEST_F(TextLayoutTest, KerningMovesThePairApart)
{
    font->m_KerningValues = {{Font::KerningKey('e', 'f'), 3.0F}};
    font->AwakeFromLoad(kDidLoadFromDisk);
    // The pair's kerning moves the second character's quad and the pens after it, not its own cursor.
    TextMeshGenerator2& layout = Layout("eff");
    // e ends at 10; the second f starts at 10 + 10 + 3 = 23 and the text ends at 33, while vertex
    // 4, the first f's quad, moves to 13.
    ExpectCursors(layout, {Vector2f(0, 0), Vector2f(10, 0), Vector2f(23, 0), Vector2f(33, 0)});
    EXPECT_EQ(layout.GetMesh()->m_Vertices[4].x, 13);
}

TEST_F(TextLayoutTest, TooLongATextKeepsItsMeasuresWithoutVertices)
{
    const std::string text(16384, 'e');
    TextMeshGenerator2* layout = nullptr;
    CaptureStdout([&] { CaptureStderr([&] { layout = &Layout(text, 0, 0, 16); }); });
    // 16384 characters of 10 each measure 163840.
    EXPECT_EQ(layout->m_Rect.width, 163840);
    EXPECT_EQ(layout->GetMesh()->GetVertexCount(), 0);
}

TEST_F(TextLayoutTest, AStoredLineSpacingOutsideTheIntRangeStacksLinesAtAFiniteHeight)
{
    // NaN stacks nothing; the others stop at the ends of the int range.
    struct Case
    {
        float spacing;
        float lineHeight;
    };
    for (const Case& c : {Case{std::nanf(""), 0.0F}, Case{-3e38F, -2147483648.0F}, Case{3e38F, 2147483647.0F}})
    {
        font->m_LineSpacing = c.spacing;
        // The same font object gives the same key, so without a flush the layout made for the
        // previous spacing would be returned.
        TextMeshGenerator2::Flush();
        const TextMeshGenerator2& layout = Layout("a\nb");
        ASSERT_EQ(layout.m_CursorPos.size(), 4u) << c.spacing;
        // Cursor 2 is the first of line two, after a and the newline.
        EXPECT_EQ(layout.m_CursorPos[2].y, c.lineHeight) << c.spacing;
    }
}

// The cache is a static of the program: layouts still cached at exit must not look their meshes up in
// the instance-ID table, which may be gone by then.
TEST_F(TextLayoutTest, LayoutsStillCachedAtExitLeaveQuietly)
{
    // The body runs in a child process, which must exit with code 0 while a layout is still
    // cached.
    EXPECT_EXIT(
        {
            Layout("cached at exit");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TextLayoutWithoutFonts, MeasuresZeroWithoutAnyFont)
{
    EnsureClassesRegistered();
    // The test needs a process in which no built-in default font loads.
    if (LoadBuiltinDefaultFont() != nullptr)
        GTEST_SKIP() << "built-in resources are open in this process";
    // 9 is a tab and 10 a line feed; with no font every cursor stays at x 0 and none is NaN.
    const std::vector<UTF16> text = {'a', 9, 'b', 10, 'c'};
    TextMeshGenerator2& layout = TextMeshGenerator2::Get(text.data(), 5, nullptr, 0, 10, 16);
    ExpectRect(layout.m_Rect, Rectf(0, 0, 0, 0));
    for (const Vector2f& cursor : layout.m_CursorPos)
        EXPECT_FALSE(std::isnan(cursor.x) || std::isnan(cursor.y));
    for (const Vector2f& cursor : layout.m_CursorPos)
        EXPECT_EQ(cursor.x, 0);
    // With no line height every point lies below the text.
    EXPECT_EQ(layout.GetCursorIndexAtPosition(Rectf(0, 0, 10, 10), Vector2f(5, 5)), 5);
    // This test has no fixture, so it flushes the cache itself.
    TextMeshGenerator2::Flush();
}
} // namespace
