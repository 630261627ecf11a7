#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUIShaders.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIClipTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/OffscreenCameraTest.h"
#include "Tests/Support/GoldenImage.h"

#include <cstring>
#include <string>

namespace
{
// A textured GUI quad drawn with the GUI material (the clip shader) inside a pushed clip rect: the
// clip texture masks whatever of the quad lies outside the rect.
class GUITextureClipTest : public OffscreenCameraTest
{
protected:
    void SetUp() override
    {
        OffscreenCameraTest::SetUp();
        Brisol::InitBrisol();
        ASSERT_NE(GetGUIClipTexture(), nullptr);
    }
    void TearDown() override
    {
        GUIClip::EndThroughException();
        // Made again in the next test's context.
        if (Texture2D* clip = GetGUIClipTexture())
            DestroyObject(clip);
        OffscreenCameraTest::TearDown();
    }

    // A 2 x 2 checker, point-sampled: red at texel (0, 0), yellow beside it.
    Texture2D* Checker()
    {
        auto* texture = Keep(new Texture2D(kCreateObjectDefault));
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, false, 1));
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 0));
        const uint8_t red[4] = {255, 255, 0, 0};
        const uint8_t yellow[4] = {255, 255, 255, 0};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                std::memcpy(image.m_Image + y * image.m_RowBytes + x * 4, (x + y) % 2 == 0 ? red : yellow, 4);
        texture->SetFilterMode(0);
        texture->UpdateImageData();
        return texture;
    }

    // Pixel (x, y) from the top left, as GUI coordinates count, named by colour.
    std::string At(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        if (p[0] > 240 && p[1] < 10 && p[2] < 10)
            return "red";
        if (p[0] > 240 && p[1] > 240 && p[2] < 10)
            return "yellow";
        if (p[0] < 10 && p[1] < 10 && p[2] > 55 && p[2] < 75)
            return "background";
        return "other " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

TEST_F(GUITextureClipTest, AQuadInAPushedClipIsMaskedAtTheClipsEdges)
{
    Tavik::Material* clipMaterial = Keep(Tavik::Material::CreateMaterial(kGUIClipShaderText, 13));
    Texture2D* texture = Checker();
    const float background[4] = {0.0F, 0.0F, 0.25F, 1.0F};
    GetGfxDevice()->Clear(true, true, background, 1.0F);
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GUIClip::Begin(repaint, repaint.type);
    // The clip spans screen x 60 to 260, y 100 to 250; the quad, local (-40, -30) sized 180 x 120, spans
    // screen x 20 to 200, y 70 to 190; what shows is x 60 to 200, y 100 to 190.
    GUIClip::Push(repaint, repaint.type, Rectf(60, 100, 200, 150), Vector2f(0, 0), Vector2f(0, 0), false);
    DrawGUITexture(Rectf(-40, -30, 180, 120), texture, ColorRGBA32(255, 255, 255, 255), clipMaterial);
    GUIClip::Pop(repaint, repaint.type);
    GUIClip::End(repaint.type);
    const std::vector<uint8_t> pixels = ReadBack();

    EXPECT_EQ(At(pixels, 40, 150), "background") << "the quad's part left of the clip";
    EXPECT_EQ(At(pixels, 59, 150), "background");
    EXPECT_EQ(At(pixels, 60, 150), "red") << "first column inside: the checker's left half, bottom row";
    EXPECT_EQ(At(pixels, 199, 150), "yellow") << "the right half's bottom texel";
    EXPECT_EQ(At(pixels, 199, 120), "red") << "the upper row reaches 60 pixels down the quad";
    EXPECT_EQ(At(pixels, 200, 150), "background") << "right of the quad";
    EXPECT_EQ(At(pixels, 100, 99), "background") << "the quad's part above the clip";
    EXPECT_EQ(At(pixels, 100, 100), "yellow");
    EXPECT_EQ(At(pixels, 100, 189), "red");
    EXPECT_EQ(At(pixels, 100, 190), "background") << "below the quad, inside the clip";
    EXPECT_TRUE(MatchesGoldenImage("Tests/Runtime/GUI/Goldens/ClippedGUITexture.png", pixels, width, height));
}
} // namespace
