/*
 * Renders GUIStyle draws into an offscreen camera target and reads the pixels back to check what
 * reached the screen. SetUp clears the target to black and opens a repaint clip, so every draw in
 * a test body lands inside that one pass. TearDown closes the clip and restores the enabled flag
 * before the camera fixture is torn down. Tests then read single red bytes, or scan whole bands,
 * at coordinates worked out from the rect, the padding and the test font's 10-pixel advance.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Runtime/GUI/GUIDrawState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Camera/OffscreenCameraTest.h"
#include "Tests/Runtime/GUI/GUIStyleTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Styles drawn inside a GUI repaint pass onto a black surface.
class GUIStyleDrawTest : public OffscreenCameraTest
{
protected:
    // Holds the UTF-16 text of the latest Text call, and the returned span points into it; each
    // call clears and refills it, so a span from an earlier call must not be used after the next
    // call.
    std::vector<UTF16> buffer;
    InputEvent repaint;

    void SetUp() override
    {
        OffscreenCameraTest::SetUp();
        Brisol::InitBrisol();
        builtintex::GenerateBuiltinTextures();
        ASSERT_NE(GetGUIClipTexture(), nullptr);
        // The black clear makes every untouched pixel read 0, which the zero expectations rely on.
        const float black[4] = {0, 0, 0, 1};
        GetGfxDevice()->Clear(true, true, black, 1.0F);
        repaint.type = InputEvent::kRepaint;
        // Opened last, so every draw in the test body runs inside this repaint clip.
        GUIClip::Begin(repaint, repaint.type);
    }
    void TearDown() override
    {
        // Closes the clip SetUp began, before the camera fixture is torn down.
        GUIClip::EndThroughException();
        // Puts the flag back for the next test, since some tests disable the GUI.
        SetGUIEnabled(true);
        TextMeshGenerator2::Flush();
        OffscreenCameraTest::TearDown();
    }
    GUITextSpan Text(const std::string& text)
    {
        buffer.clear();
        ConvertUTF8toUTF16(text, buffer);
        return GUITextSpan{buffer.data(), static_cast<int>(buffer.size())};
    }
    Texture2D* White() { return Keep(UnkeptWhite()); }
    // A 4 x 4 white texture the test destroys itself.
    Texture2D* UnkeptWhite()
    {
        auto* texture = new Texture2D(kCreateObjectDefault);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, false, 1));
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
        // 16 bytes per row is 4 pixels of 4 bytes, so every channel, alpha included, becomes 255;
        // rows step by m_RowBytes because the image keeps its own row stride.
        for (int y = 0; y < 4; ++y)
            std::memset(image.m_Image + y * image.m_RowBytes, 255, 16);
        texture->UpdateImageData();
        return texture;
    }
    // Red channel of pixel (x, y) from the top left.
    int Red(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        // Takes the first of each pixel's 4 bytes in row-major order: for (30, 20) that is byte
        // (20 * width + 30) * 4.
        return pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

TEST_F(GUIStyleDrawTest, ADisabledGUIDrawsTheNormalBackgroundAtHalfAlpha)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].background = White();
    style.m_States[GUIStyle::kHover].background = Keep(new Texture2D(kCreateObjectDefault));
    style.m_ImagePosition = GUIStyle::kImageOnly;
    style.m_FixedWidth = 40;
    SetGUIEnabled(false);
    // Hover is passed while the GUI is disabled, yet the normal state's white is what shows,
    // blended at half alpha.
    style.Draw(Rectf(10, 10, 5, 20), Text(""), nullptr, true, false, false, false);
    SetGUIEnabled(true);
    style.Draw(Rectf(10, 40, 5, 20), Text(""), nullptr, false, false, false, false);
    const std::vector<uint8_t> pixels = ReadBack();
    // 255 * 0.5 is 127.5, so the check is 128 within 8.
    EXPECT_NEAR(Red(pixels, 30, 20), 128, 8) << "half alpha over black";
    // The 5-wide rect becomes 40 wide from x 10, so columns 10 to 49 are drawn and column 50 is
    // not.
    EXPECT_EQ(Red(pixels, 49, 20), Red(pixels, 30, 20)) << "the fixed width replaces the rect's";
    EXPECT_EQ(Red(pixels, 50, 20), 0);
    // The enabled draw at y 40 is full white, so the halving came from the disabled flag alone.
    EXPECT_EQ(Red(pixels, 30, 50), 255);
}

TEST_F(GUIStyleDrawTest, ABackgroundDestroyedOrReplacedAfterADrawIsFoundAgain)
{
    GUIStyle style;
    style.m_ImagePosition = GUIStyle::kImageOnly;
    Texture2D* destroyed = UnkeptWhite();
    style.m_States[GUIStyle::kNormal].background = destroyed;
    style.Draw(Rectf(10, 10, 20, 20), Text(""), nullptr, false, false, false, false);
    // Destroyed while the style still points at it, so the second draw must not use it.
    DestroyObject(destroyed);
    style.Draw(Rectf(10, 40, 20, 20), Text(""), nullptr, false, false, false, false);
    // A fresh texture in the same state slot; the third band checks that it is drawn.
    style.m_States[GUIStyle::kNormal].background = White();
    style.Draw(Rectf(10, 70, 20, 20), Text(""), nullptr, false, false, false, false);
    const std::vector<uint8_t> pixels = ReadBack();
    EXPECT_EQ(Red(pixels, 20, 20), 255);
    EXPECT_EQ(Red(pixels, 20, 50), 0) << "a destroyed background draws nothing";
    EXPECT_EQ(Red(pixels, 20, 80), 255) << "the new background draws";
}

TEST_F(GUIStyleDrawTest, TextsDrawnInTurnKeepTheirOwnColours)
{
    FontHolder font = MakeStyleFont();
    // A white font texture leaves each glyph's colour to the style's text colour alone, so the
    // maxima below equal the colour times 255.
    font->m_Texture = White();
    GUIStyle style;
    style.m_Font = font.get();
    style.m_ImagePosition = GUIStyle::kTextOnly;
    // Red returns after green, so the last band fails if a draw keeps an earlier draw's colour
    // instead of its own.
    const ColorRGBAf colors[] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1),
                                 ColorRGBAf(1, 0, 0, 1)};
    for (int i = 0; i < 4; ++i)
    {
        style.m_States[GUIStyle::kNormal].textColor = colors[i];
        style.Draw(Rectf(10, 10 + 30.0F * static_cast<float>(i), 200, 20), Text("ab"), nullptr, false, false, false,
                   false);
    }
    const std::vector<uint8_t> pixels = ReadBack();
    for (int i = 0; i < 4; ++i)
    {
        // The brightest red and green within the text's band.
        int red = 0;
        int green = 0;
        // Rows 10 + 30i to 29 + 30i are the 20-pixel band of draw i; scanning the full width
        // catches whichever columns the glyphs land on.
        for (int y = 10 + 30 * i; y < 30 + 30 * i; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                red = std::max<int>(red, pixels[at]);
                green = std::max<int>(green, pixels[at + 1]);
            }
        EXPECT_EQ(red, colors[i].r * 255) << "text " << i;
        EXPECT_EQ(green, colors[i].g * 255) << "text " << i;
    }
}

TEST_F(GUIStyleDrawTest, ASelectionIsOnePixelWiderThanItsSpanAndACursorOnePixelWide)
{
    FontHolder font = MakeStyleFont();
    GUIStyle style;
    style.m_Font = font.get();
    style.m_ImagePosition = GUIStyle::kTextOnly;
    // The glyphs draw invisibly, leaving the selection to look at.
    style.m_States[GUIStyle::kNormal].textColor = ColorRGBAf(0, 0, 0, 0);
    const ColorRGBAf red(1, 0, 0, 1);
    // Focus is on and the indices are 3 and 1: with 10-pixel advances they sit at pen x 30 and 10,
    // which is screen x 40 and 20.
    style.DrawWithTextSelection(Rectf(10, 10, 200, 20), Text("abcd"), nullptr, false, false, false, true, 3, 1, red,
                                red);
    // Equal indices 2 and 2 select nothing and leave only a cursor at 10 + 20 = 30.
    style.DrawWithTextSelection(Rectf(10, 40, 200, 20), Text("abcd"), nullptr, false, false, false, true, 2, 2, red,
                                red);
    // Without keyboard focus neither is drawn.
    style.DrawWithTextSelection(Rectf(10, 70, 200, 20), Text("abcd"), nullptr, false, false, false, false, 2, 2, red,
                                red);
    const std::vector<uint8_t> pixels = ReadBack();
    // Cursor x = rect x + pen x: the selection spans 20 to 40 inclusive.
    EXPECT_EQ(Red(pixels, 19, 15), 0);
    EXPECT_EQ(Red(pixels, 20, 15), 255);
    EXPECT_EQ(Red(pixels, 40, 15), 255);
    EXPECT_EQ(Red(pixels, 41, 15), 0);
    EXPECT_EQ(Red(pixels, 29, 45), 0);
    EXPECT_EQ(Red(pixels, 30, 45), 255);
    EXPECT_EQ(Red(pixels, 31, 45), 0);
    EXPECT_EQ(Red(pixels, 30, 75), 0);
}

TEST_F(GUIStyleDrawTest, AnImageAloneShrinksToFitAndNeverGrows)
{
    GUIStyle style;
    style.m_ImagePosition = GUIStyle::kImageOnly;
    Texture2D* image = White();
    // The 4 x 4 image in a 2 x 2 rect is scaled down and covers only columns 10 and 11.
    style.Draw(Rectf(10, 10, 2, 2), Text(""), image, false, false, false, false);
    // In a 100 x 100 rect the image stays 4 x 4 at the rect's corner, ending at column 13 and row
    // 43.
    style.Draw(Rectf(10, 40, 100, 100), Text(""), image, false, false, false, false);
    const std::vector<uint8_t> pixels = ReadBack();
    EXPECT_EQ(Red(pixels, 11, 11), 255);
    EXPECT_EQ(Red(pixels, 12, 11), 0) << "scaled down to the 2 x 2 rect";
    EXPECT_EQ(Red(pixels, 13, 43), 255);
    EXPECT_EQ(Red(pixels, 14, 43), 0) << "the 4 x 4 image keeps its size";
}

TEST_F(GUIStyleDrawTest, ImageLeftTextStartsAfterTheImage)
{
    FontHolder font = MakeStyleFont();
    GUIStyle style;
    style.m_Font = font.get();
    style.m_States[GUIStyle::kNormal].textColor = ColorRGBAf(0, 0, 0, 0);
    Texture2D* image = White();
    // The text's first cursor sits at left + image width; the drawn text rect starts 1 px left of it.
    style.m_ImagePosition = GUIStyle::kImageLeft;
    EXPECT_EQ(style.GetCursorPixelPosition(Rectf(10, 10, 200, 20), Text("ab"), image, 0).x, 10);
    style.Draw(Rectf(10, 10, 200, 20), Text("ab"), image, false, false, false, false);
    const std::vector<uint8_t> pixels = ReadBack();
    // The image is centred on the 12-pixel line: rows 14 to 17.
    EXPECT_EQ(Red(pixels, 13, 16), 255) << "the image at the content's left";
    EXPECT_EQ(Red(pixels, 13, 13), 0);
    EXPECT_EQ(Red(pixels, 14, 16), 0);
}

TEST_F(GUIStyleDrawTest, WithoutAnyFontTheMessageIsLoggedAndNoTextDrawn)
{
    // The test needs no font at all, so it cannot run while the built-in default font can be
    // loaded.
    if (LoadBuiltinDefaultFont() != nullptr)
        GTEST_SKIP() << "built-in resources are open in this process";
    GUIStyle::SetDefaultFont(nullptr);
    GUIStyle style;
    style.m_ImagePosition = GUIStyle::kTextOnly;
    style.m_States[GUIStyle::kNormal].textColor = ColorRGBAf(1, 1, 1, 1);
    std::vector<UTF16> text = {'a', 'b'};
    std::string errors;
    // The message is looked for in stdout and stderr together, so either stream satisfies the
    // check.
    const std::string output = CaptureStdout([&] {
        errors = CaptureStderr(
            [&] { style.Draw(Rectf(10, 10, 100, 20), GUITextSpan{text.data(), 2}, nullptr, false, false, false, false); });
    });
    EXPECT_NE((output + errors).find("Couldn't load default font or font material!"), std::string::npos);
    const std::vector<uint8_t> pixels = ReadBack();
    // White text would fall in rows 10 to 30 from x 10; row 15 from 0 to 119 covers the rect's
    // whole width, and every byte there must be 0.
    for (int x = 0; x < 120; ++x)
        ASSERT_EQ(Red(pixels, x, 15), 0) << x;
}
} // namespace

TEST_F(GUIStyleDrawTest, ContentThatFitsLeavesTheClipAlone)
{
    // A glyph that draws 16 pixels wide but advances 10: one fits a 10-wide content rect by its advance.
    FontHolder font = MakeStyleFont();
    // This glyph's ink reaches 6 pixels past its advance.
    font->m_CharacterRects.push_back(Glyph('w', Rectf(0, 0, 16, -10), 10));
    // Called again after the push, as MakeStyleFont does after it fills the rects.
    font->AwakeFromLoad(kDidLoadFromDisk);
    GUIStyle style;
    style.m_Font = font.get();
    style.m_Clipping = 1;
    style.m_ImagePosition = GUIStyle::kTextOnly;
    style.m_States[GUIStyle::kNormal].textColor = ColorRGBAf(1, 0, 0, 1);
    // One w advances 10 into the 10-wide rect at x 20, so it fits and is drawn over columns 20 to
    // 35.
    style.Draw(Rectf(20, 10, 10, 20), Text("w"), nullptr, false, false, false, false);
    // Two of them do not fit: the clip narrows to the content rect and cuts what lies right of it.
    style.Draw(Rectf(20, 40, 10, 20), Text("ww"), nullptr, false, false, false, false);
    const std::vector<uint8_t> pixels = ReadBack();
    EXPECT_EQ(Red(pixels, 33, 15), 255) << "the glyph's overhang beyond the fitting content";
    EXPECT_EQ(Red(pixels, 25, 45), 255) << "inside the content";
    // Two w's advance 20 into the 10-wide content, so the clip stops at column 29.
    EXPECT_EQ(Red(pixels, 33, 45), 0) << "cut by the narrowed clip";
}
