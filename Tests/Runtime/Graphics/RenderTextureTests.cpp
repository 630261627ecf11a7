/*
 * Tests RenderTexture and the RenderBufferManager pool against two devices. One is the GL ES
 * GfxDevice, whose capabilities make every target creation fail. The other is TargetMakingDevice,
 * which records the sizes it was asked to create and the values passed to its destroy calls.
 * RenderTextureTest installs a device through SetGfxDevice and makes textures with
 * Object::Produce, keeping each one so TearDown can destroy it. TearDown then resets the global
 * state the tests change: the enabled flag, the current device and gGraphicsCaps.
 * RenderBufferPoolTest adds enough pool collections that later tests start with an empty pool.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/TargetMakingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Reads the device's current viewport as four ints (x, y, width, height) so it can be compared
// with a vector literal.
std::vector<int> Viewport(const GfxDevice& device)
{
    std::vector<int> viewport(4);
    device.GetViewport(viewport.data());
    return viewport;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Render textures made in a test are destroyed with it; the device stands in for the GL ES one.
class RenderTextureTest : public testing::Test
{
protected:
    RecordingGL gl;

    void SetUp() override
    {
        // Class registration must happen before Object::Produce can make a RenderTexture. InitGLES
        // gives each test the GL ES capabilities, whose maximum render-texture size is 0.
        EnsureClassesRegistered();
        gGraphicsCaps.InitGLES();
    }
    void TearDown() override
    {
        // Textures are destroyed while their device is still installed, before the device goes
        // away below.
        for (RenderTexture* texture : m_Textures)
            DestroyObject(texture);
        // Undoes tests that switch render textures off, since the flag is process-wide.
        RenderTexture::SetEnabled(true);
        // The global device pointer is cleared before the owned device is freed, so it never
        // points at a destroyed device.
        SetGfxDevice(nullptr);
        m_Device.reset();
        // Resets caps changed by a test, such as maxRenderTextureSize raised by
        // UseTargetMakingDevice.
        gGraphicsCaps.InitGLES();
    }

    template <class Device = GfxDevice>
    Device& UseDevice()
    {
        // The fixture owns the new device and installs it globally. The reference is taken before
        // the move so that the caller gets the concrete Device type.
        auto device = std::make_unique<Device>();
        Device& reference = *device;
        m_Device = std::move(device);
        SetGfxDevice(m_Device.get());
        return reference;
    }
    TargetMakingDevice& UseTargetMakingDevice()
    {
        // The cap is raised before the device is installed; with the GL ES value of 0, every size
        // would be refused.
        gGraphicsCaps.maxRenderTextureSize = 1024;
        return UseDevice<TargetMakingDevice>();
    }

    RenderTexture& Make(int width, int height, bool powerOfTwo = false)
    {
        // Made through the object system rather than with new, so the texture gets an instance ID
        // and can be found with Object::IDToPointer. Each one is recorded for destruction in
        // TearDown.
        auto* texture =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kCreateObjectDefault));
        m_Textures.push_back(texture);
        texture->SetIsPowerOfTwo(powerOfTwo);
        texture->SetWidth(width);
        texture->SetHeight(height);
        return *texture;
    }

private:
    std::unique_ptr<GfxDevice> m_Device;
    std::vector<RenderTexture*> m_Textures;
};

TEST(RenderTextureSizes, ClosestPowerOfTwoRoundsTiesUp)
{
    // Past 2^30 there is no larger power in an int: the sizes there end at 2^30 instead of looping.
    const std::pair<int, int> cases[] = {{-5, 0},          {0, 0},          {1, 1},          {3, 4},
                                         {5, 4},           {6, 8},          {200, 256},      {300, 256},
                                         {384, 512},       {(1 << 30) + 1, 1 << 30},          {INT32_MAX, 1 << 30}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ClosestPowerOfTwo(value), expected) << value;
}

TEST(RenderTextureSizes, DepthBitsMapToTheDepthFormats)
{
    // Zero or fewer bits give format 0; 1 to 16 bits give format 1; anything above 16 gives format
    // 2.
    const std::pair<int, int> cases[] = {{-8, 0}, {0, 0}, {1, 1}, {16, 1}, {17, 2}, {24, 2}, {32, 2}};
    for (const auto& [bits, format] : cases)
        EXPECT_EQ(DepthBufferFormatFromBits(bits), format) << bits;
}

TEST_F(RenderTextureTest, ANewRenderTextureHasItsDefaults)
{
    RenderTexture& texture = Make(256, 256);
    EXPECT_EQ(texture.GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(texture.GetColorFormat(), kRTFormatDefault);
    EXPECT_EQ(texture.GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(texture.GetClassName(), "RenderTexture");
}

// Name, size, depth then colour format, three flags padded to 4 bytes, then the sampler settings.
TEST_F(RenderTextureTest, TheStoredFormFollowsTheFieldOrder)
{
    RenderTexture& texture = Make(320, 240, false);
    texture.SetName("rt");
    texture.SetColorFormat(1);
    texture.SetDepthFormat(kDepthFormat16);
    texture.SetIsCubemap(true);
    const std::vector<uint8_t> expected = Hex({2, 0, 0, 0, 'r', 't', 0, 0,     // m_Name, aligned
                                               0x40, 1, 0, 0, 0xf0, 0, 0, 0,   // 320, 240
                                               1, 0, 0, 0, 1, 0, 0, 0,         // depth 16-bit, depth colour format
                                               0, 1, 0, 0,                     // power of two, cube map, mip map
                                               1, 0, 0, 0, 1, 0, 0, 0,         // filter, anisotropy
                                               0, 0, 0, 0, 1, 0, 0, 0});       // mip bias 0.0, clamp
    // In the expected bytes, 320 = 0x140 is written little-endian as 0x40, 1. The two-character
    // name is padded from 6 to 8 bytes.
    EXPECT_EQ(WriteStream(texture), expected);

    RenderTexture& copy = Make(1, 1, false);
    // Reading must consume exactly every written byte, and it overwrites the 1 × 1 copy's fields.
    EXPECT_EQ(ReadStream<false>(expected, copy), static_cast<int>(expected.size()));
    EXPECT_EQ(copy.GetWidth(), 320);
    EXPECT_EQ(copy.GetHeight(), 240);
    EXPECT_EQ(copy.GetColorFormat(), 1);
    EXPECT_EQ(copy.GetDepthFormat(), kDepthFormat16);
    EXPECT_TRUE(copy.GetIsCubemap());
}

TEST_F(RenderTextureTest, LoadingWithThePowerOfTwoFlagRoundsTheSize)
{
    UseDevice();
    RenderTexture& texture = Make(300, 200, true);
    // With the power-of-two flag set, loading rounds each side to the closest power: 300 is nearer
    // 256 (44) than 512 (212), and 200 is nearer 256 (56) than 128 (72).
    texture.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(texture.GetWidth(), 256);
    EXPECT_EQ(texture.GetHeight(), 256);
}

TEST_F(RenderTextureTest, LoadingFixesSizesFormatsAndWrapMode)
{
    UseDevice();
    // Sizes below 1 become 1, and a texture without the power-of-two flag cannot keep a repeating
    // wrap mode.
    RenderTexture& tiny = Make(0, -5);
    tiny.SetWrapMode(kTexWrapRepeat);
    tiny.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(tiny.GetWidth(), 1);
    EXPECT_EQ(tiny.GetHeight(), 1);
    EXPECT_EQ(tiny.GetSettings().m_WrapMode, kTexWrapClamp);

    RenderTexture& cube = Make(64, 32, true);
    cube.SetIsCubemap(true);
    cube.SetWrapMode(kTexWrapRepeat);
    cube.AwakeFromLoad(kDidLoadFromDisk);
    // A cube map's height is made equal to its width, and a power-of-two cube map keeps Repeat.
    EXPECT_EQ(cube.GetHeight(), 64);
    EXPECT_EQ(cube.GetSettings().m_WrapMode, kTexWrapRepeat);

    RenderTexture& depth = Make(64, 64, true);
    depth.SetColorFormat(kRTFormatDepth);
    depth.SetWrapMode(kTexWrapRepeat);
    depth.AwakeFromLoad(kDidLoadFromDisk);
    // A depth colour format forces Clamp and turns mipmaps off, even on a power-of-two texture.
    EXPECT_EQ(depth.GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_FALSE(depth.HasMipMap());
}

TEST_F(RenderTextureTest, RectangleAndPowerOfTwoTexturesScaleTheirCoordinatesDifferently)
{
    UseDevice();
    RenderTexture& rectangle = Make(100, 50);
    EXPECT_EQ(rectangle.GetDimension(), kTexDimRect);
    // A rectangle texture is addressed in pixels: the UV scale is its size and a texel is 1 unit.
    // A power-of-two texture uses 0–1 coordinates, so a texel there is 1/size.
    EXPECT_FLOAT_EQ(rectangle.GetUVScaleX(), 100.0F);
    EXPECT_FLOAT_EQ(rectangle.GetUVScaleY(), 50.0F);
    EXPECT_FLOAT_EQ(rectangle.GetTexelSizeX(), 1.0F);
    EXPECT_FLOAT_EQ(rectangle.GetTexelSizeY(), 1.0F);

    RenderTexture& square = Make(128, 64, true);
    EXPECT_EQ(square.GetDimension(), kTexDim2D);
    EXPECT_FLOAT_EQ(square.GetUVScaleX(), 1.0F);
    EXPECT_FLOAT_EQ(square.GetTexelSizeX(), 1.0F / 128.0F);
    EXPECT_FLOAT_EQ(square.GetTexelSizeY(), 1.0F / 64.0F);

    square.SetIsCubemap(true);
    EXPECT_EQ(square.GetDimension(), kTexDimCUBE);
}

TEST_F(RenderTextureTest, MipMapsAreRefusedByThisDevice)
{
    // No device is installed here; with the GL ES caps, asking for mipmaps leaves HasMipMap false.
    RenderTexture& texture = Make(64, 64, true);
    texture.SetMipMap(true);
    EXPECT_FALSE(texture.HasMipMap());
}

// The GL ES device's maximum render-texture size is 0: every creation fails, and always ends.
TEST_F(RenderTextureTest, CreateFailsOnThisDeviceWithTheReason)
{
    UseDevice();
    struct Case
    {
        int width;
        int height;
        bool powerOfTwo;
        bool cubemap;
        const char* message;
    };
    // The order of cases shows the order of the checks. The power-of-two flag comes first, then a
    // size above zero, then the cube-map shape, and finally the maximum size, which is the only
    // failure left for otherwise valid requests.
    const Case cases[] = {
        {300, 200, true, false, "RenderTexture.Create failed: width or height is not a power of two"},
        {0, 64, false, false, "RenderTexture.Create failed: width & height must be larger than 0"},
        {64, 64, false, true, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {64, 32, true, true, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {64, 64, false, false, "RenderTexture.Create failed: width and height must be smaller than max Render Texture Size"},
        {256, 256, true, false, "RenderTexture.Create failed: width and height must be smaller than max Render Texture Size"},
        {64, 64, true, true, "RenderTexture.Create failed: width and height must be smaller than max Render Texture Size"},
    };
    for (const Case& c : cases)
    {
        RenderTexture& texture = Make(c.width, c.height, c.powerOfTwo);
        texture.SetIsCubemap(c.cubemap);
        bool created = true;
        const std::string output = CaptureStdout([&] { created = texture.Create(); });
        EXPECT_FALSE(created);
        // The logged line carries a "(Filename: ...)" suffix naming the source file, so the check
        // matches the message together with that suffix.
        EXPECT_TRUE(Contains(output, std::string(c.message) + " (Filename: Runtime/Graphics/RenderTexture")) << output;
        EXPECT_FALSE(texture.IsCreated());
    }
}

TEST_F(RenderTextureTest, WithinTheMaximumTheGLESDeviceStillMakesNoTarget)
{
    UseDevice();
    // Even once the size check passes, the GL ES device refuses to make a target, and the log
    // carries the bare failure message.
    gGraphicsCaps.maxRenderTextureSize = 1024;
    RenderTexture& texture = Make(64, 64, true);
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(texture.Create()); });
    EXPECT_TRUE(Contains(output, "RenderTexture.Create failed (Filename: Runtime/Graphics/RenderTexture")) << output;
}

TEST_F(RenderTextureTest, WithoutRenderTexturesCreateFailsSilently)
{
    UseDevice();
    // With render textures switched off, Create returns false without logging anything; TearDown
    // switches them back on.
    RenderTexture::SetEnabled(false);
    RenderTexture& texture = Make(64, 64, true);
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(texture.Create()); });
    EXPECT_EQ(output, "");
    EXPECT_FALSE(RenderTexture::IsEnabled());
}

TEST_F(RenderTextureTest, SettingActiveOnThisDeviceStaysOnTheScreen)
{
    GfxDevice& device = UseDevice();
    device.SetViewport(1, 2, 3, 4);
    RenderTexture& texture = Make(64, 64, true);
    // Making the texture active tries to create it, which fails here. The active texture stays
    // null, the face stays -1, and the viewport set above is untouched.
    CaptureStdout([&] { RenderTexture::SetActive(&texture, -1); });
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(RenderTexture::GetActiveFace(), -1);
    EXPECT_EQ(Viewport(device), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RenderTextureTest, ATargetMakingDeviceCreatesAndShrinksPowerOfTwoTargets)
{
    TargetMakingDevice& device = UseTargetMakingDevice();
    RenderTexture& texture = Make(4096, 512, true);
    EXPECT_TRUE(texture.Create());
    // Oversized power-of-two targets are halved on both axes until they fit: 4096 → 2048 → 1024
    // takes two halvings, and 512 → 256 → 128 takes the same two. The texture's stored size is
    // updated to match.
    EXPECT_EQ(device.created.back(), (TargetMakingDevice::Size{1024, 128}));
    EXPECT_EQ(texture.GetWidth(), 1024);
    EXPECT_EQ(texture.GetHeight(), 128);

    // Halving stops at 4.
    RenderTexture& thin = Make(4, 4096, true);
    EXPECT_TRUE(thin.Create());
    // 4096 needs two halvings to reach 1024. The width does not go below 4, so the result is 4 ×
    // 1024.
    EXPECT_EQ(device.created.back(), (TargetMakingDevice::Size{4, 1024}));

    RenderTexture& rectangle = Make(1500, 20);
    // A texture without the power-of-two flag is not shrunk: a width of 1500 over the 1024 maximum
    // fails.
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(rectangle.Create()); });
    EXPECT_TRUE(Contains(output, "width and height must be smaller than max Render Texture Size")) << output;
}

TEST_F(RenderTextureTest, ACreatedTextureRefusesChangesToItsDescription)
{
    UseTargetMakingDevice();
    RenderTexture& texture = Make(64, 32, true);
    ASSERT_TRUE(texture.Create());
    struct Refusal
    {
        void (*change)(RenderTexture&);
        const char* message;
    };
    const Refusal refusals[] = {
        {[](RenderTexture& t) { t.SetWidth(128); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetHeight(128); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(3); }, "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(0); }, "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetIsCubemap(true); },
         "Setting cubemap mode of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetMipMap(true); }, "Setting mipmap mode of render texture that is loaded not supported!"},
    };
    // Each refused setter only logs; the checks after the loop confirm that none of them changed
    // the texture.
    for (const Refusal& refusal : refusals)
    {
        const std::string output = CaptureStdout([&] { refusal.change(texture); });
        EXPECT_TRUE(Contains(output, std::string(refusal.message) + " (Filename: Runtime/Graphics/RenderTexture"))
            << output;
    }
    EXPECT_EQ(texture.GetWidth(), 64);
    EXPECT_EQ(texture.GetHeight(), 32);
    EXPECT_EQ(texture.GetColorFormat(), kRTFormatDefault);
    EXPECT_EQ(texture.GetDepthFormat(), kDepthFormat24);
    EXPECT_FALSE(texture.GetIsCubemap());
}

TEST_F(RenderTextureTest, ChangingThePowerOfTwoFlagRecreatesTheTarget)
{
    TargetMakingDevice& device = UseTargetMakingDevice();
    RenderTexture& texture = Make(64, 64, false);
    ASSERT_TRUE(texture.Create());
    // Changing the flag on a created texture destroys the old target (one destroy call recorded)
    // and creates a new one. The texture stays created and becomes 2D instead of a rectangle.
    texture.SetIsPowerOfTwo(true);
    EXPECT_EQ(device.created.size(), 2u);
    EXPECT_EQ(device.destroyedValues, (std::vector<int>{7}));
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(texture.GetDimension(), kTexDim2D);
}

TEST_F(RenderTextureTest, SettingATextureActiveMakesItTheTargetWithItsViewport)
{
    TargetMakingDevice& device = UseTargetMakingDevice();
    RenderTexture& texture = Make(128, 64, true);
    // Setting a texture active creates it on demand and sets the viewport to its full size.
    RenderTexture::SetActive(&texture, -1);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), &texture);
    EXPECT_EQ(Viewport(device), (std::vector<int>{0, 0, 128, 64}));
    // Targets are upright on this device: the projection is not flipped.
    EXPECT_FALSE(device.GetInvertProjectionMatrix());

    // The same target again leaves the viewport alone.
    device.SetViewport(5, 5, 5, 5);
    // Setting the already active target again does not reset the viewport.
    RenderTexture::SetActive(&texture, -1);
    EXPECT_EQ(Viewport(device), (std::vector<int>{5, 5, 5, 5}));

    RenderTexture::SetActive(nullptr, -1);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // Setting null returns rendering to the screen: the device's active target is no longer valid.
    EXPECT_FALSE(device.active.IsValid());
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureReportsItAndClearsTheActiveTexture)
{
    TargetMakingDevice& device = UseTargetMakingDevice();
    RenderTexture& texture = Make(64, 64, true);
    RenderTexture::SetActive(&texture, -1);
    ASSERT_EQ(RenderTexture::GetActive(), &texture);
    // Releasing the active texture logs a warning, clears the active texture and destroys its
    // target.
    const std::string output = CaptureStdout([&] { texture.Release(); });
    EXPECT_TRUE(Contains(output, "Releasing render texture that is set to be RenderTexture.active!")) << output;
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(device.destroyedValues, (std::vector<int>{7}));
}

TEST_F(RenderTextureTest, ReleaseAllThroughTheServiceSlotReleasesEveryTarget)
{
    TargetMakingDevice& device = UseTargetMakingDevice();
    RenderTexture& first = Make(64, 64, true);
    RenderTexture& second = Make(32, 32, true);
    RenderTexture::SetActive(&first, -1);
    second.Create();
    // The engine-services slot releases every created texture, the active one included, without
    // the warning that Release gives for an active texture.
    const std::string output = CaptureStdout([] { GetEngineServices().renderTextures->ReleaseAllRenderTextures(); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(first.IsCreated());
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(device.destroyedValues.size(), 2u);
}

TEST_F(RenderTextureTest, SwitchingRenderTexturesOffReleasesThem)
{
    UseTargetMakingDevice();
    RenderTexture& texture = Make(64, 64, true);
    RenderTexture::SetActive(&texture, -1);
    // Switching off releases created textures and clears the active one. After that, SetActive no
    // longer creates anything.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    RenderTexture::SetActive(&texture, -1);
    EXPECT_FALSE(texture.IsCreated());
}

// The pool is process-wide; each test asks for a description of its own.
class RenderBufferPoolTest : public RenderTextureTest
{
protected:
    // A released texture waits in the pool for five frames; the pool is emptied so that a later test
    // (or this one run again) is handed none of these.
    void TearDown() override
    {
        // Six collections match the pool test below, where a released texture survives five
        // collections and is freed on the sixth.
        for (int frame = 0; frame < 6; ++frame)
            RenderBufferManager::GarbageCollect();
        RenderTextureTest::TearDown();
    }
};

TEST_F(RenderBufferPoolTest, ANewPoolTextureTakesTheRequestAndANumberedName)
{
    UseDevice();
    RenderTexture* texture = RenderBufferManager::GetTempBuffer(48, 24, kDepthFormat16, 5, false, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 48);
    EXPECT_EQ(texture->GetHeight(), 24);
    EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(texture->GetColorFormat(), 5);
    // The test expects hide flags 4 on every pool texture.
    EXPECT_EQ(texture->GetHideFlags(), 4);
    // Pool textures are named "TempBuffer " followed by a counter. substr(11) skips that
    // 11-character prefix, and the next texture's number is one higher.
    EXPECT_EQ(texture->GetName().rfind("TempBuffer ", 0), 0u);

    RenderTexture* next = RenderBufferManager::GetTempBuffer(48, 24, kDepthFormat16, 5, false, false);
    EXPECT_NE(next, texture);
    EXPECT_EQ(std::stoi(next->GetName().substr(11)), std::stoi(texture->GetName().substr(11)) + 1);
    RenderBufferManager::ReleaseTempBuffer(texture);
    RenderBufferManager::ReleaseTempBuffer(next);
}

TEST_F(RenderBufferPoolTest, AReleasedTextureComesBackForFiveCollectionsAndIsGoneAfterTheSixth)
{
    UseDevice();
    RenderTexture* texture = RenderBufferManager::GetTempBuffer(40, 20, kDepthFormat24, 0, false, false);
    const int32_t instanceID = texture->GetInstanceID();
    RenderBufferManager::ReleaseTempBuffer(texture);
    // The service slot and RenderBufferManager::GarbageCollect both age the same pool; after five
    // collections the released texture is handed back again.
    for (int i = 0; i < 5; ++i)
        GetEngineServices().renderTextures->GarbageCollectRenderBuffers();
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(40, 20, kDepthFormat24, 0, false, false), texture);

    RenderBufferManager::ReleaseTempBuffer(texture);
    for (int i = 0; i < 6; ++i)
        RenderBufferManager::GarbageCollect();
    // After the sixth collection the object is destroyed and its instance ID no longer resolves,
    // so the next request makes a new texture.
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    RenderTexture* fresh = RenderBufferManager::GetTempBuffer(40, 20, kDepthFormat24, 0, false, false);
    EXPECT_NE(fresh->GetInstanceID(), instanceID);
    RenderBufferManager::ReleaseTempBuffer(fresh);
}

TEST_F(RenderBufferPoolTest, OnlyAnEqualDescriptionIsReused)
{
    UseDevice();
    RenderTexture* texture = RenderBufferManager::GetTempBuffer(36, 36, kDepthFormat24, 0, false, true);
    RenderBufferManager::ReleaseTempBuffer(texture);
    // Each request differs from the released one in a single argument (depth, colour format, last
    // flag or height), so none of them takes it.
    std::vector<RenderTexture*> others = {
        RenderBufferManager::GetTempBuffer(36, 36, kDepthFormat16, 0, false, true),
        RenderBufferManager::GetTempBuffer(36, 36, kDepthFormat24, 1, false, true),
        RenderBufferManager::GetTempBuffer(36, 36, kDepthFormat24, 0, false, false),
        RenderBufferManager::GetTempBuffer(36, 18, kDepthFormat24, 0, false, true),
    };
    for (RenderTexture* other : others)
    {
        EXPECT_NE(other, texture);
        RenderBufferManager::ReleaseTempBuffer(other);
    }
    // The original description gets the original texture back, even though the four others are
    // also waiting in the pool.
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(36, 36, kDepthFormat24, 0, false, true), texture);
    RenderBufferManager::ReleaseTempBuffer(texture);
}

TEST_F(RenderBufferPoolTest, ReleasingATextureThatIsNotFromThePoolIsRefused)
{
    UseDevice();
    RenderTexture& texture = Make(64, 64);
    const std::string output = CaptureStdout([&] { RenderBufferManager::ReleaseTempBuffer(&texture); });
    EXPECT_TRUE(Contains(output, "Attempting to release RenderTexture that were not gotten as a temp buffer "
                                 "(Filename: Runtime/Graphics/RenderBufferManager"))
        << output;
    // Seven collections, more than the six that free a pool texture, still leave a texture that
    // never came from the pool alive.
    for (int i = 0; i < 7; ++i)
        RenderBufferManager::GarbageCollect();
    EXPECT_EQ(Object::IDToPointer(texture.GetInstanceID()), &texture);
    // Releasing null is ignored and logs nothing.
    EXPECT_EQ(CaptureStdout([] { RenderBufferManager::ReleaseTempBuffer(nullptr); }), "");
}

TEST_F(RenderBufferPoolTest, ImpossibleRequestsGiveNull)
{
    UseDevice();
    // With the fifth argument true, a non-square request and a square one whose side is not a
    // power of two both give null.
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(64, 32, kDepthFormat24, 0, true, true), nullptr);
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(48, 48, kDepthFormat24, 0, true, true), nullptr);
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(-1, -1, kDepthFormat24, 0, true, true), nullptr);
    // A size from the camera needs a current camera.
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(-2, -2, kDepthFormat24, 0, false, false), nullptr);
    // A size of zero gives null as well.
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(64, 0, kDepthFormat24, 0, false, false), nullptr);
}
} // namespace
