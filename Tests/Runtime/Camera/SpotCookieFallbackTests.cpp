#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Support/BuiltinResourceFile.h"
#include "Tests/Support/CaptureOutput.h"

#include <string>

namespace
{
constexpr int32_t kSoftCookieFileID = 10001;

// Lights over the sample bundle's built-in resource file, as the player opens it.
class SpotCookieFallbackTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        OpenSampleBuiltinResources();
    }
    void TearDown() override
    {
        LightTest::TearDown();
        if (Object* cookie = Object::IDToPointer(SoftCookieID()))
            DestroyObject(cookie);
        DestroyPathNamePersistentManager();
    }

    static int32_t SoftCookieID() { return BuiltinResourceID(kSoftCookieFileID); }
    static int LightTexture0(const Light& light)
    {
        const Brisol::TexEnv* texEnv = light.GetPropertySheet().GetTexEnv(Brisol::FastPropertyName("_LightTexture0"));
        return texEnv != nullptr ? texEnv->GetTextureInstanceID() : 0;
    }
};

// A spot light without a cookie of its own projects the built-in soft disc: opaque in the middle,
// clear at the rim, so nothing outside the cone is lit.
TEST_F(SpotCookieFallbackTest, ASpotLightWithoutACookieUsesTheBuiltInSoftCookie)
{
    Light& spot = MakeLight(kLightSpot);
    EXPECT_EQ(spot.GetCookie(), nullptr);
    EXPECT_EQ(spot.GetTextureMode0(), Light::kTexModeSpotProjection);
    ASSERT_NE(SoftCookieID(), 0);
    EXPECT_EQ(LightTexture0(spot), SoftCookieID());

    auto* soft = dynamic_cast<Texture2D*>(Object::IDToPointer(SoftCookieID()));
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->GetHideFlags(), 15);
    EXPECT_EQ(soft->GetDataWidth(), 32);
    EXPECT_EQ(soft->GetDataHeight(), 32);
    EXPECT_EQ(soft->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_GT(soft->GetPixel(0, 16, 16).a, 0.95F);
    EXPECT_GT(soft->GetPixel(0, 16, 8).a, soft->GetPixel(0, 16, 4).a);
    for (const int edge : {0, 15, 31})
    {
        EXPECT_EQ(soft->GetPixel(0, edge, 0).a, 0.0F);
        EXPECT_EQ(soft->GetPixel(0, 0, edge).a, 0.0F);
        EXPECT_EQ(soft->GetPixel(0, edge, 31).a, 0.0F);
        EXPECT_EQ(soft->GetPixel(0, 31, edge).a, 0.0F);
    }
}

// Without the resource a spot light goes without a cookie and the loss is reported.
TEST_F(SpotCookieFallbackTest, AMissingResourceLeavesSpotLightsWithoutACookie)
{
    GetPersistentManager().SetPathRemap("library/tavik default resources",
                                        std::string(TAVIK_BINARY_DIR) + "/bundle/Data/no such file");
    Light* spot = nullptr;
    const std::string output = CaptureStdout([&] { spot = &MakeLight(kLightSpot); });
    EXPECT_EQ(LightTexture0(*spot), 0);
    EXPECT_NE(output.find("The resource Soft.psd could not be loaded from the resource file!"), std::string::npos)
        << output;
}
} // namespace
