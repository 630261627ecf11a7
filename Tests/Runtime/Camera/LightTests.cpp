/*
 * Tests Light on the LightTest fixture, which records GL calls and effect entries. They cover
 * which cookies each light type keeps, how values are clamped or refused, and which texture modes,
 * keyword and device attenuation each type gets. They also cover the colours, matrices and shadow
 * values written into the light's property sheet, the GL calls for vertex and pixel lights, and
 * the halo and flare entries. Texture helpers return new objects that tests pass to Keep, so the
 * fixture destroys them in TearDown. Results are read back through getters, SheetVector,
 * BoundTexture and the recorded call lists.
 */
#include "External/brisol/Library/Keywords.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/FakeComponentClass.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
Texture2D& MakeTexture(int width, int height)
{
    // The caller owns the texture; each test passes it to Keep.
    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, false, 1));
    return *texture;
}

Texture2D& MakeCubemap(int side)
{
    // A Cubemap returned as a Texture2D: the light tells flat cookies from cube cookies by the
    // object's class, not by this reference type.
    auto* cubemap = new Cubemap(kCreateObjectDefault);
    cubemap->Reset();
    EXPECT_TRUE(cubemap->InitTexture(side, side, kTexFormatRGBA32, false, 1));
    return *cubemap;
}

TEST_F(LightTest, ASpotCookieThatIsNotSquareIsDroppedWithItsMessage)
{
    Light& light = MakeLight(kLightSpot);
    Texture2D& wide = Keep(&MakeTexture(128, 64));
    // The rejection is reported on stdout, so the call runs inside CaptureStdout.
    const std::string output = CaptureStdout([&] { light.SetCookie(&wide); });
    EXPECT_NE(output.find("Spotlight cookies must be square (width and height must be equal)"), std::string::npos)
        << output;
    EXPECT_EQ(light.GetCookie(), nullptr);

    // A square texture of the same kind is accepted on the same light, so only the shape caused
    // the rejection.
    Texture2D& square = Keep(&MakeTexture(64, 64));
    light.SetCookie(&square);
    EXPECT_EQ(light.GetCookie(), &square);
}

TEST_F(LightTest, CookiesAreKeptOnlyWhereTheTypeCanUseThem)
{
    Texture2D& flat = Keep(&MakeTexture(32, 32));
    Texture2D& cube = Keep(&MakeCubemap(32));
    struct Case
    {
        int type;
        Texture2D* cookie;
        bool kept;
    };
    // Point lights keep only cubemaps; spot and directional lights keep only flat textures.
    const Case cases[] = {
        {kLightPoint, &flat, false}, {kLightPoint, &cube, true},        {kLightSpot, &cube, false},
        {kLightSpot, &flat, true},   {kLightDirectional, &cube, false}, {kLightDirectional, &flat, true},
    };
    for (const Case& entry : cases)
    {
        Light& light = MakeLight(entry.type);
        light.SetCookie(entry.cookie);
        EXPECT_EQ(light.GetCookie() != nullptr, entry.kept) << "type " << entry.type;
    }
}

TEST_F(LightTest, StoredValuesAreClampedByTheConsistencyCheckAndTheSetters)
{
    Light& light = MakeLight(kLightSpot);
    // The spot angle is held between 1 and 179, the range at 0 or above, and the intensity between
    // 0 and 8.
    light.SetSpotAngle(0);
    EXPECT_EQ(light.GetSpotAngle(), 1.0F);
    light.SetSpotAngle(200);
    EXPECT_EQ(light.GetSpotAngle(), 179.0F);
    light.SetRange(-3);
    EXPECT_EQ(light.GetRange(), 0.0F);
    light.SetIntensity(9);
    EXPECT_EQ(light.GetIntensity(), 8.0F);
    light.SetIntensity(-1);
    EXPECT_EQ(light.GetIntensity(), 0.0F);
}

