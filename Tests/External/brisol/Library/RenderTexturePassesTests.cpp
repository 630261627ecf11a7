/*
 * Checks GrabPass and OffScreenPass, which draw into pooled render textures sized either by a
 * fixed size or by a scale of the screen. Each pass keeps its texture in a shared slot of
 * s_RenderTextures: slot 0 for grab passes and slot 1 for off-screen passes. The fixture hands
 * these slots back to RenderBufferManager after every test. A RecordingGL logs the GL calls, so
 * tests can count clears and read clear values. The device is the plain GL ES one unless a test
 * swaps in TargetMakingDevice, and the fixture clears the g_CleanupFunction that an applied
 * off-screen pass sets.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/RenderTexturePasses.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/ScreenManager.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/TargetMakingDevice.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Brisol;

namespace
{
// Passes on the GL ES device, or on one that makes render targets; the slots' textures are given
// back to the pool after each test.
class RenderTexturePassTest : public testing::Test
{
protected:
    // As the first member it is constructed before the device and destroyed after the other
    // members.
    RecordingGL gl;

    void SetUp() override
    {
        EnsureClassesRegistered();
        gGraphicsCaps.InitGLES();
        InitBrisol();
        // Each test starts on the base GfxDevice, which makes no render targets.
        UseDevice<GfxDevice>();
    }
    void TearDown() override
    {
        // The active target is cleared first. Then each slot's texture is returned to the pool and
        // the slot is nulled, so the next test finds none of this test's textures. The
        // orientation, device and caps are restored for the same reason.
        RenderTexture::SetActive(nullptr, -1);
        for (PPtr<RenderTexture>& slot : s_RenderTextures)
        {
            RenderBufferManager::ReleaseTempBuffer(slot);
            slot = PPtr<RenderTexture>();
        }
        g_CleanupFunction = nullptr;
        iphone::SetVerticalOrientation(true);
        SetGfxDevice(nullptr);
        gGraphicsCaps.InitGLES();
    }

    template <class Device>
    Device& UseDevice()
    {
        // The global device is unset before the assignment below frees the old device, so the
        // global never points at a destroyed device.
        SetGfxDevice(nullptr);
        auto device = std::make_unique<Device>();
        Device& reference = *device;
        m_Device = std::move(device);
        SetGfxDevice(m_Device.get());
        return reference;
    }

    // Counts glClear calls with a non-zero mask; a clear with mask 0 touches no buffer.
    int NonEmptyClears() const
    {
        int clears = 0;
        for (const GLCall& call : gl.CallsNamed("glClear"))
            clears += call.args[0] != 0 ? 1 : 0;
        return clears;
    }

    ShaderState m_State;

private:
    std::unique_ptr<GfxDevice> m_Device;
};

// A set texture size gives a square texture of that size whatever the screen, with a 24-bit depth
// buffer, held in slot 0.
TEST_F(RenderTexturePassTest, AFixedTextureSizeIgnoresTheScreen)
{
    GrabPass pass(m_State);
    pass.SetTextureSize(128);
    RenderTexture* texture = pass.GetSizedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 128);
    EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat24);
    EXPECT_FALSE(texture->GetIsPowerOfTwo());
    EXPECT_EQ(static_cast<RenderTexture*>(s_RenderTextures[0]), texture);
}

// In landscape the screen here is 480x320, as 120 / 0.25 shows. Scale 0.25 gives 120x80, and the
// default scale of one half gives 240x160.
TEST_F(RenderTexturePassTest, TheTextureScaleAppliesToTheScreenSize)
{
    iphone::SetVerticalOrientation(false);
    GrabPass pass(m_State);
    pass.SetTextureScale(0.25F);
    RenderTexture* texture = pass.GetSizedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 120);
    EXPECT_EQ(texture->GetHeight(), 80);
    // The default scale halves the screen; the slot's texture is swapped for one of the new size.
    GrabPass halving(m_State);
    // The second pass uses the same slot 0, so the earlier 120x80 texture is replaced.
    RenderTexture* half = halving.GetSizedTexture();
    EXPECT_EQ(half->GetWidth(), 240);
    EXPECT_EQ(half->GetHeight(), 160);
    EXPECT_EQ(static_cast<RenderTexture*>(s_RenderTextures[0]), half);
}

// Off-screen passes use slot 1, so the vector must have grown to at least two entries.
TEST_F(RenderTexturePassTest, OffScreenPassesUseTheirOwnSlot)
{
    OffScreenPass pass(m_State);
    pass.SetTextureSize(32);
    RenderTexture* texture = pass.GetSizedTexture();
    ASSERT_GE(s_RenderTextures.size(), 2u);
    EXPECT_EQ(static_cast<RenderTexture*>(s_RenderTextures[1]), texture);
}

// With border scale 1 on the 240-wide texture, the _BorderSize global becomes 240 / 10 = 24.
TEST_F(RenderTexturePassTest, TheBorderSizeIsATenthOfTheScaledWidth)
{
    iphone::SetVerticalOrientation(false);
    GrabPass pass(m_State);
    pass.SetBorderScale(FloatVal(1.0F));
    RenderTexture* texture = pass.GetSizedTexture();
    ASSERT_EQ(texture->GetWidth(), 240);
    pass.CalcBorderSize(texture);
    EXPECT_FLOAT_EQ(GetGlobalProperties(kShaderGlobalSheet)->GetFloat(FastPropertyName("_BorderSize")), 24.0F);
}

// Both passes need render textures to be enabled. The grab pass also needs screen-size render
// textures in the caps, which TearDown restores.
TEST_F(RenderTexturePassTest, GrabAndOffScreenPassesNeedRenderTextures)
{
    GrabPass grab(m_State);
    OffScreenPass offScreen(m_State);
    EXPECT_TRUE(grab.IsPassSupported());
    EXPECT_TRUE(offScreen.IsPassSupported());
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(grab.IsPassSupported());
    EXPECT_FALSE(offScreen.IsPassSupported());
    RenderTexture::SetEnabled(true);
    gGraphicsCaps.hasScreenSizeRenderTextures = false;
    EXPECT_FALSE(grab.IsPassSupported());
}

// Collecting channels tells the caller that the grab pass needs a render texture.
TEST_F(RenderTexturePassTest, AGrabPassAsksForARenderTexture)
{
    GrabPass grab(m_State);
    ChannelAssigns channels;
    bool requiresRenderTexture = false;
    grab.CollectChannels(channels, requiresRenderTexture);
    EXPECT_TRUE(requiresRenderTexture);
}

// Without a renderer being drawn a grab pass takes no texture and draws nothing.
TEST_F(RenderTexturePassTest, AGrabPassOutsideARendererDoesNothing)
{
    GrabPass grab(m_State);
    gl.Clear();
    // ApplyPass returns false, slot 0 gets no texture, and no non-empty clear is issued.
    EXPECT_FALSE(grab.ApplyPass());
    EXPECT_TRUE(s_RenderTextures.empty() || s_RenderTextures[0].IsNull());
    EXPECT_EQ(NonEmptyClears(), 0);
}

// A clone keeps the pass type and the grab texture name, but its texture size is 0, not the
// original's 64.
TEST_F(RenderTexturePassTest, ClonesKeepTheirKind)
{
    GrabPass grab(m_State);
    grab.SetTextureSize(64);
    std::unique_ptr<Pass> grabClone(grab.Clone());
    auto* clonedGrab = dynamic_cast<GrabPass*>(grabClone.get());
    ASSERT_NE(clonedGrab, nullptr);
    EXPECT_STREQ(clonedGrab->GetTextureName().GetName(), "_GrabTexture");
    EXPECT_EQ(clonedGrab->GetTextureSize(), 0);
    OffScreenPass offScreen(m_State);
    std::unique_ptr<Pass> offScreenClone(offScreen.Clone());
    EXPECT_NE(dynamic_cast<OffScreenPass*>(offScreenClone.get()), nullptr);
}

// On a device that makes targets the texture becomes the target and is cleared to (1, 1, 0, 0) once
// before the object is drawn into it; the clean-up goes back to the screen.
TEST_F(RenderTexturePassTest, AnOffScreenPassDrawsIntoItsClearedTexture)
{
    // The caps and device are set so that a 64x64 texture can become a real target.
    gGraphicsCaps.maxRenderTextureSize = 1024;
    UseDevice<TargetMakingDevice>();
    OffScreenPass pass(m_State);
    pass.SetTextureSize(64);
    ASSERT_TRUE(pass.IsPassSupported());
    gl.Clear();
    pass.ApplyPass();
    RenderTexture* texture = s_RenderTextures[1];
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    // Exactly one non-empty clear is issued, with colour (1, 1, 0, 0) and depth 1.
    EXPECT_EQ(NonEmptyClears(), 1);
    const std::vector<GLCall> colors = gl.CallsNamed("glClearColor");
    ASSERT_FALSE(colors.empty());
    EXPECT_EQ(colors[0].args, (std::vector<double>{1, 1, 0, 0}));
    EXPECT_EQ(gl.CallsNamed("glClearDepthf")[0].args, (std::vector<double>{1}));
    // The pass leaves its clean-up in g_CleanupFunction. Calling it returns the active target to
    // the screen.
    ASSERT_EQ(g_CleanupFunction, &OffScreenPass::PostApply);

    OffScreenPass::PostApply();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

// A texture that did not become the target is not cleared: the clear would wipe the picture drawn
// so far. The GL ES device makes no targets.
TEST_F(RenderTexturePassTest, AnOffScreenPassWithoutItsTargetClearsNothing)
{
    OffScreenPass pass(m_State);
    // A depth clear and a red clear colour are requested, yet no non-empty clear appears and the
    // screen stays active.
    pass.SetClearDepth(true);
    vec4 red;
    red.set(1, 0, 0, 1);
    pass.SetClearColor(red);
    ASSERT_TRUE(pass.IsPassSupported());
    gl.Clear();
    pass.ApplyPass();
    EXPECT_EQ(NonEmptyClears(), 0);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // The clean-up still runs after the pass even though no target was made.
    OffScreenPass::PostApply();
}
} // namespace
