/*
 * Drives the GLES texture functions directly through the upload fixture. The tests cover how each
 * format is converted, decoded or passed through before glTexImage2D or glCompressedTexImage2D,
 * and how skipped mip levels and the size limit shape an upload. They also cover which sampler
 * parameters SetTextureParams and TextureSettings::Apply send, and what deleting a texture does to
 * its unit. Tests read the recorded uploads for data and formats, the recorded calls for order and
 * pointers, and captured output for reported errors.
 */
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TexturesGLES.h"
#include "Tests/Runtime/Graphics/TextureUploadTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cstring>
#include <numeric>

namespace
{
constexpr int kGLBGRA = 0x80E1;
constexpr int kGLCompressedRGBPVRTC4 = 0x8C00;
constexpr int kGLCompressedRGBAPVRTC2 = 0x8C03;
constexpr unsigned kTexture = 42;
constexpr int kGLTextureMaxAnisotropy = 0x84FE;

// Sizes the buffer with CalculateMipMapOffset for the requested levels and fills it with 0, 1, 2
// and so on, wrapping at 256 because the bytes are uint8_t. Tests compare uploaded bytes with the
// chain at the expected offset rather than with fixed values.
std::vector<uint8_t> MipChain(int width, int height, TextureFormat format, int levels)
{
    std::vector<uint8_t> data(static_cast<size_t>(CalculateMipMapOffset(width, height, format, levels)));
    std::iota(data.begin(), data.end(), uint8_t{0});
    return data;
}

using TexturesGLES = TextureUploadTest;

TEST_F(TexturesGLES, ARGB4444WidensIntoBGRAWithEachValueInTheHighHalf)
{
    const uint8_t pixel[2] = {0x4c, 0xf8}; // A 15, R 8, G 4, B 12
    UploadTexture2D(*device, kTexture, kTexDim2D, pixel, 1, 1, kTexFormatARGB4444, 1, false, 0);
    ASSERT_EQ(uploads.size(), 1u);
    // Each 4-bit value moves to a high nibble in B, G, R, A order: B 12 gives 0xc0, G 4 gives
    // 0x40, R 8 gives 0x80 and A 15 gives 0xf0.
    EXPECT_EQ(uploads[0].pixels, (std::vector<uint8_t>{0xc0, 0x40, 0x80, 0xf0}));
    EXPECT_EQ(uploads[0].internalFormat, kGLBGRA);
    EXPECT_EQ(uploads[0].format, kGLBGRA);
    EXPECT_EQ(uploads[0].type, GL_UNSIGNED_BYTE);
}

TEST_F(TexturesGLES, ARGB32IsReorderedToBGRAWithTheBGRAInternalFormat)
{
    const uint8_t pixel[4] = {1, 2, 3, 4}; // A, R, G, B
    UploadTexture2D(*device, kTexture, kTexDim2D, pixel, 1, 1, kTexFormatARGB32, 1, false, 0);
    ASSERT_EQ(uploads.size(), 1u);
    // The A, R, G, B bytes 1, 2, 3, 4 come out in B, G, R, A order as 4, 3, 2, 1.
    EXPECT_EQ(uploads[0].pixels, (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(uploads[0].internalFormat, kGLBGRA);
}

TEST_F(TexturesGLES, DirectFormatsGoUpFromTheTexturesOwnMemory)
{
    const std::vector<uint8_t> pixels(4 * 4 * 2, 9);
    UploadTexture2D(*device, kTexture, kTexDim2D, pixels.data(), 4, 4, kTexFormatRGB565, 1, false, 0);
    const std::vector<GLCall> calls = gl.CallsNamed("glTexImage2D");
    ASSERT_EQ(calls.size(), 1u);
    // RGB565 needs no conversion, so GL receives the caller's buffer pointer itself.
    EXPECT_EQ(calls[0].pointer, pixels.data());
    EXPECT_EQ(uploads[0].internalFormat, GL_RGB);
    EXPECT_EQ(uploads[0].type, GL_UNSIGNED_SHORT_5_6_5);
    EXPECT_EQ(gl.CallsNamed("glPixelStorei"), (std::vector<GLCall>{Call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1})}));
}

TEST_F(TexturesGLES, TexturesAboveTheMaximumSizeAreRefused)
{
    std::vector<uint8_t> big(1024 * 1024, 1);
    // A 1024 x 1024 upload is accepted, while the 1025-wide one below is refused.
    UploadTexture2D(*device, kTexture, kTexDim2D, big.data(), 1024, 1024, kTexFormatAlpha8, 1, false, 0);
    EXPECT_EQ(uploads.size(), 1u);
    uploads.clear();
    const std::string output = CaptureStdout(
        [&] { UploadTexture2D(*device, kTexture, kTexDim2D, big.data(), 1025, 16, kTexFormatAlpha8, 1, false, 3); });
    EXPECT_NE(output.find("Texture is too big!"), std::string::npos);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(TexturesGLES, SkippedLevelsMoveTheChainUp)
{
    const std::vector<uint8_t> chain = MipChain(1024, 1024, kTexFormatAlpha8, 11);
    UploadTexture2D(*device, kTexture, kTexDim2D, chain.data(), 1024, 1024, kTexFormatAlpha8, 11, false, 2);
    // Skipping 2 of 11 levels leaves 9; the top kept level is 256 x 256 and is renumbered as level
    // 0.
    ASSERT_EQ(uploads.size(), 9u);
    EXPECT_EQ(uploads[0].level, 0);
    EXPECT_EQ(uploads[0].width, 256);
    // The first kept level starts after the one-byte 1024 x 1024 and 512 x 512 levels.
    const size_t offset = 1024 * 1024 + 512 * 512;
    EXPECT_EQ(uploads[0].pixels[0], chain[offset]);
    EXPECT_EQ(uploads[8].level, 8);
    EXPECT_EQ(uploads[8].width, 1);
    EXPECT_EQ(uploads[8].pixels[0], chain.back());

    uploads.clear();
    const std::vector<uint8_t> small = MipChain(4, 4, kTexFormatAlpha8, 3);
    // Asking to skip 7 of 3 levels still uploads one level: the last, 1 x 1 level, as level 0.
    UploadTexture2D(*device, kTexture, kTexDim2D, small.data(), 4, 4, kTexFormatAlpha8, 3, false, 7);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].level, 0);
    EXPECT_EQ(uploads[0].width, 1);
    EXPECT_EQ(uploads[0].pixels[0], small.back());
}