TEST_F(LightTest, PrecalcChoosesTexturesKeywordAndDeviceAttenuationByType)
{
    Texture2D& cube = Keep(&MakeCubemap(16));
    Texture2D& flat = Keep(&MakeTexture(16, 16));
    struct Case
    {
        int type;
        bool attenuate;
        Texture2D* cookie;
        Light::RenderTexMode mode0;
        Light::RenderTexMode modeB0;
        const char* keyword;
        // 0 appears only for an attenuated point light with a cube cookie.
        int deviceAttenuation;
        int textureCount;
    };
    // This device has no 3-D textures: an attenuated point light uses the 2-D and 1-D falloff.
    const Case cases[] = {
        {kLightSpot, true, nullptr, Light::kTexModeSpotProjection, Light::kTexModeSpotFalloff, "SPOT", 1, 2},
        {kLightDirectional, true, nullptr, Light::kTexModeNone, Light::kTexModeNone, "DIRECTIONAL", 1, 0},
        {kLightDirectional, true, &flat, Light::kTexModeDirectionalCookie, Light::kTexModeNone, "DIRECTIONAL_COOKIE",
         1, 1},
        {kLightPoint, true, nullptr, Light::kTexModePoint2D, Light::kTexModePoint1D, "POINT", 1, 2},
        {kLightPoint, false, nullptr, Light::kTexModeNone, Light::kTexModeNone, "POINT_NOATT", 1, 0},
        {kLightPoint, true, &cube, Light::kTexModeLightSpace, Light::kTexModeNone, "POINT_COOKIE", 0, 1},
        {kLightPoint, false, &cube, Light::kTexModeLightSpace, Light::kTexModeNone, "POINT_COOKIE", 1, 1},
    };
    // names is indexed by GetKeywordIndex, so its order must follow the light's keyword numbering.
    const char* const names[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "POINT_NOATT"};
    for (const Case& entry : cases)
    {
        Light& light = MakeLight(entry.type);
        light.SetAttenuate(entry.attenuate);
        light.SetCookie(entry.cookie);
        SCOPED_TRACE(entry.keyword);
        EXPECT_EQ(light.GetTextureMode0(), entry.mode0);
        EXPECT_EQ(light.GetTextureModeB0(), entry.modeB0);
        EXPECT_STREQ(names[light.GetKeywordIndex()], entry.keyword);
        EXPECT_EQ(light.GetDeviceAttenuation(), entry.deviceAttenuation);
        EXPECT_EQ(light.GetTextureCount(), entry.textureCount);
    }
}

int BoundTexture(const Light& light, const char* name)
{
    const Brisol::TexEnv* texEnv = light.GetPropertySheet().GetTexEnv(Brisol::FastPropertyName(name));
    // -1 when the sheet has no texture entry of that name.
    return texEnv != nullptr ? texEnv->GetTextureInstanceID() : -1;
}

TEST_F(LightTest, PrecalcBindsTheBuiltInLightTextures)
{
    const int white = builtintex::GetWhiteTexture()->GetInstanceID();
    Light& point = MakeLight(kLightPoint);
    EXPECT_EQ(BoundTexture(point, "_LightTexture0"),
              builtintex::GetFalloffTexture(builtintex::kFalloff2D)->GetInstanceID());
    EXPECT_EQ(BoundTexture(point, "_LightTextureB0"),
              builtintex::GetFalloffTexture(builtintex::kFalloff1D)->GetInstanceID());
    Light& spot = MakeLight(kLightSpot);
    EXPECT_EQ(BoundTexture(spot, "_LightTextureB0"),
              builtintex::GetSpotFalloffTexture(builtintex::kSpotFalloffWithDistance)->GetInstanceID());
    // Switching attenuation off rebinds B0 to the spot falloff without distance.
    spot.SetAttenuate(false);
    EXPECT_EQ(BoundTexture(spot, "_LightTextureB0"),
              builtintex::GetSpotFalloffTexture(builtintex::kSpotFalloffWithoutDistance)->GetInstanceID());
    Light& sun = MakeLight(kLightDirectional);
    // A directional light binds the built-in white texture in both slots.
    EXPECT_EQ(BoundTexture(sun, "_LightTexture0"), white);
    EXPECT_EQ(BoundTexture(sun, "_LightTextureB0"), white);
}

TEST_F(LightTest, AttenuationFollowsTheRange)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.SetColor(ColorRGBAf(0.5F, 1.0F, 0.25F, 1.0F));
    light.SetIntensity(2);
    // The sample point (1, 12, 3) is exactly the range, 10 units, away from the light.
    light.SetRange(10);
    // 1 / (1 + 25 / 10^2 * 10^2) = 1/26 of intensity times colour.
    const ColorRGBAf atTen = light.CalculateColor(Vector3f(1, 12, 3));
    EXPECT_FLOAT_EQ(atTen.r, 2 * 0.5F / 26);
    EXPECT_FLOAT_EQ(atTen.g, 2 * 1.0F / 26);
    EXPECT_FLOAT_EQ(atTen.b, 2 * 0.25F / 26);
    EXPECT_FLOAT_EQ(atTen.a, 2 * 1.0F / 26);

    light.SetAttenuate(false);
    // Without attenuation any distance gives 1, so at 100 units g is intensity 2 times colour 1.
    EXPECT_EQ(light.Attenuate(1.0e6F), 1.0F);
    EXPECT_FLOAT_EQ(light.CalculateColor(Vector3f(100, 0, 0)).g, 2.0F);

    Light& sun = MakeLight(kLightDirectional);
    // A directional light does not fall off: at 1000 units r is intensity 1 times colour 1.
    EXPECT_FLOAT_EQ(sun.CalculateColor(Vector3f(1000, 0, 0)).r, 1.0F);
    // The directional box is 1e6 on each axis; a point light's box is centred on it with the range
    // as its extent.
    EXPECT_EQ(sun.GetWorldBoundingBox().m_Extent, Vector3f(1000000, 1000000, 1000000));
    EXPECT_EQ(light.GetWorldBoundingBox().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(light.GetWorldBoundingBox().m_Extent, Vector3f(10, 10, 10));
}

