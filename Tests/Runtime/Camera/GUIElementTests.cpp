/*
 * Tests GUI textures and GUI text as a camera's GUI layer draws them into an offscreen surface.
 * The tests check where elements land in screen pixels, the draw order by z, hit testing, elements
 * added and removed before a draw, and the stored byte layout. GUIElementTest makes a camera with
 * a GUILayer, builds solid textures and elements, and Draw clears the surface and runs the
 * camera's last layers before reading the pixels back. Find turns those pixels into a bounding box
 * that tests compare with GetScreenRect. GUITextTest adds a font material built from the built-in
 * shader source and two hand-built fonts: a grid font and a rectangle font.
 */
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/OffscreenCameraTest.h"
#include "Tests/Runtime/Camera/TolerantRead.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
using Tavik::GameObject;

// Starts inverted (x0 and y0 huge, x1 and y1 at -1), so the first matching pixel sets all four
// edges. A box that matched nothing keeps count 0.
struct Box
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // [x0, x1) x [y0, y1), y counted from the bottom
    int count = 0;
    Rectf AsRect() const
    {
        // The ends are exclusive, so a single pixel at (3, 4) gives Rectf(3, 4, 1, 1).
        return Rectf(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                     static_cast<float>(y1 - y0));
    }
};

void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    // Each field is checked on its own, so a failure names the field that differs; EXPECT_FLOAT_EQ
    // allows a difference of a few ULPs.
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// The GUI layer of a camera that clears to black, drawing into the offscreen surface.
class GUIElementTest : public OffscreenCameraTest
{
protected:
    void SetUp() override
    {
        OffscreenCameraTest::SetUp();
        // Elements a test before left behind do not belong to this one.
        GetGUIElements().apply_delayed();
        GameObject& cameraObject = MakeGameObject("Camera", {"Transform", "Camera", "GUILayer"});
        m_Camera = cameraObject.QueryComponent<Camera>();
        m_Layer = cameraObject.QueryComponent<GUILayer>();
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }

    // A solid texture of the colour (RGBA bytes).
    Texture2D* SolidTexture(int w, int h, const uint8_t (&rgba)[4])
    {
        auto* texture = Keep(new Texture2D(kCreateObjectDefault));
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatARGB32, false, 1));
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
        // The texture format is ARGB32, so the RGBA input is reordered with alpha first.
        const uint8_t argb[4] = {rgba[3], rgba[0], rgba[1], rgba[2]};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(image.m_Image + y * image.m_RowBytes + x * 4, argb, 4);
        texture->SetFilterMode(0);
        texture->UpdateImageData();
        return texture;
    }

    GUITexture& AddTexture(Texture* texture, const Vector3f& position, const Vector3f& scale, const Rectf& inset)
    {
        GameObject& gameObject = MakeGameObject("Image", {"Transform", "GUITexture"});
        Transform& transform = *gameObject.QueryComponent<Transform>();
        transform.SetLocalPosition(position);
        transform.SetLocalScale(scale);
        GUITexture& element = *gameObject.QueryComponent<GUITexture>();
        element.SetTexture(texture);
        // The inset is written straight to the field, without a setter.
        element.m_PixelInset = inset;
        return element;
    }

    // Clears and runs the camera's last-layers step; the drawn surface is read back.
    std::vector<uint8_t> Draw()
    {
        // The camera is current only for this draw and is set back to null afterwards.
        m_Manager->SetCurrentCamera(m_Camera);
        m_Camera->DoSetup(2);
        const float black[4] = {0, 0, 0, 1};
        // The clear colour matches the camera's black background, so Find sees only element
        // pixels.
        GetGfxDevice()->Clear(true, true, black, 1.0F);
        m_Camera->DoRenderLastLayers(nullptr, "");
        m_Manager->SetCurrentCamera(nullptr);
        return ReadBack();
    }

    // The box of pixels whose channel (0 red, 1 green, 2 blue) is above 128.
    Box Find(const std::vector<uint8_t>& pixels, int channel) const
    {
        Box box;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                if (pixels[(static_cast<size_t>(row) * width + x) * 4 + channel] > 128)
                {
                    // Row 0 is taken as the top, so a 100-pixel-high surface maps row 0 to y 99,
                    // matching Box's bottom-up y.
                    const int y = height - 1 - row;
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x + 1);
                    box.y1 = std::max(box.y1, y + 1);
                    ++box.count;
                }
        return box;
    }

    // These are opaque pure colours, so Find with channel 0 or 1 picks out only one of them.
    static constexpr uint8_t kRed[4] = {255, 0, 0, 255};
    static constexpr uint8_t kGreen[4] = {0, 255, 0, 255};

    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
};

