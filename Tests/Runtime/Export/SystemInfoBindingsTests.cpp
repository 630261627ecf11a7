/*
 * Tests the SystemInfo bindings that derive their answers from the global capability record
 * gGraphicsCaps and the render-texture switch. The fixture saves the record, resets it with
 * InitGLES before each test, and restores both the record and the switch afterwards, so each test
 * can change flags freely. The tests cover the OpenGL ES baseline, the range check on format
 * numbers, the effect of switching render textures off, and which flags shadows and image effects
 * depend on.
 */
#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// The answers that come from flags, on a capability record the test changes.
class SystemInfoBindingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        // InitGLES gives every test the same known baseline, whose values the first test checks.
        gGraphicsCaps.InitGLES();
    }
    void TearDown() override
    {
        // The switch is turned back on even if a test failed between switching it off and on
        // again, so later tests start enabled.
        RenderTexture::SetEnabled(true);
        gGraphicsCaps = m_SavedCaps;
    }
    static void SetAllFormatFlags(bool value)
    {
        // The range-for covers the whole array, so the loop follows the array's size.
        for (bool& flag : gGraphicsCaps.supportsRenderTextureFormat)
            flag = value;
    }

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(SystemInfoBindingsTest, TheOpenGLESDeviceAnswers)
{
    EXPECT_EQ(SystemInfo_Get_Custom_PropGraphicsMemorySize(), 24);
    EXPECT_TRUE(SystemInfo_Get_Custom_PropSupportsRenderTextures());
    EXPECT_FALSE(SystemInfo_Get_Custom_PropSupportsShadows());
    EXPECT_FALSE(SystemInfo_Get_Custom_PropSupportsImageEffects());
    EXPECT_FALSE(SystemInfo_Get_Custom_PropSupportsVertexPrograms());
    // After InitGLES no format with a flag is reported as supported.
    for (int32_t format = 0; format < kRenderTextureFormatFlagCount; ++format)
        EXPECT_FALSE(SystemInfo_CUSTOM_SupportsRenderTextureFormat(format)) << format;
}

// Only formats 0 to 4 have a flag: any other number is unsupported even when every flag is set.
TEST_F(SystemInfoBindingsTest, FormatsWithoutAFlagAreUnsupported)
{
    SetAllFormatFlags(true);
    const struct
    {
        int32_t format;
        bool supported;
    } cases[] = {{0, true}, {1, true}, {4, true}, {5, false}, {-1, false}, {1000, false}, {INT_MIN, false},
                 {INT_MAX, false}};
    for (const auto& item : cases)
        EXPECT_EQ(SystemInfo_CUSTOM_SupportsRenderTextureFormat(item.format), item.supported) << item.format;
}

TEST_F(SystemInfoBindingsTest, RenderTexturesSwitchedOffSupportNoFormat)
{
    SetAllFormatFlags(true);
    // With fragment programs and every format flag on, only the switch can make these answers
    // false.
    gGraphicsCaps.hasFragmentPrograms = true;
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(SystemInfo_Get_Custom_PropSupportsRenderTextures());
    EXPECT_FALSE(SystemInfo_CUSTOM_SupportsRenderTextureFormat(0));
    EXPECT_FALSE(SystemInfo_Get_Custom_PropSupportsShadows());
    EXPECT_FALSE(SystemInfo_Get_Custom_PropSupportsImageEffects());
    // Switching back on restores format 0 at once, so the switch is read on every call.
    RenderTexture::SetEnabled(true);
    EXPECT_TRUE(SystemInfo_CUSTOM_SupportsRenderTextureFormat(0));
}

// Shadows need fragment programs and the format-1 flag; image effects screen-size render textures
// and the format-4 flag.
TEST_F(SystemInfoBindingsTest, ShadowsAndImageEffectsNeedTheirFlags)
{
    const struct
    {
        bool fragmentPrograms, screenSizeTargets, format1, format4, shadows, imageEffects;
    } cases[] = {
        {true, true, true, true, true, true},     {false, true, true, true, false, true},
        {true, false, true, true, true, false},   {true, true, false, true, false, true},
        {true, true, true, false, true, false},   {false, false, false, false, false, false},
    };
    // Each row after the first clears one or more flags. Shadows change only with fragmentPrograms
    // and format1, and image effects only with screenSizeTargets and format4.
    for (const auto& item : cases)
    {
        gGraphicsCaps.hasFragmentPrograms = item.fragmentPrograms;
        gGraphicsCaps.hasScreenSizeRenderTextures = item.screenSizeTargets;
        gGraphicsCaps.supportsRenderTextureFormat[1] = item.format1;
        gGraphicsCaps.supportsRenderTextureFormat[4] = item.format4;
        EXPECT_EQ(SystemInfo_Get_Custom_PropSupportsShadows(), item.shadows);
        EXPECT_EQ(SystemInfo_Get_Custom_PropSupportsImageEffects(), item.imageEffects);
    }
}
} // namespace