TEST_F(LightTest, ImportanceRanksCookiesAndSpots)
{
    Texture2D& flat = Keep(&MakeTexture(8, 8));
    Light& spot = MakeLight(kLightSpot);
    Light& sun = MakeLight(kLightDirectional);
    Light& point = MakeLight(kLightPoint);
    // Spot 2, directional 1.4, point 1; a cookie lifts the directional light to 2.
    EXPECT_EQ(spot.GetImportance(), 2.0F);
    EXPECT_FLOAT_EQ(sun.GetImportance(), 1.4F);
    EXPECT_EQ(point.GetImportance(), 1.0F);
    sun.SetCookie(&flat);
    EXPECT_EQ(sun.GetImportance(), 2.0F);
}

TEST_F(LightTest, PrecalcWritesTheLightColourAndTheAmbientHackedDiffuse)
{
    m_Settings->SetAmbientLight(ColorRGBAf(0.2F, 0.4F, 0.6F, 1.0F));
    Light& light = MakeLight(kLightPoint);
    light.SetColor(ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F));
    light.SetIntensity(0.5F);
    const Brisol::PropertySheet& sheet = light.GetPropertySheet();
    const Vector4f& color = SheetVector(sheet, "_LightColor0");
    // _LightColor0 is the colour times intensity 0.5: (0.5, 0.25, 0.125, 0.5).
    EXPECT_FLOAT_EQ(color.x, 0.5F);
    EXPECT_FLOAT_EQ(color.y, 0.25F);
    EXPECT_FLOAT_EQ(color.z, 0.125F);
    EXPECT_FLOAT_EQ(color.w, 0.5F);
    // The ambient's luminance: 0.06 + 0.236 + 0.066 = 0.362.
    const float luminance = 0.30F * 0.2F + 0.59F * 0.4F + 0.11F * 0.6F;
    const Vector4f& hacked = SheetVector(sheet, "_LightHackedDiffuse0");
    // Each channel is the light colour plus the ambient minus the luminance, so x is 0.5 + 0.2 -
    // 0.362 = 0.338; w holds the luminance.
    EXPECT_FLOAT_EQ(hacked.x, 0.5F + 0.2F - luminance);
    EXPECT_FLOAT_EQ(hacked.y, 0.25F + 0.4F - luminance);
    EXPECT_FLOAT_EQ(hacked.z, 0.125F + 0.6F - luminance);
    EXPECT_FLOAT_EQ(hacked.w, luminance);
}