TEST_F(GUIElementTest, AnInsetSquareStaysAtTheCentreOfAnyScreen)
{
    // Scale 0 leaves only the pixel inset. Its (-16, -16) origin centres the 32-pixel square on
    // the viewport point (0.5, 0.5).
    GUITexture& element =
        AddTexture(SolidTexture(4, 4, kRed), Vector3f(0.5F, 0.5F, 0), Vector3f(0, 0, 1), Rectf(-16, -16, 32, 32));
    for (const auto& [w, h] : {std::pair{320.0F, 480.0F}, std::pair{480.0F, 320.0F}, std::pair{1000.0F, 700.0F}})
    {
        m_Manager->SetWindowRect(Rectf(0, 0, w, h), nullptr);
        // For a 320 x 480 window the expected rectangle is (144, 224, 32, 32).
        ExpectRect(element.GetScreenRect(nullptr), Rectf(w / 2 - 16, h / 2 - 16, 32, 32));
    }
    // The window is set back to the surface's size before drawing, so the screen rectangle and the
    // read pixels agree.
    m_Manager->SetWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)), nullptr);
    Box box = Find(Draw(), 0);
    // A count equal to the box's area means the square is solid, with no holes.
    EXPECT_EQ(box.count, 32 * 32);
    ExpectRect(box.AsRect(), Rectf(width / 2.0F - 16, height / 2.0F - 16, 32, 32));

    // The inset as a script writes it (no rebuild, no change mark) shows at the next draw.
    element.m_PixelInset = Rectf(0, 0, 10, 20);
    box = Find(Draw(), 0);
    EXPECT_EQ(box.count, 10 * 20);
    // An inset origin of (0, 0) puts the square's lower-left corner on the viewport centre.
    ExpectRect(box.AsRect(), Rectf(width / 2.0F, height / 2.0F, 10, 20));
}

TEST_F(GUIElementTest, ElementsDrawBackToFrontByZAndTheTopmostIsHit)
{
    const Rectf inset(-20, -20, 40, 40);
    // The nearer element is made first, so instance-ID order alone would draw it first.
    GUITexture& nearer = AddTexture(SolidTexture(2, 2, kRed), Vector3f(0.5F, 0.5F, 1), Vector3f(0, 0, 1), inset);
    // The green element at z 0 is drawn under the red one at z 1, so no green pixel is left.
    GUITexture& farther = AddTexture(SolidTexture(2, 2, kGreen), Vector3f(0.5F, 0.5F, 0), Vector3f(0, 0, 1), inset);
    const std::vector<uint8_t> pixels = Draw();
    EXPECT_EQ(Find(pixels, 0).count, 40 * 40);
    EXPECT_EQ(Find(pixels, 1).count, 0);

    const Vector2f centre(width / 2.0F, height / 2.0F);
    EXPECT_EQ(m_Layer->HitTest(centre), &nearer);
    // The inset spans [centre - 20, centre + 20), so 19.5 is inside and +20 is the first point
    // outside.
    EXPECT_EQ(m_Layer->HitTest(Vector2f(centre.x + 19.5F, centre.y)), &nearer);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(centre.x + 20, centre.y)), nullptr) << "the right edge is outside";
    // Layer 2 is drawn but never hit.
    nearer.GetGameObject().SetLayer(2);
    // With the nearer element on layer 2, the hit test falls through to the element below it.
    EXPECT_EQ(m_Layer->HitTest(centre), &farther);
    EXPECT_EQ(Find(Draw(), 0).count, 40 * 40);
    // Outside the camera's viewport nothing is hit, even where an element's rectangle reaches.
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5F, 1));
    // Scale 1 with an empty inset covers the whole viewport, and z 5 puts this element above the
    // others.
    GUITexture& wide = AddTexture(SolidTexture(2, 2, kGreen), Vector3f(0.5F, 0.5F, 5), Vector3f(1, 1, 1), Rectf());
    Draw();
    // The viewport is now the left half, so 0.125 of the width is inside it and 0.75 is not.
    EXPECT_EQ(m_Layer->HitTest(Vector2f(width * 0.125F, centre.y)), &wide);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(width * 0.75F, centre.y)), nullptr);
}