// A DXT5 block: alpha references 255 and 0 with codes 0 (255) and 1 (0) alternating, colours
// white (index 0) and black (index 1) alternating by row.
std::vector<uint8_t> DXT5Block()
{
    return {255, 0, 0x08, 0x82, 0x20, 0x08, 0x82, 0x20, 0xff, 0xff, 0x00, 0x00, 0x00, 0x55, 0x00, 0x55};
}

TEST_F(TexturesGLES, DXTLevelsAreDecodedToRGBAWithOneLinePerLevel)
{
    // Three copies of the 16-byte block serve as the 4 x 4, 2 x 2 and 1 x 1 levels, since a DXT
    // level smaller than a block still takes a whole block.
    std::vector<uint8_t> data = DXT5Block();
    const std::vector<uint8_t> second = DXT5Block();
    data.insert(data.end(), second.begin(), second.end());
    data.insert(data.end(), second.begin(), second.end());
    const std::string output = CaptureStdout(
        [&] { UploadTexture2D(*device, kTexture, kTexDim2D, data.data(), 4, 4, kTexFormatDXT5, 3, false, 0); });
    EXPECT_EQ(output, "decompressing DXT\ndecompressing DXT\ndecompressing DXT\n");
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].internalFormat, GL_RGBA);
    // Decoded DXT goes up as plain RGBA, not as compressed data.
    EXPECT_EQ(uploads[0].format, GL_RGBA);
    // Row 0 white, row 1 black; alpha 255 and 0 alternating along the pixels (code bits 0, 1, 0, 1, ...).
    EXPECT_EQ(std::vector<uint8_t>(uploads[0].pixels.begin(), uploads[0].pixels.begin() + 8),
              (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 0}));
    // The 2x2 level is the block's top-left corner, its second row from the block's second row.
    EXPECT_EQ(uploads[1].width, 2);
    EXPECT_EQ(uploads[1].pixels, (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0}));
    // The 1 x 1 level keeps only the block's first pixel: white with alpha 255.
    EXPECT_EQ(uploads[2].pixels, (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(TexturesGLES, PVRTCGoesUpCompressedWhenTheExtensionExists)
{
    // GetString hands back this string, so the test decides which extensions the device sees.
    extensions = "GL_OES_texture_npot GL_IMG_texture_compression_pvrtc GL_EXT_texture_format_BGRA8888";
    const std::vector<uint8_t> four(32, 0x11);
    UploadTexture2D(*device, kTexture, kTexDim2D, four.data(), 4, 4, kTexFormatPVRTC_RGB4, 1, false, 0);
    const std::vector<uint8_t> two(32, 0x22);
    UploadTexture2D(*device, kTexture, kTexDim2D, two.data(), 8, 8, kTexFormatPVRTC_RGBA2, 1, false, 0);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_TRUE(uploads[0].compressed);
    EXPECT_EQ(uploads[0].internalFormat, kGLCompressedRGBPVRTC4);
    EXPECT_EQ(uploads[0].byteSize, 32);
    EXPECT_EQ(uploads[1].internalFormat, kGLCompressedRGBAPVRTC2);
    // The 8 x 8 two-bit texture also takes 32 bytes, although 8 x 8 at 2 bits per pixel would be
    // 16.
    EXPECT_EQ(uploads[1].byteSize, 32);
}

TEST_F(TexturesGLES, PVRTCIsDecodedToRGBAWithoutTheExtension)
{
    // An extension whose name only begins with the PVRTC name does not count, so the blocks are
    // decoded instead.
    extensions = "GL_IMG_texture_compression_pvrtc_not_quite";
    // Every block: opaque colour A pure red, B pure blue, all modulation values 0: red everywhere.
    std::vector<uint8_t> blocks;
    // Four blocks of 8 bytes cover the 8 x 8 image, one block per 4 x 4 pixels at 4 bits per
    // pixel.
    for (int i = 0; i < 4; ++i)
        blocks.insert(blocks.end(), {0, 0, 0, 0, 0x00, 0xfc, 0x1f, 0x80});
    UploadTexture2D(*device, kTexture, kTexDim2D, blocks.data(), 8, 8, kTexFormatPVRTC_RGB4, 1, false, 0);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_FALSE(uploads[0].compressed);
    EXPECT_EQ(uploads[0].internalFormat, GL_RGBA);
    // The decoded level is 8 x 8 pixels of 4 bytes each, which is 256 bytes.
    ASSERT_EQ(uploads[0].pixels.size(), 8u * 8 * 4);
    for (size_t i = 0; i < uploads[0].pixels.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(uploads[0].pixels.begin() + i, uploads[0].pixels.begin() + i + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(TexturesGLES, FormatsWithoutAGLFormStopTheUpload)
{
    const std::vector<uint8_t> pixels(4 * 4 * 16, 0);
    // Float, 24-bit and 16-bit alpha formats have no GLES form here; each one is reported and none
    // reaches GL.
    for (TextureFormat format : {kTexFormatRGBAFloat, kTexFormat24Bit, kTexFormatAlpha16})
    {
        const std::string output = CaptureStdout(
            [&] { UploadTexture2D(*device, kTexture, kTexDim2D, pixels.data(), 4, 4, format, 3, false, 0); });
        EXPECT_NE(output.find("Format not supported!"), std::string::npos) << format;
    }
    EXPECT_TRUE(uploads.empty());
}

TEST_F(TexturesGLES, OnlyTwoDimensionalTexturesUpload)
{
    const uint8_t pixel[4] = {};
    std::string output = CaptureStdout(
        [&] { UploadTexture2D(*device, kTexture, kTexDimCUBE, pixel, 1, 1, kTexFormatRGBA32, 1, false, 0); });
    EXPECT_NE(output.find("Incorrect texture dimension!"), std::string::npos);
    output = CaptureStdout([&] { UploadTextureCube(*device, kTexture, pixel, 4, 1, kTexFormatRGBA32, 1, false, 0); });
    EXPECT_NE(output.find("Cube textures are not supported by OpenGLES!"), std::string::npos);
    output = CaptureStdout([&] { UploadTexture3D(*device, kTexture, pixel, 1, 1, 1, kTexFormatRGBA32, 1, false, 0); });
    EXPECT_NE(output.find("3D textures are not supported by OpenGLES!"), std::string::npos);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(TexturesGLES, PVRTCByteSizesHaveMinimumBlocks)
{
    int internalFormat = 0;
    int byteSize = 0;
    // A 4 x 4 texture at 4 bits per pixel would be 8 bytes, yet it comes to 32. A 64 x 32 texture
    // at 2 bits is 4096 bits, which is 512 bytes and above that floor.
    GetCompressedTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, &internalFormat, &byteSize);
    EXPECT_EQ(byteSize, 32);
    GetCompressedTextureFormat(kTexFormatPVRTC_RGB2, 8, 8, &internalFormat, &byteSize);
    EXPECT_EQ(byteSize, 32);
    GetCompressedTextureFormat(kTexFormatPVRTC_RGB2, 64, 32, &internalFormat, &byteSize);
    EXPECT_EQ(byteSize, 512);
}

std::vector<GLCall> ParameterCalls(const RecordingGL& gl)
{
    return gl.CallsNamed("glTexParameteri");
}

TEST_F(TexturesGLES, TrilinearWithoutMipMapsIsBilinear)
{
    // Trilinear asks for mip filtering, but without mip maps the minifying filter becomes
    // GL_LINEAR. The parameters always come in this order: anisotropy, wrap S, wrap T, magnify,
    // minify.
    SetTextureParams(*device, kTexture, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 1, false);
    EXPECT_EQ(ParameterCalls(gl), (std::vector<GLCall>{
                                      Call("glTexParameteri", {GL_TEXTURE_2D, kGLTextureMaxAnisotropy, 1}),
                                      Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}),
                                      Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}),
                                      Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}),
                                      Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}),
                                  }));
    gl.Clear();
    // With mip maps, nearest filtering also picks the nearest level, and clamp becomes
    // GL_CLAMP_TO_EDGE.
    SetTextureParams(*device, kTexture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, true);
    EXPECT_EQ(ParameterCalls(gl).back(),
              Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST}));
    EXPECT_EQ(ParameterCalls(gl)[1], Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
}