// A value that is not finite, from a script or a data file, is refused with one line naming the light,
// the property and the value; the light keeps its value (a loaded one its default) and still lights.
TEST_F(LightTest, ValuesThatAreNotFiniteAreRefusedAtSetAndAtLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        std::function<void(Light&)> set;
        std::function<float(const Light&)> get;
        // kept is the value set just before the loop; each refusal must leave it unchanged.
        float kept;
        const char* line;
    } setters[] = {
        {"intensity", [&](Light& l) { l.SetIntensity(nan); }, [](const Light& l) { return l.GetIntensity(); }, 2.0F,
         "Light.intensity of 'Light' cannot be nan; it stays 2"},
        {"range", [&](Light& l) { l.SetRange(nan); }, [](const Light& l) { return l.GetRange(); }, 12.0F,
         "Light.range of 'Light' cannot be nan; it stays 12"},
        {"spot angle", [&](Light& l) { l.SetSpotAngle(nan); }, [](const Light& l) { return l.GetSpotAngle(); }, 45.0F,
         "Light.spotAngle of 'Light' cannot be nan; it stays 45"},
        {"infinite spot angle", [&](Light& l) { l.SetSpotAngle(-infinity); },
         [](const Light& l) { return l.GetSpotAngle(); }, 45.0F, "Light.spotAngle of 'Light' cannot be -inf; it stays 45"},
        {"shadow strength", [&](Light& l) { l.SetShadowStrength(nan); },
         [](const Light& l) { return l.GetShadows().m_Strength; }, 0.5F,
         "Light.shadowStrength of 'Light' cannot be nan; it stays 0.5"},
        {"colour", [&](Light& l) { l.SetColor(ColorRGBAf(nan, 0.5F, 0.5F, 1)); },
         [](const Light& l) { return l.GetColor().g; }, 0.25F,
         "Light.color of 'Light' cannot be (nan, 0.5, 0.5, 1); it stays (0.25, 0.25, 0.25, 1)"},
    };
    // These are the values each refused setter must keep.
    Light& light = MakeLight(kLightSpot);
    light.SetIntensity(2);
    light.SetRange(12);
    light.SetSpotAngle(45);
    light.SetShadowStrength(0.5F);
    light.SetColor(ColorRGBAf(0.25F, 0.25F, 0.25F, 1));
    for (const auto& c : setters)
    {
        const std::string output = CaptureStdout([&] { c.set(light); });
        // find equals rfind only when the text occurs at most once, so two refusal lines fail
        // here. The next check then requires the exact line.
        EXPECT_EQ(output.find("cannot be"), output.rfind("cannot be")) << c.name << ": " << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(c.get(light), c.kept) << c.name;
    }

    // Stored values are written with a light, then replaced in the bytes by values that are not finite.
    const struct
    {
        const char* name;
        float stored;
        float patched;
        std::function<float(const Light&)> get;
        // A freshly made light's own default, not the stored value.
        float fallback;
        const char* line;
    } loads[] = {
        {"intensity", 2.0F, nan, [](const Light& l) { return l.GetIntensity(); }, 1.0F,
         "Light.intensity of 'Light' cannot be nan; it stays 1"},
        {"range", 12.0F, nan, [](const Light& l) { return l.GetRange(); }, 10.0F,
         "Light.range of 'Light' cannot be nan; it stays 10"},
        {"spot angle", 45.0F, infinity, [](const Light& l) { return l.GetSpotAngle(); }, 30.0F,
         "Light.spotAngle of 'Light' cannot be inf; it stays 30"},
        {"shadow strength", 0.5F, nan, [](const Light& l) { return l.GetShadows().m_Strength; }, 0.8F,
         "Light.shadowStrength of 'Light' cannot be nan; it stays 0.8"},
        {"colour", 0.25F, nan, [](const Light& l) { return l.GetColor().g; }, 1.0F,
         "Light.color of 'Light' cannot be (nan, nan, nan, 1); it stays (1, 1, 1, 1)"},
    };
    for (const auto& c : loads)
    {
        // The light streamed here still holds the values set above, since every setter call was
        // refused.
        std::vector<uint8_t> bytes = WriteStream(light);
        // Every 4-byte-aligned float equal to the stored value is replaced. The colour's 0.25
        // matches r, g and b, so all three become nan, as in the expected line.
        for (size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float))
            if (std::memcmp(&bytes[at], &c.stored, sizeof(float)) == 0)
                std::memcpy(&bytes[at], &c.patched, sizeof(float));
        Light& loaded = MakeLight(kLightPoint);
        const std::string output = CaptureStdout([&] {
            // Reading and waking both happen inside the capture, so a refusal printed by either is
            // caught.
            ReadStream<false>(bytes, loaded);
            loaded.AwakeFromLoad(kDidLoadFromDisk);
        });
        EXPECT_EQ(output.find("cannot be"), output.rfind("cannot be")) << c.name << ": " << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(c.get(loaded), c.fallback) << c.name;
        // The refused value must not reach the colour written into the sheet.
        const Vector4f& colour = SheetVector(loaded.GetPropertySheet(), "_LightColor0");
        EXPECT_TRUE(std::isfinite(colour.x) && std::isfinite(colour.w)) << c.name;
    }
}

GLCall LightArray(int index, GLenum name, std::initializer_list<double> values)
{
    // A glLightfv record is the light enum, then the parameter name, then the values.
    std::vector<double> args = {double(GL_LIGHT0 + index), double(name)};
    args.insert(args.end(), values);
    GLCall call;
    call.name = "glLightfv";
    call.args = args;
    return call;
}

TEST_F(LightTest, AVertexLightIsSentToTheDeviceInFullOnEveryCall)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.SetColor(ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F));
    light.SetRange(10);
    m_GL.Clear();
    light.SetupVertexLight(2, 0.5F);
    // The whole sequence is compared, so both the order and the set of calls are fixed.
    const std::vector<GLCall> expected = {
        Call("glEnable", {double(GL_LIGHT2)}),
        LightArray(2, GL_POSITION, {1, 2, 3, 1}),
        LightArray(2, GL_DIFFUSE, {0.5, 0.25, 0.125, 0.5}),
        LightArray(2, GL_SPECULAR, {0.5, 0.25, 0.125, 0.5}),
        LightArray(2, GL_AMBIENT, {0, 0, 0, 0}),
        Call("glLightf", {double(GL_LIGHT2), double(GL_CONSTANT_ATTENUATION), 1}),
        Call("glLightf", {double(GL_LIGHT2), double(GL_QUADRATIC_ATTENUATION), 0.25}),
        Call("glLightf", {double(GL_LIGHT2), double(GL_SPOT_CUTOFF), 180}),
    };
    EXPECT_EQ(m_GL.Take(), expected);

    // Nothing is assumed to be still valid from the last call: position and colour go again.
    light.SetupVertexLight(2, 0.5F);
    const std::vector<GLCall> again = m_GL.Take();
    EXPECT_EQ(std::count(again.begin(), again.end(), LightArray(2, GL_POSITION, {1, 2, 3, 1})), 1);
    EXPECT_EQ(std::count(again.begin(), again.end(), LightArray(2, GL_DIFFUSE, {0.5, 0.25, 0.125, 0.5})), 1);
}