TEST_F(GUIElementTest, AnElementAddedAndRemovedBeforeTheDrawIsNeverDrawn)
{
    GUITexture& gone = AddTexture(SolidTexture(2, 2, kRed), Vector3f(0.5F, 0.5F, 0), Vector3f(1, 1, 1), Rectf());
    gone.SetEnabled(false);
    // This element is disabled and re-enabled before any draw, so it ends up enabled; the other
    // stays disabled.
    GUITexture& back = AddTexture(SolidTexture(2, 2, kGreen), Vector3f(0.5F, 0.5F, 0), Vector3f(1, 1, 1), Rectf());
    back.SetEnabled(false);
    back.SetEnabled(true);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(10, 10)), nullptr) << "the hit test sees the set as of the last draw";
    const std::vector<uint8_t> pixels = Draw();
    EXPECT_EQ(Find(pixels, 0).count, 0);
    // Scale 1 covers the whole viewport, so every pixel is green.
    EXPECT_EQ(Find(pixels, 1).count, width * height);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(10, 10)), &back);
}

// Text: a grid font whose 256 x 256 texture is opaque in every cell, so each glyph draws a full
// square, one cell a line, or a rectangle font whose glyph A is 10 x 10 units, 10 a line; drawn
// white by the font shader.
class GUITextTest : public GUIElementTest
{
protected:
    void SetUp() override
    {
        GUIElementTest::SetUp();
        // The material is built from the built-in font shader source, read from the source tree.
        std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/Content/BuiltinResources/Font.brisol");
        std::stringstream text;
        text << in.rdbuf();
        m_Material = Keep(Tavik::Material::CreateMaterial(text.str().c_str(), 0));
        auto* texture = Keep(new Texture2D(kCreateObjectDefault));
        texture->Reset();
        // Alpha8 filled with 255 makes every cell opaque, so each grid glyph draws a solid square.
        EXPECT_TRUE(texture->InitTexture(256, 256, kTexFormatAlpha8, false, 1));
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
        for (int y = 0; y < 256; ++y)
            std::memset(image.m_Image + y * image.m_RowBytes, 255, 256);
        texture->SetFilterMode(0);
        texture->UpdateImageData();
        m_Material->SetTexture(Brisol::FastPropertyName("_MainTex"), texture);

        m_Grid = Keep(new Font(kCreateObjectDefault));
        m_Grid->Reset();
        m_Grid->m_LineSpacing = 1;
        m_Grid->m_Texture = PPtr<Texture>(texture);
        m_Grid->m_DefaultMaterial = PPtr<Tavik::Material>(m_Material);
        // The fields are set directly, then AwakeFromLoad is called as after a disk load.
        m_Grid->AwakeFromLoad(kDidLoadFromDisk);

        m_Rectangle = Keep(new Font(kCreateObjectDefault));
        m_Rectangle->Reset();
        m_Rectangle->m_GridFont = false;
        m_Rectangle->m_LineSpacing = 10;
        Font::CharacterInfo a;
        a.index = 'A';
        // A negative height makes the glyph hang 10 units down from its origin.
        a.vert = Rectf(0, 0, 10, -10);
        a.uv = Rectf(0, 0, 0.25F, 0.25F);
        a.width = 10;
        m_Rectangle->m_CharacterRects = {a};
        m_Rectangle->m_Texture = PPtr<Texture>(texture);
        m_Rectangle->m_DefaultMaterial = PPtr<Tavik::Material>(m_Material);
        m_Rectangle->AwakeFromLoad(kDidLoadFromDisk);
    }

