/*
 * Exercises the cube-map, volume and rectangle texture classes, which derive from Texture2D. It
 * covers how they are registered, which sizes InitTexture accepts and what it prints when it
 * refuses one, and how pixel access picks a face or slice. It also covers how uploads behave on
 * the GLES device with and without cube-map support, and how a cube map survives being written out
 * and read back. Most tests make textures through ScopedTexture and capture standard output to
 * find the reported errors. The upload tests install a plain device as the global one and reset
 * the global capabilities before and after each test.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/ImageFixtures.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// True when part occurs anywhere in text; captured output can hold several lines, so tests search
// it rather than compare it whole.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(TextureShapes, TheClassesAreRegisteredOnTexture2D)
{
    EnsureClassesRegistered();
    struct Case
    {
        int classID;
        const char* name;
        TextureDimension dimension;
    };
    // Each class ID must map to its class name, derive from Texture2D and produce a texture of its
    // own dimension.
    const Case cases[] = {{89, "Cubemap", kTexDimCUBE}, {117, "Texture3D", kTexDim3D}, {93, "TextureRect", kTexDimRect}};
    for (const Case& test : cases)
    {
        EXPECT_EQ(Object::ClassIDToString(test.classID), test.name);
        EXPECT_TRUE(Object::IsDerivedFromClassID(test.classID, Texture2D::GetClassIDStatic())) << test.name;
        Object* object = Object::Produce(test.classID, 0, kCreateObjectDefault);
        ASSERT_NE(object, nullptr) << test.name;
        auto* texture = static_cast<Texture2D*>(object);
        EXPECT_EQ(texture->GetClassID(), test.classID);
        EXPECT_EQ(texture->GetDimension(), test.dimension) << test.name;
        // A freshly produced texture has no pixel memory yet and starts in the ARGB32 format.
        EXPECT_EQ(texture->GetSourceRepresentation().data, nullptr);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        DestroyObject(object);
    }
}

TEST(Cubemaps, FacesAreSquarePowersOfTwoAndAlwaysSix)
{
    ScopedTexture<Cubemap> cube;
    // One image is asked for here, yet the cube map holds six.
    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGB24, false, 1));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDataWidth(), 64);
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
    const uint8_t* pixels = cube->GetSourceRepresentation().data;

    // A 64 x 32 request is refused as non-square, and the message names the source file it came
    // from.
    std::string output = CaptureStdout([&] { EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGB24, false, 6)); });
    EXPECT_TRUE(Contains(output, "Cubemap faces must be square")) << output;
    EXPECT_TRUE(Contains(output, "Runtime/Graphics/CubemapTexture")) << output;
    // 48 x 48 is square but not a power of two, so it fails the second check instead.
    output = CaptureStdout([&] { EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGB24, false, 6)); });
    EXPECT_TRUE(Contains(output, "Texture has non-power of two size")) << output;
    // A refusal leaves the texture as it was.
    EXPECT_EQ(cube->GetSourceRepresentation().data, pixels);
    EXPECT_EQ(cube->GetDataWidth(), 64);
}

TEST(Cubemaps, PixelAccessTakesTheFaceAsTheImage)
{
    ScopedTexture<Cubemap> cube;
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatARGB32, false, 6));
    for (int face = 0; face < 6; ++face)
        cube->SetPixel(face, 1, 2, ColorRGBAf(face / 5.0F, 0.0F, 0.0F, 1.0F));
    // Faces lie one after another, imageSize bytes apart, so face 3 starts at three times
    // imageSize.
    const uint8_t* face3 = cube->GetSourceRepresentation().data + 3 * cube->GetSourceRepresentation().imageSize;
    // Pixel (1, 2) in a 4-wide ARGB32 face starts at byte (2 * 4 + 1) * 4 = 36, and the +1 skips
    // alpha to reach red; face 3 wrote 3 / 5 = 0.6 of 255, which is 153.
    EXPECT_EQ(face3[(2 * 4 + 1) * 4 + 1], 153);
    EXPECT_FLOAT_EQ(cube->GetPixel(5, 1, 2).r, 1.0F);
    // Face 6 is out of range, and the report gives the valid range 0 to 5.
    const std::string output = CaptureStdout([&] { cube->GetPixel(6, 0, 0); });
    EXPECT_TRUE(Contains(output, "GetPixel called on an undefined image (valid values are 0 - 5")) << output;
}

TEST(Cubemaps, APictureOfAnotherShapeGivesSixQuestionMarks)
{
    // 8 x 4: the cube map refuses the size, so the loader fails and the fallback takes its place.
    PngFixture fixture;
    fixture.width = 8;
    fixture.height = 4;
    // 8 x 4 pixels of three samples each, every sample 7.
    fixture.samples.assign(8 * 4 * 3, 7);
    const std::vector<uint8_t> png = EncodePngFixture(fixture);
    ScopedTexture<Cubemap> cube;
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatARGB32, false, 6));
    const std::string output = CaptureStdout([&] {
        // The PNG loader fails on the non-square size and leaves the 16-wide cube as it was.
        EXPECT_FALSE(LoadPngIntoTexture(*cube, png.data(), png.size()));
        EXPECT_EQ(cube->GetDataWidth(), 16);
        // The general loader still succeeds by putting its fallback in place. The result is 8 wide
        // with six faces in RGB24, and face 0 holds red at pixel (3, 0).
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*cube, png.data(), png.size()));
    });
    EXPECT_TRUE(Contains(output, "Cubemap faces must be square")) << output;
    EXPECT_EQ(cube->GetDataWidth(), 8);
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetTextureFormat(), kTexFormatRGB24);
    const ColorRGBAf red = cube->GetPixel(0, 3, 0);
    EXPECT_EQ(red, ColorRGBAf(1, 0, 0, 1));
}

TEST(VolumeAndRectangleTextures, EverySideMustBeAPowerOfTwo)
{
    ScopedTexture<Texture3D> volume;
    // 24 slices is not a power of two, and the message names the Texture3D source.
    std::string output = CaptureStdout([&] { EXPECT_FALSE(volume->InitTexture(32, 32, kTexFormatAlpha8, false, 24)); });
    EXPECT_TRUE(Contains(output, "Texture has non-power of two size")) << output;
    EXPECT_TRUE(Contains(output, "Runtime/Graphics/Texture3D")) << output;
    ASSERT_TRUE(volume->InitTexture(8, 4, kTexFormatRGB24, true, 16));
    EXPECT_EQ(volume->GetImageCount(), 16);
    // Each slice has its own 2-D chain.
    EXPECT_EQ(volume->GetSourceRepresentation().imageSize, (8 * 4 + 4 * 2 + 2 * 1 + 1 * 1) * 3);
    // Slice 15 is the last one, so this write and read check slice addressing at the far end.
    volume->SetPixel(15, 7, 3, ColorRGBAf(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(volume->GetPixel(15, 7, 3).g, 1.0F);

    ScopedTexture<TextureRect> rect;
    // A width of 100 is refused for a rectangle texture too.
    output = CaptureStdout([&] { EXPECT_FALSE(rect->InitTexture(100, 64, kTexFormatRGB24, false, 1)); });
    EXPECT_TRUE(Contains(output, "Texture has non-power of two size")) << output;
    EXPECT_TRUE(Contains(output, "Runtime/Graphics/Texture3D")) << output;
    // 128 x 64 is accepted: the sides need not match, only be powers of two.
    ASSERT_TRUE(rect->InitTexture(128, 64, kTexFormatRGB24, false, 2));
    EXPECT_EQ(rect->GetImageCount(), 2);
    EXPECT_EQ(rect->GetDimension(), kTexDimRect);
}

// Installs a plain GLES device as the global device, with the call recorder in place, and resets
// the global capabilities in both SetUp and TearDown. That way a test that turns cube maps on
// leaves nothing behind for the next test.
class TextureShapeUploads : public testing::Test
{
protected:
    void SetUp() override
    {
        gGraphicsCaps.InitGLES();
        SetGfxDevice(&m_Device);
        gl.Clear();
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        gGraphicsCaps.InitGLES();
    }

    RecordingGL gl;
    GfxDevice m_Device;
};

TEST_F(TextureShapeUploads, OnThisDeviceCubeMapsSkipVolumesReportAndRectanglesShowNothing)
{
    // The GLES defaults have no cube-map support, so the cube update below prints nothing and
    // makes no GL calls.
    EXPECT_FALSE(gGraphicsCaps.hasCubeMaps);
    ScopedTexture<Cubemap> cube;
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatARGB32, false, 6));
    gl.Clear();
    std::string output = CaptureStdout([&] { cube->UpdateImageData(); });
    EXPECT_EQ(output, "");
    EXPECT_TRUE(gl.Calls().empty());

    ScopedTexture<Texture3D> volume;
    ASSERT_TRUE(volume->InitTexture(4, 4, kTexFormatARGB32, false, 4));
    output = CaptureStdout([&] {
        volume->UpdateImageData();
        // Both the update and the reload attempt the 3-D upload, so the report appears twice.
        volume->Reload();
    });
    size_t reports = 0;
    for (size_t at = output.find("3D textures are not supported by OpenGLES!"); at != std::string::npos;
         at = output.find("3D textures are not supported by OpenGLES!", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u) << output;

    ScopedTexture<TextureRect> rect;
    ASSERT_TRUE(rect->InitTexture(4, 4, kTexFormatARGB32, false, 1));
    gl.Clear();
    output = CaptureStdout([&] { rect->UpdateImageData(); });
    EXPECT_EQ(output, "");
    EXPECT_TRUE(gl.CallsNamed("glTexImage2D").empty());
    // The rectangle sends no image, and its wrap mode reads back as clamp.
    EXPECT_EQ(rect->GetSettings().m_WrapMode, kTexWrapClamp);
}

TEST_F(TextureShapeUploads, ADeviceWithCubeMapsGetsTheFacesClamped)
{
    // Cube-map support is switched on for this test only, because TearDown resets the
    // capabilities.
    gGraphicsCaps.hasCubeMaps = true;
    ScopedTexture<Cubemap> cube;
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatARGB32, false, 6));
    // Repeat is asked for, yet after the update the cube's wrap mode reads back as clamp.
    cube->SetWrapMode(kTexWrapRepeat);
    const std::string output = CaptureStdout([&] { cube->UpdateImageData(); });
    // This device's cube upload reports itself; the wrap mode is clamp all the same.
    EXPECT_TRUE(Contains(output, "Cube textures are not supported by OpenGLES!")) << output;
    // The absence of this text shows that the six-image check passed.
    EXPECT_FALSE(Contains(output, "m_ImageCount != 6")) << output;
    EXPECT_EQ(cube->GetSettings().m_WrapMode, kTexWrapClamp);
}

TEST(TextureShapesStored, ACubeMapReadsBackAsSixFaces)
{
    ScopedTexture<Cubemap> cube;
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatRGB24, false, 6));
    // Six faces of 2 x 2 RGB24 take 12 bytes each, 72 in all, filled with 0 to 71.
    for (int i = 0; i < 6 * 12; ++i)
        cube->GetSourceRepresentation().data[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> stored;
    WriteObjectToVector(*cube, stored);

    ScopedTexture<Cubemap> loaded;
    ReadObjectFromVector(*loaded, stored);
    EXPECT_EQ(loaded->GetImageCount(), 6);
    EXPECT_EQ(loaded->GetDataWidth(), 2);
    EXPECT_EQ(loaded->GetDimension(), kTexDimCUBE);
    const uint8_t* pixels = loaded->GetSourceRepresentation().data;
    ASSERT_NE(pixels, nullptr);
    // The last byte of face 5 is at 5 * 12 + 11 = 71 and holds the value 71.
    EXPECT_EQ(pixels[5 * 12 + 11], 71);
}
} // namespace