TEST_F(LightTest, ASpotVertexLightCarriesItsConeAndADirectionalLightItsDirection)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 5, 0));
    spot.SetSpotAngle(60);
    spot.SetAttenuate(false);
    m_GL.Clear();
    spot.SetupVertexLight(0, 1.0F);
    const std::vector<GLCall> calls = m_GL.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), LightArray(0, GL_SPOT_DIRECTION, {0, 0, 1})), calls.end());
    // The cutoff is half the spot angle: 60 / 2.
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        Call("glLightf", {double(GL_LIGHT0), double(GL_SPOT_CUTOFF), 30})),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        Call("glLightf", {double(GL_LIGHT0), double(GL_SPOT_EXPONENT), 12})),
              calls.end());

    Light& sun = MakeLight(kLightDirectional);
    m_GL.Clear();
    sun.SetupVertexLight(1, 1.0F);
    const std::vector<GLCall> sunCalls = m_GL.Take();
    // The device points GL at the light: the opposite of the light's forward axis.
    EXPECT_NE(std::find(sunCalls.begin(), sunCalls.end(), LightArray(1, GL_POSITION, {-0.0, -0.0, -1, 0})),
              sunCalls.end());
}

TEST_F(LightTest, APixelLightSetsDeviceLightZeroTheKeywordAndTheLightSheet)
{
    // The object is moved to z 1, so the light at z 4 is 3 units away in object space.
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, 4));
    light.SetColor(ColorRGBAf(1, 1, 1, 1));
    Matrix4x4f objectToWorld;
    objectToWorld.SetTranslate(Vector3f(0, 0, 1));
    m_GL.Clear();
    // The model colour, specular colour and weight are passed after the matrix.
    light.SetupPixelLight(objectToWorld, ColorRGBAf(0.5F, 0.5F, 0.5F, 1), ColorRGBAf(1, 0, 0, 1), 0.5F);

    EXPECT_EQ(Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet), &light.GetPropertySheet());
    const Brisol::PropertySheet& sheet = light.GetPropertySheet();
    EXPECT_EQ(SheetVector(sheet, "_ObjectSpaceLightPos0"), Vector4f(0, 0, 3, 1));
    // The light colour 1 times model colour 0.5 times weight 0.5 gives 0.25; the alpha, 1 times
    // 0.5, gives 0.5.
    EXPECT_EQ(SheetVector(sheet, "_ModelLightColor0"), Vector4f(0.25F, 0.25F, 0.25F, 0.5F));
    // Specular (1, 0, 0) times weight 0.5.
    EXPECT_EQ(SheetVector(sheet, "_SpecularLightColor0"), Vector4f(0.5F, 0, 0, 0.5F));
    // The object's centre is 3 units away: 0.5 / (1 + 0.25 * 9).
    EXPECT_FLOAT_EQ(SheetVector(sheet, "_ObjectCenterModelLightColor0").x, 0.5F / 3.25F);
    // The 2-D falloff maps the object's origin, 3 units behind the light, to (0.5, 0.5 - 0.15).
    const Matrix4x4f* falloff = sheet.FindMatrix(Brisol::GetCommonMatrixName(Brisol::kSpotlightProjectionMatrix0));
    ASSERT_NE(falloff, nullptr);
    const Vector3f mapped = falloff->MultiplyPoint3(Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(mapped.x, 0.5F);
    EXPECT_FLOAT_EQ(mapped.y, 0.5F);

    EXPECT_EQ(Light::GetCurrentLightKeyword(), light.GetKeywordIndex());
    // The light's keyword bit is set in the current keyword set.
    EXPECT_TRUE(keywords::GetCurrentKeywords()->test(Light::GetLightKeywordBit(light.GetKeywordIndex())));
    const std::vector<GLCall> calls = m_GL.Take();
    // The light textures attenuate, so the device light does not.
    EXPECT_NE(std::find(calls.begin(), calls.end(), LightArray(0, GL_POSITION, {0, 0, 4, 1})), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), LightArray(0, GL_DIFFUSE, {0.5, 0.5, 0.5, 0.5})), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("glEnable", {double(GL_LIGHT0)})), calls.end());

    // Another keyword replaces the enabled one.
    Light& sun = MakeLight(kLightDirectional);
    sun.SetupPixelLight(objectToWorld, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), 1.0F);
    // The sun's setup clears the point light's bit and sets its own.
    EXPECT_FALSE(keywords::GetCurrentKeywords()->test(Light::GetLightKeywordBit(light.GetKeywordIndex())));
    EXPECT_TRUE(keywords::GetCurrentKeywords()->test(Light::GetLightKeywordBit(sun.GetKeywordIndex())));
    // w = 0: a direction in object space rather than a position.
    EXPECT_EQ(SheetVector(sun.GetPropertySheet(), "_ObjectSpaceLightPos0"), Vector4f(0, 0, -1, 0));
}