TEST_F(TexturesGLES, UnsupportedWrapModesClampToEdge)
{
    const std::string output = CaptureStdout(
        [&] { SetTextureParams(*device, kTexture, kTexDim2D, kTexFilterBilinear, static_cast<TextureWrapMode>(4), 1, true); });
    EXPECT_NE(output.find("Wrap mode not supported by OpenGLES!"), std::string::npos);
    EXPECT_EQ(ParameterCalls(gl)[1], Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
    EXPECT_EQ(ParameterCalls(gl).back(),
              Call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST}));
}

// Deleting the unit's texture drops the unit's state, so applying the stage that was applied last
// on it sets its texture matrix and tex-gen again.
TEST_F(TexturesGLES, DeletingATextureForgetsItOnItsUnit)
{
    const uint8_t pixel[4] = {};
    UploadTexture2D(*device, kTexture, kTexDim2D, pixel, 1, 1, kTexFormatRGBA32, 1, false, 0);
    EXPECT_TRUE(IsTextureCreated(*device, kTexture));
    Brisol::TexEnv stage;
    stage.SetTextureInfo(static_cast<int>(kTexture), static_cast<int>(kTexture), kTexDim2D);
    stage.SetTextureScale(2, 3);
    stage.SetTexGen(kTexGenSphereMap);
    const TextureUnitStateGLES& unit = device->GetTextureUnitState(0);
    const auto expectStageOnUnit = [&](const char* when) {
        EXPECT_EQ(unit.matrix[0], 2.0F) << when;
        EXPECT_EQ(unit.matrix[5], 3.0F) << when;
        EXPECT_EQ(unit.texGen, kTexGenSphereMap) << when;
    };
    stage.ApplyTexEnv(0, -1);
    expectStageOnUnit("first apply");

    DeleteTexture(*device, kTexture);
    EXPECT_FALSE(IsTextureCreated(*device, kTexture));
    EXPECT_NE(unit.texGen, kTexGenSphereMap) << "the unit's state went with the texture";
    gl.Clear();
    stage.ApplyTexEnv(0, -1);
    expectStageOnUnit("applied again after the delete");
    // The unit no longer claims the name, so binding it again reaches GL.
    EXPECT_EQ(gl.CallsNamed("glBindTexture").size(), 1u);
}