    GUIText& AddText(Font* font, const std::string& text, const Vector3f& position = Vector3f(0.5F, 0.5F, 0))
    {
        GameObject& gameObject = MakeGameObject("Text", {"Transform", "GUIText"});
        gameObject.QueryComponent<Transform>()->SetLocalPosition(position);
        GUIText& element = *gameObject.QueryComponent<GUIText>();
        element.SetFont(font);
        element.SetText(text);
        return element;
    }

    Tavik::Material* m_Material = nullptr;
    Font* m_Grid = nullptr;
    Font* m_Rectangle = nullptr;
};

TEST_F(GUITextTest, PixelCorrectTextHangsFromItsWholePixelOrigin)
{
    m_Manager->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
    GUIText& text = AddText(m_Rectangle, "A");
    // The window centre is (240, 160), and the glyph hanging 10 pixels down puts its bottom at
    // 150.
    ExpectRect(text.GetScreenRect(nullptr), Rectf(240, 150, 10, 10));
    text.m_PixelOffset = Vector2f(10, -5);
    ExpectRect(text.GetScreenRect(nullptr), Rectf(250, 145, 10, 10));
    text.m_PixelOffset = Vector2f(0, 0);
    m_Manager->SetWindowRect(Rectf(0, 0, 481, 320), nullptr);
    EXPECT_FLOAT_EQ(text.GetScreenRect(nullptr).x, 241) << "240.5 rounds away from zero";
    m_Manager->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
    text.m_Anchor = 4;
    // With anchor 4 the 10 x 10 rectangle is centred on (240, 160), giving (235, 155).
    ExpectRect(text.GetScreenRect(nullptr), Rectf(235, 155, 10, 10));
}

TEST_F(GUITextTest, AGridFontDrawsOneCellOfItsTexturePerGlyphWhereItsRectangleSays)
{
    GUIText& text = AddText(m_Grid, "AB");
    Box box = Find(Draw(), 0);
    EXPECT_EQ(box.count, 32 * 16) << "two 16-pixel cells";
    ExpectRect(box.AsRect(), text.GetScreenRect(m_Camera));
    // Two 16-pixel cells start at the centre and hang one cell below it.
    ExpectRect(box.AsRect(), Rectf(width / 2.0F, height / 2.0F - 16, 32, 16));

    text.m_PixelOffset = Vector2f(10, -5);
    box = Find(Draw(), 0);
    // The offset moves the box 10 right and 5 down, so its bottom goes from centre - 16 to centre
    // - 21.
    ExpectRect(box.AsRect(), Rectf(width / 2.0F + 10, height / 2.0F - 21, 32, 16));
    ExpectRect(text.GetScreenRect(m_Camera), box.AsRect());
}