bool AllFinite(const std::vector<GLCall>& calls)
{
    // Returns false at the first argument of any recorded call that is not finite.
    for (const GLCall& call : calls)
        for (const double value : call.args)
            if (!std::isfinite(value))
                return false;
    return true;
}

TEST_F(LightTest, ALightOfRangeZeroLightsNothingAndSendsNoNaN)
{
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    light.SetRange(0);
    // Range 0 gives black at the light's own position and away from it.
    EXPECT_EQ(light.CalculateColor(Vector3f(0, 0, 0)), ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(light.CalculateColor(Vector3f(1, 0, 0)), ColorRGBAf(0, 0, 0, 0));
    m_GL.Clear();
    light.SetupVertexLight(0, 1.0F);
    light.SetupPixelLight(Matrix4x4f(), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), 1.0F);
    const std::vector<GLCall> calls = m_GL.Take();
    EXPECT_TRUE(AllFinite(calls));
    // The device light gets a zero diffuse rather than a divided-by-zero value.
    EXPECT_NE(std::find(calls.begin(), calls.end(), LightArray(0, GL_DIFFUSE, {0, 0, 0, 0})), calls.end());
    const Matrix4x4f* falloff = light.GetPropertySheet().FindMatrix(
        Brisol::GetCommonMatrixName(Brisol::kSpotlightProjectionMatrix0));
    ASSERT_NE(falloff, nullptr);
    EXPECT_TRUE(IsFinite(*falloff));

    // The spot's cone and projection matrix are checked the same way.
    Light& spot = MakeLight(kLightSpot);
    spot.SetRange(0);
    m_GL.Clear();
    spot.SetupVertexLight(1, 1.0F);
    spot.SetupPixelLight(Matrix4x4f(), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), 1.0F);
    EXPECT_TRUE(AllFinite(m_GL.Take()));
    EXPECT_TRUE(IsFinite(*spot.GetPropertySheet().FindMatrix(
        Brisol::GetCommonMatrixName(Brisol::kSpotlightProjectionMatrix0))));
}

TEST_F(LightTest, ALightOfAnUnsupportedTypeSwitchesItsDeviceSlotOff)
{
    Light& light = MakeLight(kLightPoint);
    // One working setup first, so the slot is enabled before the type becomes invalid.
    light.SetupVertexLight(3, 1.0F);
    light.SetType(7);
    m_GL.Clear();
    const std::string output = CaptureStdout([&] { light.SetupVertexLight(3, 1.0F); });
    EXPECT_NE(output.find("Unsupported light type"), std::string::npos) << output;
    const std::vector<GLCall> calls = m_GL.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("glDisable", {double(GL_LIGHT3)})), calls.end());
    // The only glLightfv calls allowed are zero diffuse values for slot 3.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const GLCall& call) { return call.name == "glLightfv"; }) -
                  std::count(calls.begin(), calls.end(), LightArray(3, GL_DIFFUSE, {0, 0, 0, 0})),
              0);
    EXPECT_EQ(light.CalculateColor(Vector3f(0, 0, 0)), ColorRGBAf(0, 0, 0, 0));
}

TEST_F(LightTest, AHaloEntryFollowsTheLightAndGoesWhenItIsDisabled)
{
    // The halo strength scales the halo colour.
    m_Settings->SetHaloStrength(0.5F);
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.GetGameObject().SetLayer(4);
    light.SetColor(ColorRGBAf(1, 0.5F, 0, 1));
    light.SetDrawHalo(true);
    light.SetRange(6);
    ASSERT_EQ(light.GetHaloHandle(), 1);
    const RecordingLightEffects::HaloUpdate& update = m_Effects.haloUpdates.back();
    EXPECT_EQ(update.handle, 1);
    EXPECT_EQ(update.position, Vector3f(1, 2, 3));
    // t = strength 0.5 * intensity 1 * alpha 1.
    EXPECT_EQ(update.color.r, 128);
    EXPECT_EQ(update.color.g, 64);
    EXPECT_EQ(update.color.b, 0);
    // Half of the range 6.
    EXPECT_EQ(update.size, 3.0F);
    // Layer 4 of the light's game object becomes the halo's mask bit.
    EXPECT_EQ(update.layerMask, 1u << 4);

    light.SetEnabled(false);
    EXPECT_EQ(m_Effects.deletedHalos, std::vector<int>{1});
    EXPECT_EQ(light.GetHaloHandle(), 0);
    light.SetEnabled(true);
    // Enabling the light again asks for a new entry, and the recorder's count gives 2.
    EXPECT_EQ(light.GetHaloHandle(), 2);

    // A halo manager that makes no entry leaves the light without one.
    m_Effects.refuseHalos = true;
    light.SetEnabled(false);
    light.SetEnabled(true);
    EXPECT_EQ(light.GetHaloHandle(), 0);
}