// Anisotropy as the device receives it; the device's maximum is raised for the test so that the
// level chosen before the device clamps it shows.
class TextureSettingsApply : public TexturesGLES
{
protected:
    void SetUp() override
    {
        TexturesGLES::SetUp();
        gGraphicsCaps.maxAnisoLevel = 16;
        const uint8_t pixel[4] = {};
        // The upload makes kTexture count as created; Apply sends nothing for a name that never
        // had one.
        UploadTexture2D(*device, kTexture, kTexDim2D, pixel, 1, 1, kTexFormatRGBA32, 1, false, 0);
        gl.Clear();
    }
    void TearDown() override
    {
        // The aniso limits are global and outlive the fixture, so they go back to 1 and 16 for the
        // tests that follow.
        TextureSettings::SetAnisoLimits(1, 16);
        TexturesGLES::TearDown();
    }

    double AppliedAniso(const TextureSettings& settings)
    {
        gl.Clear();
        settings.Apply(kTexture, kTexDim2D, false, false);
        const std::vector<GLCall> calls = ParameterCalls(gl);
        // The first parameter call is the anisotropy one, given the fixed order shown in the
        // filtering test; -1 means Apply sent nothing.
        return calls.empty() ? -1 : calls.front().args[2];
    }
};

TEST_F(TextureSettingsApply, PointFilteringAndTheLimitsDecideTheAnisotropy)
{
    TextureSettings settings;
    settings.m_Aniso = 2;
    // A level of 2 passes through. A minimum limit of 9 then lifts it to 9, and point filtering
    // forces 1 whatever the limits. Once the device's own maximum of 1 is restored, the bilinear 9
    // is clamped to 1.
    EXPECT_EQ(AppliedAniso(settings), 2);
    TextureSettings::SetAnisoLimits(9, 16);
    EXPECT_EQ(AppliedAniso(settings), 9);
    settings.m_FilterMode = kTexFilterNearest;
    EXPECT_EQ(AppliedAniso(settings), 1);
    settings.m_FilterMode = kTexFilterBilinear;
    gGraphicsCaps.InitGLES(); // this device's maximum: 1
    EXPECT_EQ(AppliedAniso(settings), 1);
}

TEST_F(TextureSettingsApply, TexturesNeverUploadedAreLeftAlone)
{
    TextureSettings settings;
    gl.Clear();
    // This name never received an upload, so Apply skips it and sends no parameters.
    settings.Apply(kTexture + 2, kTexDim2D, false, false);
    EXPECT_TRUE(ParameterCalls(gl).empty());
}

TEST(TextureSettingsLimits, OutOfRangeLimitsAreReportedAndKept)
{
    // 0 and 17 lie outside 1 to 16; each is reported by its failing check but stored anyway, which
    // is why valid limits are restored at the end.
    const std::string output = CaptureStdout([] { TextureSettings::SetAnisoLimits(0, 17); });
    EXPECT_NE(output.find("gUserMinAniso < 1"), std::string::npos);
    EXPECT_NE(output.find("gUserMaxAniso > 16"), std::string::npos);
    EXPECT_EQ(TextureSettings::GetMinAnisoLimit(), 0);
    EXPECT_EQ(TextureSettings::GetMaxAnisoLimit(), 17);
    TextureSettings::SetAnisoLimits(1, 16);
}
} // namespace