TEST_F(GUITextTest, ScaledTextIsDrawnInViewportUnitsAtTheWorldScale)
{
    GUIText& grid = AddText(m_Grid, "AB", Vector3f(0.25F, 0.5F, 0));
    grid.m_PixelCorrect = false;
    // A grid glyph is 0.05 of the viewport at world scale 1.
    Box box = Find(Draw(), 0);
    // Each glyph is 0.05 of the viewport, so "AB" is 0.1 wide and hangs from y 0.5 down to 0.45.
    ExpectRect(box.AsRect(), Rectf(width * 0.25F, height * 0.45F, width * 0.1F, height * 0.05F));
    ExpectRect(grid.GetScreenRect(m_Camera), box.AsRect());
    grid.m_PixelOffset = Vector2f(10, -5);
    box = Find(Draw(), 0);
    ExpectRect(box.AsRect(), Rectf(width * 0.25F + 10, height * 0.45F - 5, width * 0.1F, height * 0.05F));
    ExpectRect(grid.GetScreenRect(m_Camera), box.AsRect());

    // A rectangle font at a tenth of its size: 10 units are 0.1 x 0.05 x 10 of the viewport.
    GUIText& rectangle = AddText(m_Rectangle, "A");
    rectangle.m_PixelCorrect = false;
    const Rectf rect = rectangle.GetScreenRect(nullptr);
    EXPECT_FLOAT_EQ(rect.width, 0.05F * width);
    EXPECT_FLOAT_EQ(rect.height, 0.05F * height);
}

TEST_F(GUITextTest, WithoutAMaterialTheFontsDefaultMaterialDraws)
{
    GUIText& text = AddText(m_Grid, "A");
    EXPECT_EQ(text.GetMaterial(), m_Material);
    EXPECT_EQ(text.GetFontAndMaterial().first, m_Grid);
    Tavik::Material* own = Keep(Tavik::Material::CreateMaterial(*m_Material, 0));
    text.SetMaterial(own);
    EXPECT_EQ(text.GetMaterial(), own);
    // A text with no string gives the empty rectangle even with a null camera.
    EXPECT_EQ(GUIText(kCreateObjectDefault).GetScreenRect(nullptr), Rectf()) << "no text, no rectangle";
}

// GUI text data of version 1: no pixel-correct flag, and the line spacing added to the font's.
struct StoredGUITextV1
{
    PPtr<GameObject> gameObject;
    uint8_t enabled = 1;
    std::string text = "A";
    float lineSpacing = 6;
    PPtr<Font> font;
    static const char* GetTypeString() { return "GUIText"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.TransferWithTypeString(enabled, "m_Enabled", "bool");
        // Align pads the one-byte flag to four bytes, as in the current layout's enabled byte.
        transfer.Align();
        transfer.Transfer(text, "m_Text");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(font, "m_Font");
    }
};

TEST_F(GUITextTest, TheStoredObjectEndsOnThePixelCorrectByte)
{
    GUIText& text = AddText(m_Rectangle, "");
    std::vector<uint8_t> bytes;
    WriteObjectToVector(text, bytes);
    // The game object and the enabled byte with its padding, the empty text, anchor and alignment, the
    // offset, line spacing and tab size, the font and the material, then the pixel-correct flag: no
    // padding after it.
    EXPECT_EQ(bytes.size(), 8u + 4u + 4u + 2u + 2u + 8u + 4u + 4u + 8u + 8u + 1u);
    // The last byte is the pixel-correct flag, set to 1 on a newly added text.
    EXPECT_EQ(bytes.back(), 1);
}

TEST_F(GUITextTest, Version1DataReadsAsScaledText)
{
    GUIText& text = AddText(m_Rectangle, "B");
    StoredGUITextV1 stored;
    stored.gameObject = PPtr<GameObject>(&text.GetGameObject());
    stored.font = PPtr<Font>(m_Rectangle);
    // The version-1 data is read into the live text, replacing its "B" with the stored "A".
    ReadTolerantly(stored, text);
    EXPECT_FALSE(text.m_PixelCorrect);
    EXPECT_EQ(text.GetText(), "A");
    EXPECT_FLOAT_EQ(text.m_LineSpacing, 1.6F) << "(6 + 10) / 10";
}
} // namespace
