/*
 * Checks the process-wide built-in textures. A suite fixture builds them once on a device whose GL
 * calls are recorded. Tests read them back through the shader global property sheet, the
 * builtintex getters and the object registry. Pixel and RGBA index a texture's source
 * representation, so expected colours come from the CPU copy and not from GL. Later tests rely on
 * the textures already existing: a second generation must add no objects, and a new device must
 * get the same names uploaded and then deleted with it. A child process covers a device with every
 * texture shape.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The textures are made once per process, on a device drawing into a call recorder.
class BuiltinTexturesTest : public testing::Test
{
protected:
    // Runs once before any test in the suite. The device lives only for this call, and
    // SetGfxDevice(nullptr) unhooks it before it is destroyed at scope end, so tests that need a
    // device install their own.
    static void SetUpTestSuite()
    {
        // Classes, caps and the shader library are set up before generation; the child-process
        // test shows that the caps decide which extra textures get built.
        EnsureClassesRegistered();
        gGraphicsCaps.InitGLES();
        Brisol::InitBrisol();
        // gl is declared before device, so it is destroyed after it and still receives any calls
        // the device makes while being torn down.
        RecordingGL gl;
        GfxDevice device;
        SetGfxDevice(&device);
        builtintex::GenerateBuiltinTextures();
        SetGfxDevice(nullptr);
    }

    // Returns null when nothing was published under the name, as for _CubeNormalize with the caps
    // InitGLES gives.
    static Brisol::TexEnv* Global(const char* name)
    {
        return Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet)->GetTexEnv(Brisol::FastPropertyName(name));
    }
    static Texture2D* Published(const char* name)
    {
        Brisol::TexEnv* texEnv = Global(name);
        // The slot holds an instance ID rather than a pointer. An absent slot yields null, so
        // callers can compare it without dereferencing.
        return texEnv != nullptr ? dynamic_instanceID_cast<Texture2D*>(texEnv->GetTextureInstanceID()) : nullptr;
    }
    static const uint8_t* Pixel(const Texture2D& texture, int x, int y)
    {
        const TextureRepresentation& pixels = texture.GetSourceRepresentation();
        const int bytes = GetBytesFromTextureFormat(pixels.format);
        // Row-major offset (y * width + x) * bytes per texel. For example, in a 4-wide RGBA32
        // texture, (2, 1) starts at (1 * 4 + 2) * 4 = 24. There is no bounds check, so x and y
        // must lie inside the texture.
        return pixels.data + (static_cast<size_t>(y) * pixels.width + x) * bytes;
    }
    static std::vector<int> RGBA(const Texture2D& texture, int x, int y)
    {
        const uint8_t* p = Pixel(texture, x, y);
        // Reads four bytes, so it fits four-channel formats such as RGBA32 only, not the Alpha8
        // tables.
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(BuiltinTexturesTest, ThisDeviceGetsFourteenTexturesWithTheirNames)
{
    std::vector<Object*> textures;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), &textures);
    int builtin = 0;
    for (Object* texture : textures)
        builtin += texture->GetHideFlags() == 13 ? 1 : 0;
    EXPECT_EQ(builtin, 14);

    for (const char* name : {"_SpecFalloff", "bump", "white", "black", "lightmap", "red", "gray", "grey",
                             "greyscaleRamp", "grayscaleRamp", "RainbowRG", "RainbowBA", "_2DFalloff"})
        EXPECT_NE(Published(name), nullptr) << name;
    // Aliases share one texture, so the 13 names resolve to 10 distinct textures.
    EXPECT_EQ(Published("black"), Published("lightmap"));
    EXPECT_EQ(Published("gray"), Published("grey"));
    EXPECT_EQ(Published("greyscaleRamp"), Published("grayscaleRamp"));
    EXPECT_EQ(Published("_2DFalloff"), builtintex::GetFalloffTexture(builtintex::kFalloff2D));
    EXPECT_EQ(Published("white"), builtintex::GetWhiteTexture());
    // Same texture, different slot: lightmap's TexEnv carries lightmap mode and black's does not.
    EXPECT_TRUE(Global("lightmap")->GetLightmapMode());
    EXPECT_FALSE(Global("black")->GetLightmapMode());
    EXPECT_EQ(Global("_CubeNormalize"), nullptr);
}

TEST_F(BuiltinTexturesTest, SolidTexturesHoldTheirColours)
{
    // Solid textures are uniform, so any in-range texel will do; every coordinate here stays
    // inside the 4x4 size checked below.
    EXPECT_EQ(RGBA(*Published("bump"), 3, 3), (std::vector<int>{127, 127, 255, 0}));
    EXPECT_EQ(RGBA(*Published("white"), 0, 0), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(RGBA(*Published("black"), 2, 1), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(RGBA(*Published("red"), 1, 2), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_EQ(RGBA(*Published("gray"), 0, 3), (std::vector<int>{127, 127, 127, 127}));
    EXPECT_EQ(Published("white")->GetDataWidth(), 4);
    EXPECT_EQ(Published("white")->GetTextureFormat(), kTexFormatRGBA32);
}

TEST_F(BuiltinTexturesTest, RampsAndRainbows)
{
    const Texture2D& ramp = *Published("greyscaleRamp");
    // At x = 200 every channel is 200, and rows 0 and 1 agree.
    EXPECT_EQ(RGBA(ramp, 200, 0), (std::vector<int>{200, 200, 200, 200}));
    EXPECT_EQ(RGBA(ramp, 200, 1), (std::vector<int>{200, 200, 200, 200}));
    EXPECT_EQ(ramp.GetSettings().m_WrapMode, kTexWrapClamp);

    const Texture2D& rainbowRG = *Published("RainbowRG");
    EXPECT_EQ(RGBA(rainbowRG, 1000, 0), (std::vector<int>{8, 31, 0, 0}));
    // Nearest filtering means a lookup returns these exact texels, never a blend of neighbours.
    EXPECT_EQ(rainbowRG.GetSettings().m_FilterMode, kTexFilterNearest);
    // RainbowBA holds the same pair as RainbowRG, moved into blue and alpha.
    EXPECT_EQ(RGBA(*Published("RainbowBA"), 1000, 0), (std::vector<int>{0, 0, 8, 31}));
}

TEST_F(BuiltinTexturesTest, FalloffTables)
{
    const Texture2D& spot = *builtintex::GetSpotFalloffTexture(builtintex::kSpotFalloffWithDistance);
    EXPECT_EQ(spot.GetDataWidth(), 64);
    EXPECT_EQ(spot.GetTextureFormat(), kTexFormatAlpha8);
    // 255 - trunc(255 * x / 63).
    EXPECT_EQ(*Pixel(spot, 0, 0), 0);
    // At x = 1, 255 * 1 / 63 = 4.05 truncates to 4, giving 251. Column 0 is expected to be 0
    // rather than the formula's 255.
    EXPECT_EQ(*Pixel(spot, 1, 0), 251);
    EXPECT_EQ(*Pixel(spot, 63, 7), 0);
    const Texture2D& flat = *builtintex::GetSpotFalloffTexture(builtintex::kSpotFalloffWithoutDistance);
    // The table without distance is 0 in column 0 and already 255 by column 40.
    EXPECT_EQ(*Pixel(flat, 0, 3), 0);
    EXPECT_EQ(*Pixel(flat, 40, 3), 255);

    const Texture2D& falloff2D = *builtintex::GetFalloffTexture(builtintex::kFalloff2D);
    // The centre is at (32, 32), so d is measured in units of 32 texels: (48 - 32) / 32 = 0.5.
    EXPECT_EQ(*Pixel(falloff2D, 32, 32), 255);
    EXPECT_EQ(*Pixel(falloff2D, 0, 0), 0);
    // d^2 = 0.25: 255 * 0.75 = 191.25.
    EXPECT_EQ(*Pixel(falloff2D, 48, 32), 191);
    // Clamping keeps the zero border from wrapping onto the opposite edge.
    EXPECT_EQ(falloff2D.GetSettings().m_WrapMode, kTexWrapClamp);

    const Texture2D& falloff1D = *builtintex::GetFalloffTexture(builtintex::kFalloff1D);
    // The 1D falloff is 16 rows high; row 5 has the same centre-255, edge-0 profile as the 2D
    // table.
    EXPECT_EQ(falloff1D.GetDataHeight(), 16);
    EXPECT_EQ(*Pixel(falloff1D, 32, 5), 255);
    EXPECT_EQ(*Pixel(falloff1D, 0, 5), 0);
    // No 3D falloff is built here; the all-shapes test gets one once 3D textures are enabled.
    EXPECT_EQ(builtintex::GetFalloffTexture(builtintex::kFalloff3D), nullptr);

    // 255 * (x / 127) ^ (0.5 + 64 y / 63): the last column is 255, the first 0, (64, 0) 181.
    const Texture2D& specular = *Published("_SpecFalloff");
    EXPECT_EQ(*Pixel(specular, 127, 40), 255);
    EXPECT_EQ(*Pixel(specular, 0, 0), 0);
    // (64 / 127) ^ 0.5 = 0.7099, and 0.7099 * 255 = 181.0.
    EXPECT_EQ(*Pixel(specular, 64, 0), 181);
}

TEST_F(BuiltinTexturesTest, OnlyTheTwoDimensionalDefaultTextureExistsOnThisDevice)
{
    // The returned value doubles as the Texture2D's instance ID, as the cast below relies on.
    // kTexDimAny gives the same texture as 2D.
    const unsigned default2D = builtintex::GetDefaultTexture(kTexDim2D);
    ASSERT_NE(default2D, 0u);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDimAny), default2D);
    const Texture2D* texture = dynamic_instanceID_cast<Texture2D*>(static_cast<int32_t>(default2D));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(RGBA(*texture, 15, 15), (std::vector<int>{128, 128, 128, 128}));
    // Every other dimension, including the unnamed value 1, gives 0 on this device.
    for (const TextureDimension dimension : {kTexDimNone, static_cast<TextureDimension>(1), kTexDim3D, kTexDimCUBE,
                                             kTexDimRect})
        EXPECT_EQ(builtintex::GetDefaultTexture(dimension), 0u) << dimension;
}

TEST_F(BuiltinTexturesTest, ASecondCallBuildsNothing)
{
    std::vector<Object*> before;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), &before);
    // The suite setup already made the textures, so this call must add no Texture2D objects.
    builtintex::GenerateBuiltinTextures();
    std::vector<Object*> after;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), &after);
    EXPECT_EQ(after.size(), before.size());
}

// The names that got pixels: each glTexImage2D fills the texture bound last.
std::set<unsigned> FilledNames(const std::vector<GLCall>& calls)
{
    // Credits each glTexImage2D to the name from the last glBindTexture (args[1], after the
    // target). Uploads made before any bind are credited to 0.
    std::set<unsigned> filled;
    unsigned bound = 0;
    for (const GLCall& call : calls)
        if (call.name == "glBindTexture")
            bound = static_cast<unsigned>(call.args[1]);
        else if (call.name == "glTexImage2D")
            filled.insert(bound);
    return filled;
}

// The suite's device is gone: a device made later gets the same textures again, and loses them with it.
TEST_F(BuiltinTexturesTest, ADeviceMadeAfterTheFirstIsReleasedGetsTheSameTexturesUploaded)
{
    std::vector<Object*> before;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), &before);
    // The instance ID is also the GL texture name the recorder sees.
    const auto white = static_cast<unsigned>(builtintex::GetWhiteTexture()->GetInstanceID());
    // Declared outside the device's scope so it still records the deletes the device makes when it
    // is destroyed.
    RecordingGL gl;
    {
        GfxDevice device;
        SetGfxDevice(&device);
        builtintex::GenerateBuiltinTextures();
        // A fresh device has none of the textures yet, so white is uploaded once. Each Take
        // returns the calls since the previous one, as the expected 0 below requires.
        EXPECT_EQ(FilledNames(gl.Take()).count(white), 1u);
        builtintex::GenerateBuiltinTextures();
        EXPECT_EQ(FilledNames(gl.Take()).count(white), 0u) << "already on this device";
        SetGfxDevice(nullptr);
    }
    std::set<unsigned> deleted;
    // glDeleteTextures takes the count first, so the names start at args[1].
    for (const GLCall& call : gl.CallsNamed("glDeleteTextures"))
        for (size_t i = 1; i < call.args.size(); ++i)
            deleted.insert(static_cast<unsigned>(call.args[i]));
    EXPECT_EQ(deleted.count(white), 1u);
    std::vector<Object*> after;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), &after);
    // Losing the device frees only the GL names; the Texture2D objects stay.
    EXPECT_EQ(after.size(), before.size());
}
} // namespace

namespace
{
// A TexEnv with no texture, once applied, takes the device's default for its declared dimension.
TEST_F(BuiltinTexturesTest, ATextureStageWithoutATextureBindsTheDefaultOfItsDimension)
{
    RecordingGL gl;
    GfxDevice device;
    SetGfxDevice(&device);
    TexEnvProperty declared;
    declared.declaredDimension = kTexDim2D;
    declared.dimension = kTexDim2D;
    Brisol::TexEnv twoDimensional(declared);
    twoDimensional.ApplyTexEnv(0, -1);
    EXPECT_EQ(twoDimensional.GetTextureName(), builtintex::GetDefaultTexture(kTexDim2D));

    // Only declaredDimension changes while dimension stays 2D, so the default is chosen by the
    // declared dimension; cube has none on this device, so the name stays 0.
    declared.declaredDimension = kTexDimCUBE;
    Brisol::TexEnv cube(declared);
    cube.ApplyTexEnv(0, -1);
    EXPECT_EQ(cube.GetTextureName(), 0u);
    SetGfxDevice(nullptr);
}
} // namespace

namespace
{
// Texels of a 32-cube: the centre keeps the light's attenuation, the fade starts at r^2 = 0.64 and
// the outermost texels are 0.
TEST(BuiltinFalloff3D, AttenuationFadesTowardsTheUnitSphere)
{
    // dx = (16.5 - 16) / 17 in each axis: r^2 = 0.002595, 1 / (1 + 25 r^2) = 0.939.
    EXPECT_NEAR(builtintex::FallOff3D(16, 16, 16, 32, 32, 32), 0.939F, 1e-3F);
    // (3.5 - 16) / 17 = -0.7353: r^2 = 0.5424 < 0.64, 1 / (1 + 13.56) = 0.0687.
    EXPECT_NEAR(builtintex::FallOff3D(3, 16, 16, 32, 32, 32), 0.0687F, 1e-3F);
    // (1.5 - 16) / 17: r^2 = 0.7292, faded by 1 - (0.7292 - 0.64) / 0.36: 0.0520 x 0.7522 = 0.0391.
    EXPECT_NEAR(builtintex::FallOff3D(1, 16, 16, 32, 32, 32), 0.0391F, 1e-3F);
    // Index 0 is an outermost texel: r^2 = 0.83 there would fade to 0.47, but the result is
    // exactly 0.
    EXPECT_EQ(builtintex::FallOff3D(0, 16, 16, 32, 32, 32), 0.0F);
    EXPECT_EQ(builtintex::FallOff3D(16, 31, 16, 32, 32, 32), 0.0F);
    // (2.5 - 16) / 17 = -0.794 per axis, so r^2 = 3 * 0.631 = 1.89, which lies outside the unit
    // sphere and gives 0.
    EXPECT_EQ(builtintex::FallOff3D(2, 2, 2, 32, 32, 32), 0.0F);
}
} // namespace

namespace
{
// A device with cube maps, volume and rectangle textures and fragment programs gets the other
// five textures too. Textures are made once per process, so this runs in a child process and only
// where nothing was made yet.
TEST(BuiltinTexturesAllShapes, ADeviceWithEveryShapeGetsTheirDefaultsAndTables)
{
    // The child forked by EXPECT_EXIT inherits this process's state, so if textures already exist,
    // generation there would build nothing.
    if (builtintex::GetDefaultTexture(kTexDim2D) != 0)
        GTEST_SKIP() << "the built-in textures of this process exist already";
    // All checks are folded into the child's exit code, which is the only result the parent sees.
    EXPECT_EXIT(
        {
            EnsureClassesRegistered();
            gGraphicsCaps.InitGLES();
            gGraphicsCaps.hasCubeMaps = gGraphicsCaps.has3DTextures = gGraphicsCaps.hasRectangleTextures = true;
            gGraphicsCaps.hasFragmentPrograms = true;
            Brisol::InitBrisol();
            RecordingGL gl;
            GfxDevice device;
            SetGfxDevice(&device);
            builtintex::GenerateBuiltinTextures();
            const Texture2D* falloff3D = builtintex::GetFalloffTexture(builtintex::kFalloff3D);
            Brisol::TexEnv* cube =
                Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet)->GetTexEnv(Brisol::FastPropertyName("_CubeNormalize"));
            const bool ok = falloff3D != nullptr && falloff3D->GetDimension() == kTexDim3D &&
                            falloff3D->GetTextureFormat() == kTexFormatAlpha16 && falloff3D->GetImageCount() == 64 &&
                            cube != nullptr && cube->GetTexGen() == kTexGenCubeNormal &&
                            builtintex::GetDefaultTexture(kTexDim3D) != 0 && builtintex::GetDefaultTexture(kTexDimCUBE) != 0 &&
                            builtintex::GetDefaultTexture(kTexDimRect) != 0;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
