/*
 * Checks GUIStyle's measuring, state choice and cursor queries without drawing. The test font has
 * a 10-pixel advance and a 12-pixel line, so every expected size is a sum of advances, line
 * heights, padding and image sizes. The fixture builds the font, a 4 x 4 background and the style
 * in member order, and SetUp points the style at the font. TearDown resets the enabled flag and
 * the default font that tests change. The last test sends a megabyte of text through every measure
 * and checks that it is cut to one draw's limit with a single message.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIDrawState.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUITextLimit.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/GUI/GUIStyleTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Lets unique_ptr release a texture through DestroyObject.
struct TextureDeleter
{
    void operator()(Texture2D* texture) const { DestroyObject(texture); }
};
using TextureHolder = std::unique_ptr<Texture2D, TextureDeleter>;

TextureHolder MakeTexture(int width, int height)
{
    // Only the size is set and no pixels are written, since these tests only measure.
    TextureHolder texture(new Texture2D(kCreateObjectDefault));
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatARGB32, false, 1));
    return texture;
}

class GUIStyleMeasureTest : public testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse, so the style goes before
    // the font and texture it points at.
    FontHolder font = MakeStyleFont();
    TextureHolder background = MakeTexture(4, 4);
    GUIStyle style;
    std::vector<UTF16> buffer;

    void SetUp() override { style.m_Font = font.get(); }
    void TearDown() override
    {
        SetGUIEnabled(true);
        GUIStyle::SetDefaultFont(nullptr);
        TextMeshGenerator2::Flush();
    }
    GUITextSpan Text(const std::string& text)
    {
        buffer.clear();
        ConvertUTF8toUTF16(text, buffer);
        return GUITextSpan{buffer.data(), static_cast<int>(buffer.size())};
    }
    // Puts the shared background into each named state; whether a state has a background affects
    // ChooseState, as the cleared kOnNormal case shows.
    void GiveBackground(std::initializer_list<GUIStyle::State> states)
    {
        for (GUIStyle::State state : states)
            style.m_States[state].background = background.get();
    }
};

TEST_F(GUIStyleMeasureTest, TheStateChoiceFollowsFocusHoverAndActive)
{
    struct Case
    {
        bool hover, active, on, focus;
        GUIStyle::State expected;
    };
    // With no focused background yet, focus alone cannot pick kFocused.
    GiveBackground({GUIStyle::kHover, GUIStyle::kActive, GUIStyle::kOnNormal, GUIStyle::kOnHover});
    // From the rows: focus without a focused background falls to kHover, active needs hover, on
    // moves to the On states, and on with active but no hover stays kOnNormal.
    const Case withoutFocusedBackground[] = {
        {false, false, false, false, GUIStyle::kNormal}, {true, false, false, false, GUIStyle::kHover},
        {true, false, false, true, GUIStyle::kHover},    {false, false, false, true, GUIStyle::kHover},
        {false, true, false, false, GUIStyle::kNormal},  {true, true, false, false, GUIStyle::kActive},
        {false, false, true, false, GUIStyle::kOnNormal}, {true, false, true, false, GUIStyle::kOnHover},
        {false, true, true, false, GUIStyle::kOnNormal},
    };
    for (const Case& c : withoutFocusedBackground)
        EXPECT_EQ(style.ChooseState(c.hover, c.active, c.on, c.focus), c.expected)
            << c.hover << c.active << c.on << c.focus;
    // Once kFocused has a background, hover with focus picks it, but active still wins over focus.
    GiveBackground({GUIStyle::kFocused});
    EXPECT_EQ(style.ChooseState(true, false, false, true), GUIStyle::kFocused);
    EXPECT_EQ(style.ChooseState(true, true, false, true), GUIStyle::kActive);

    // While disabled the choice is kNormal, or kOnNormal when on, whatever hover, active and focus
    // are; once kOnNormal's background is cleared it drops to kNormal.
    SetGUIEnabled(false);
    EXPECT_EQ(style.ChooseState(true, true, false, true), GUIStyle::kNormal);
    EXPECT_EQ(style.ChooseState(true, true, true, true), GUIStyle::kOnNormal);
    style.m_States[GUIStyle::kOnNormal].background = nullptr;
    EXPECT_EQ(style.ChooseState(true, true, true, true), GUIStyle::kNormal);
}

TEST_F(GUIStyleMeasureTest, CalcSizeAddsPaddingAndKeepsFixedSizes)
{
    style.m_Padding = RectOffset{3, 4, 5, 6};
    // Three letters advance 30, and padding 3 + 4 gives 37; the 12-pixel line plus 5 + 6 gives 23.
    EXPECT_EQ(style.CalcSize(Text("abc"), nullptr).x, 37);
    EXPECT_EQ(style.CalcSize(Text("abc"), nullptr).y, 23);
    // An empty text measures one line.
    EXPECT_EQ(style.CalcSize(Text(""), nullptr).y, 23);
    style.m_FixedWidth = 100;
    EXPECT_EQ(style.CalcSize(Text("abc"), nullptr).x, 100);
    EXPECT_EQ(style.CalcSize(Text("abc"), nullptr).y, 23);
    style.m_FixedHeight = 7;
    EXPECT_EQ(style.CalcSize(Text("abc"), nullptr).y, 7);
}

TEST_F(GUIStyleMeasureTest, ImagesCombineWithTheTextByPosition)
{
    TextureHolder image = MakeTexture(16, 40);
    // Text 30 x 12 and a 16 x 40 image: position 0 puts them side by side (30 + 16 wide, max 40
    // high), 1 stacks them (max 30 wide, 40 + 12 high), 2 is the image alone and 3 the text alone.
    const Vector2f expected[] = {Vector2f(46, 40), Vector2f(30, 52), Vector2f(16, 40), Vector2f(30, 12)};
    for (int position = 0; position < 4; ++position)
    {
        style.m_ImagePosition = position;
        const Vector2f size = style.CalcSize(Text("abc"), image.get());
        EXPECT_EQ(size.x, expected[position].x) << position;
        EXPECT_EQ(size.y, expected[position].y) << position;
        EXPECT_EQ(style.CalcHeight(Text("abc"), image.get(), 200), expected[position].y) << position;
    }
}

TEST_F(GUIStyleMeasureTest, WordWrapWrapsAtTheContentWidthAndMeasuresMinMax)
{
    style.m_WordWrap = true;
    style.m_Padding = RectOffset{5, 5, 0, 0};
    // Width 50 less 5 + 5 padding leaves 40, too narrow for the 70-wide "abc def", so it takes two
    // 12-pixel lines: 24.
    EXPECT_EQ(style.CalcHeight(Text("abc def"), nullptr, 50), 24);
    float minWidth = 0;
    float maxWidth = 0;
    style.CalcMinMaxWidth(Text("abc def"), nullptr, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 42);
    // The unwrapped width of 70 plus 10 of padding.
    EXPECT_EQ(maxWidth, 80);
    // A zero rect leaves a negative wrap width: every character starts a line.
    EXPECT_EQ(style.CalcSize(Text("ab"), nullptr).y, 36);

    // An image-only style builds no text layout, so the generator is null and the cursor queries
    // return 0.
    style.m_ImagePosition = GUIStyle::kImageOnly;
    EXPECT_EQ(style.GetGenerator(Rectf(0, 0, 100, 100), Text("ab"), nullptr), nullptr);
    EXPECT_EQ(style.GetCursorPixelPosition(Rectf(0, 0, 100, 100), Text("ab"), nullptr, 1).x, 0);
    EXPECT_EQ(style.GetCursorStringIndex(Rectf(0, 0, 100, 100), Text("ab"), nullptr, Vector2f(50, 5)), 0);
}

TEST_F(GUIStyleMeasureTest, CursorQueriesWorkInsideThePaddingWithTheContentOffset)
{
    style.m_Padding = RectOffset{4, 0, 6, 0};
    style.m_ContentOffset = Vector2f(2, 3);
    const Rectf rect(100, 200, 300, 40);
    // Index 2 is at pen x 20; adding rect x 100, left padding 4 and offset 2 gives 126, and rect y
    // 200, top padding 6 and offset 3 gives 209.
    const Vector2f position = style.GetCursorPixelPosition(rect, Text("abc"), nullptr, 2);
    EXPECT_EQ(position.x, 126);
    EXPECT_EQ(position.y, 209);
    // Back from x 124: 124 - 106 = 18, which maps to index 2.
    EXPECT_EQ(style.GetCursorStringIndex(rect, Text("abc"), nullptr, Vector2f(124, 210)), 2);
}

TEST_F(GUIStyleMeasureTest, WithoutAnyFontLineHeightAndSizesAreZero)
{
    style.m_Font = nullptr;
    if (LoadBuiltinDefaultFont() != nullptr)
        GTEST_SKIP() << "built-in resources are open in this process";
    GUIStyle::SetDefaultFont(nullptr);
    // With no style font and no default font the line height is 0, and with no padding set every
    // size is 0 too.
    EXPECT_EQ(style.GetLineHeight(), 0);
    const Vector2f size = style.CalcSize(Text(""), nullptr);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
    EXPECT_EQ(style.CalcSize(Text("abc"), nullptr).x, 0);
    // The GUI's default font serves a style without its own.
    GUIStyle::SetDefaultFont(font.get());
    EXPECT_EQ(style.GetLineHeight(), 12);
}
} // namespace

namespace
{
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Each search restarts one past the last hit, so overlapping occurrences are counted.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A text longer than one draw holds is measured and drawn cut to what it holds, and says so once for
// all of its measures and repaints; a text that fits says nothing.
TEST_F(GUIStyleMeasureTest, TextPastOneDrawIsCutAndSaysSoOnce)
{
    std::string longText = "Start of a long text ";
    // 1 << 20 is the 1048576 characters the expected message names; the fitting text holds exactly
    // kMaxGUITextLength.
    longText.resize(1 << 20, 'w');
    const std::string fitting(kMaxGUITextLength, 'w');
    const std::string line = "GUI text \"Start of a long text www...\" of 1048576 characters is cut to the first "
                             "16383: one draw holds no more";
    style.m_WordWrap = true;
    // Both texts go through the same loop; comparing the pointer with &longText picks the expected
    // message count.
    for (const std::string* text : {static_cast<const std::string*>(&longText), &fitting})
    {
        const GUITextSpan span = Text(*text);
        const TextMeshGenerator2* layout = nullptr;
        const std::string output = CaptureStdout([&] {
            // Three rounds of every measure plus a layout fetch; the message must still appear
            // only once in all of that output.
            for (int repaint = 0; repaint < 3; ++repaint)
            {
                style.CalcSize(span, nullptr);
                float minWidth = 0;
                float maxWidth = 0;
                style.CalcMinMaxWidth(span, nullptr, minWidth, maxWidth);
                style.CalcHeight(span, nullptr, 300);
                style.GetCursorPixelPosition(Rectf(0, 0, 300, 40), span, nullptr, span.length);
                layout = style.GetGenerator(Rectf(0, 0, 300, 40), span, nullptr);
            }
        });
        ASSERT_NE(layout, nullptr);
        // The laid-out text is cut to the limit for the long input and is the whole of the fitting
        // one.
        EXPECT_EQ(layout->m_Text.size(), static_cast<size_t>(kMaxGUITextLength));
        ASSERT_NE(layout->GetMesh(), nullptr);
        EXPECT_GT(layout->GetMesh()->GetVertexCount(), 0) << "the cut text fits one mesh";
        EXPECT_EQ(Occurrences(output, "Mesh.vertices is too large"), 0u) << output;
        EXPECT_EQ(Occurrences(output, line), text == &longText ? 1u : 0u) << output;
    }
}
} // namespace