TEST_F(LightTest, TheLightListFollowsEnablingAndTransformChanges)
{
    Light& light = MakeLight(kLightPoint, Vector3f(1, 0, 0));
    // The list maps each light to its bounds, so count and at look it up by the light.
    ASSERT_EQ(m_Settings->GetLights().count(&light), 1u);
    EXPECT_EQ(m_Settings->GetLights().at(&light).m_Center, Vector3f(1, 0, 0));

    light.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(m_Settings->GetLights().at(&light).m_Center, Vector3f(5, 0, 0));
    // The first row of the world-to-light matrix; its w holds the negated x position.
    EXPECT_EQ(SheetVector(light.GetPropertySheet(), "_World2Light0_0"), Vector4f(1, 0, 0, -5));

    // Adding it again keeps the one entry.
    m_Settings->AddLight(light);
    EXPECT_EQ(m_Settings->GetLights().size(), 1u);

    light.SetEnabled(false);
    EXPECT_TRUE(m_Settings->GetLights().empty());
    // While out of the list a move changes nothing there.
    light.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(7, 0, 0));
    EXPECT_TRUE(m_Settings->GetLights().empty());
}
// A shadow map given to a pixel light puts its matrices, texture, fading, filter offsets and splits
// into the light's sheet, which becomes the current light sheet.
TEST_F(LightTest, AShadowMapGivenToAPixelLightFillsTheShadowValues)
{
    Light& light = MakeLight(kLightSpot);
    light.SetShadowStrength(0.75F);
    Texture2D& map = Keep(&MakeTexture(256, 128));
    LightShadowMap shadows;
    shadows.map = &map;
    for (int split = 0; split < 4; ++split)
        shadows.worldToShadow[split].SetTranslate(Vector3f(static_cast<float>(split), 0, 0));
    const float splits[5] = {0, 10, 20, 40, 80};
    std::copy(std::begin(splits), std::end(splits), shadows.splits);
    shadows.distance = 50;
    // This overload takes the shadow map before the weight.
    light.SetupPixelLight(Matrix4x4f(), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), &shadows, 1.0F);

    Brisol::GlobalPropertySheet& sheet = light.GetPropertySheet();
    const char* const matrices[] = {"_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
    for (int split = 0; split < 4; ++split)
    {
        const Matrix4x4f* matrix = sheet.GetMatrix(Brisol::FastPropertyName(matrices[split]));
        ASSERT_NE(matrix, nullptr) << matrices[split];
        EXPECT_EQ(matrix->GetPosition(), Vector3f(static_cast<float>(split), 0, 0));
    }
    EXPECT_EQ(BoundTexture(light, "_ShadowMapTexture"), map.GetInstanceID());
    // (1 - strength, 1 / 50, 1 / (50 - 40), -40 / (50 - 40)).
    const Vector4f& data = SheetVector(sheet, "_LightShadowData");
    EXPECT_FLOAT_EQ(data.x, 0.25F);
    // 40 is splits[3], where the last split starts, so the fade runs from 40 to the distance 50.
    EXPECT_FLOAT_EQ(data.y, 0.02F);
    EXPECT_FLOAT_EQ(data.z, 0.1F);
    EXPECT_FLOAT_EQ(data.w, -4.0F);
    // Half a texel of the 256 by 128 map in each direction.
    const float ox = 0.5F / 256;
    const float oy = 0.5F / 128;
    EXPECT_EQ(SheetVector(sheet, "_ShadowOffsets0"), Vector4f(-ox, -oy, 0, 0));
    EXPECT_EQ(SheetVector(sheet, "_ShadowOffsets1"), Vector4f(ox, -oy, 0, 0));
    EXPECT_EQ(SheetVector(sheet, "_ShadowOffsets2"), Vector4f(-ox, oy, 0, 0));
    EXPECT_EQ(SheetVector(sheet, "_ShadowOffsets3"), Vector4f(ox, oy, 0, 0));
    // The near values are splits 0 to 3 and the far values are splits 1 to 4.
    EXPECT_EQ(SheetVector(sheet, "_LightSplitsNear"), Vector4f(0, 10, 20, 40));
    EXPECT_EQ(SheetVector(sheet, "_LightSplitsFar"), Vector4f(10, 20, 40, 80));
    EXPECT_EQ(Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet), &sheet);
}

// The render queue passes no shadow map: nothing of the shadows reaches the sheet.
TEST_F(LightTest, APixelLightWithoutAShadowMapSetsNoShadowValues)
{
    Light& light = MakeLight(kLightPoint);
    // distance is set but map is not, so nothing of the shadows is written.
    LightShadowMap withoutMap;
    withoutMap.distance = 50;
    light.SetupPixelLight(Matrix4x4f(), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), &withoutMap, 1.0F);
    light.SetupPixelLight(Matrix4x4f(), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), 1.0F);
    const Brisol::GlobalPropertySheet& sheet = light.GetPropertySheet();
    EXPECT_EQ(sheet.GetVectorMap().count(Brisol::FastPropertyName("_LightShadowData")), 0u);
    EXPECT_EQ(BoundTexture(light, "_ShadowMapTexture"), -1);
}

// A shadow distance of 0 fades nothing instead of putting infinities into the shader values.
TEST_F(LightTest, AShadowDistanceOfZeroGivesFiniteShadowData)
{
    Light& light = MakeLight(kLightSpot);
    LightShadowMap shadows;
    // The distance is left at 0, the case the test name refers to.
    shadows.map = &Keep(&MakeTexture(64, 64));
    light.SetupShadowCollectLight(shadows);
    const Vector4f& data = SheetVector(light.GetPropertySheet(), "_LightShadowData");
    for (const float value : {data.x, data.y, data.z, data.w})
        EXPECT_TRUE(std::isfinite(value));
    // 1 minus the shadow strength 0.8 that a new light has.
    EXPECT_FLOAT_EQ(data.x, 0.2F);
}

// A flare set on an enabled light gets its entry at once, with the flare strength as brightness and
// the colour through 8 bits per channel; setting the same flare again changes nothing, none deletes
// the entry.
TEST_F(LightTest, SettingAFlareSetsUpItsEntry)
{
    Flare& flare = Keep(new Flare(kCreateObjectDefault));
    // The flare strength becomes each flare's brightness.
    m_Settings->SetFlareStrength(0.6F);
    Light& light = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    light.GetGameObject().SetLayer(3);
    light.SetColor(ColorRGBAf(1, 0.3F, 0, 1));
    light.SetIntensity(0.5F);
    // No flare yet, so no entry either.
    ASSERT_EQ(light.GetFlareHandle(), 0);

    light.SetFlare(&flare);
    EXPECT_EQ(light.GetFlare(), &flare);
    ASSERT_EQ(light.GetFlareHandle(), 1);
    ASSERT_EQ(m_Effects.flareUpdates.size(), 1u);
    const RecordingLightEffects::FlareUpdate& update = m_Effects.flareUpdates.back();
    EXPECT_EQ(update.handle, 1);
    EXPECT_EQ(update.flare, &flare);
    EXPECT_EQ(update.positionOrDirection, Vector3f(1, 2, 3));
    EXPECT_FALSE(update.directional);
    EXPECT_FLOAT_EQ(update.brightness, 0.6F);
    EXPECT_EQ(update.layerMask, 1u << 3);
    // 0.5 x (1, 0.3, 0, 1) in 8 bits: 128, 38, 0, 128.
    EXPECT_FLOAT_EQ(update.color.r, 128 / 255.0F);
    // 0.5 × 0.3 = 0.15, and 0.15 × 255 = 38.25 becomes 38.
    EXPECT_FLOAT_EQ(update.color.g, 38 / 255.0F);
    EXPECT_FLOAT_EQ(update.color.b, 0.0F);
    EXPECT_FLOAT_EQ(update.color.a, 128 / 255.0F);

    // Setting the same flare again sends no update.
    light.SetFlare(&flare);
    EXPECT_EQ(m_Effects.flareUpdates.size(), 1u);

    light.SetFlare(nullptr);
    EXPECT_EQ(m_Effects.deletedFlares, std::vector<int>{1});
    EXPECT_EQ(light.GetFlareHandle(), 0);
}

// A directional light's flare follows its direction; a disabled light only stores the flare, and an
// object of another class is no flare.
TEST_F(LightTest, AFlareFollowsTheDirectionOfADirectionalLightAndWaitsForADisabledOne)
{
    Flare& flare = Keep(new Flare(kCreateObjectDefault));
    Light& sun = MakeLight(kLightDirectional);
    sun.SetFlare(&flare);
    ASSERT_FALSE(m_Effects.flareUpdates.empty());
    EXPECT_TRUE(m_Effects.flareUpdates.back().directional);
    // The flare gets the light's forward axis, while its GL position points the opposite way.
    EXPECT_EQ(m_Effects.flareUpdates.back().positionOrDirection, Vector3f(0, 0, 1));

    Light& off = MakeLight(kLightPoint);
    off.SetEnabled(false);
    const size_t updates = m_Effects.flareUpdates.size();
    // A disabled light stores the flare but makes no entry until it is enabled.
    off.SetFlare(&flare);
    EXPECT_EQ(m_Effects.flareUpdates.size(), updates);
    EXPECT_EQ(off.GetFlareHandle(), 0);
    off.SetEnabled(true);
    EXPECT_NE(off.GetFlareHandle(), 0);

    Light& other = MakeLight(kLightPoint);
    // A texture is not a Flare, so it is not stored and gets no entry.
    other.SetFlare(&Keep(&MakeTexture(4, 4)));
    EXPECT_EQ(other.GetFlare(), nullptr);
    EXPECT_EQ(other.GetFlareHandle(), 0);
}
} // namespace
