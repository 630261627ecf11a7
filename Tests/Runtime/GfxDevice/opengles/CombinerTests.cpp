/*
 * Checks how texture-combiner words become fixed-function texture-environment calls, through a
 * fixture that records GL calls instead of issuing them. Single words go through ApplyRGBCombiner
 * or ApplyAlphaCombiner and are compared call by call with expected sequences. ApplyCombinerGLES
 * adds per-unit colour and alpha caches, whose skip rules are tested over repeated passes.
 * Decoding a word once into CombinerCalls must replay exactly as applying the word does. The
 * texture-unit tests drive the device's bind, clear, bias, border and texgen paths through the
 * same recorder and check both the emitted calls and the statistics.
 */
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <string>
#include <vector>

namespace
{
using Calls = std::vector<GLCall>;

// Builds the recorded form of an integer texture-environment call; the enum is passed as a double
// so it sits in the same argument list as the value.
GLCall Env(GLenum name, double value)
{
    return Call("glTexEnvi", {GL_TEXTURE_ENV, double(name), value});
}
// Scales are set through the float variant, so they are recorded under glTexEnvf and are matched
// separately from Env calls.
GLCall Scale(GLenum name, double value)
{
    return Call("glTexEnvf", {GL_TEXTURE_ENV, double(name), value});
}

// One table row holds the word, which combiner receives it, and the complete ordered list of calls
// it must produce.
struct CombinerCase
{
    const char* what;
    unsigned word;
    bool alpha;
    Calls expected;
};

class CombinerTest : public RecordedDeviceTest
{
};

TEST_F(CombinerTest, WordsBecomeTextureEnvironmentCalls)
{
    // Whole vectors are compared, so order, count and every argument matter. Colour words open by
    // setting GL_TEXTURE_ENV_MODE to GL_COMBINE, alpha words do not, and each word ends with its
    // scale even when the scale is 1. A second source is emitted even for GL_REPLACE, and a third
    // appears in the interpolation row. In the alpha rows a plain operand becomes GL_SRC_ALPHA and
    // a one-minus operand stays GL_ONE_MINUS_SRC_ALPHA.
    const std::vector<CombinerCase> cases = {
        {"default colour: the texture's colour", kDefaultColorCombiner, false,
         {Env(GL_TEXTURE_ENV_MODE, GL_COMBINE), Env(GL_COMBINE_RGB, GL_REPLACE), Env(GL_SRC0_RGB, GL_TEXTURE),
          Env(GL_OPERAND0_RGB, GL_SRC_COLOR), Env(GL_SRC1_RGB, GL_PREVIOUS), Env(GL_OPERAND1_RGB, GL_SRC_COLOR),
          Scale(GL_RGB_SCALE, 1)}},
        {"default alpha: the texture's alpha", kDefaultAlphaCombiner, true,
         {Env(GL_COMBINE_ALPHA, GL_REPLACE), Env(GL_SRC0_ALPHA, GL_TEXTURE), Env(GL_OPERAND0_ALPHA, GL_SRC_ALPHA),
          Env(GL_SRC1_ALPHA, GL_PREVIOUS), Env(GL_OPERAND1_ALPHA, GL_SRC_ALPHA), Scale(GL_ALPHA_SCALE, 1)}},
        {"texture times primary colour, doubled", 0x02010103u, false,
         {Env(GL_TEXTURE_ENV_MODE, GL_COMBINE), Env(GL_COMBINE_RGB, GL_MODULATE), Env(GL_SRC0_RGB, GL_TEXTURE),
          Env(GL_OPERAND0_RGB, GL_SRC_COLOR), Env(GL_SRC1_RGB, GL_PRIMARY_COLOR), Env(GL_OPERAND1_RGB, GL_SRC_COLOR),
          Scale(GL_RGB_SCALE, 2)}},
        {"previous and constant by the texture's alpha", 0x01008102u, false,
         {Env(GL_TEXTURE_ENV_MODE, GL_COMBINE), Env(GL_COMBINE_RGB, GL_INTERPOLATE), Env(GL_SRC0_RGB, GL_PREVIOUS),
          Env(GL_OPERAND0_RGB, GL_SRC_COLOR), Env(GL_SRC1_RGB, GL_CONSTANT), Env(GL_OPERAND1_RGB, GL_SRC_COLOR),
          Env(GL_SRC2_RGB, GL_TEXTURE), Env(GL_OPERAND2_RGB, GL_SRC_ALPHA), Scale(GL_RGB_SCALE, 1)}},
        {"one minus the texture's alpha, added, at scale 4", 0x040D0203u, false,
         {Env(GL_TEXTURE_ENV_MODE, GL_COMBINE), Env(GL_COMBINE_RGB, GL_ADD), Env(GL_SRC0_RGB, GL_TEXTURE),
          Env(GL_OPERAND0_RGB, GL_ONE_MINUS_SRC_ALPHA), Env(GL_SRC1_RGB, GL_PRIMARY_COLOR),
          Env(GL_OPERAND1_RGB, GL_SRC_COLOR), Scale(GL_RGB_SCALE, 4)}},
        {"alpha of the primary colour although its alpha bit is clear", 0x01030001u, true,
         {Env(GL_COMBINE_ALPHA, GL_REPLACE), Env(GL_SRC0_ALPHA, GL_PRIMARY_COLOR), Env(GL_OPERAND0_ALPHA, GL_SRC_ALPHA),
          Env(GL_SRC1_ALPHA, GL_TEXTURE), Env(GL_OPERAND1_ALPHA, GL_SRC_ALPHA), Scale(GL_ALPHA_SCALE, 1)}},
        {"one minus alpha stays one minus alpha in the alpha combiner", 0x010D0408u, true,
         {Env(GL_COMBINE_ALPHA, GL_SUBTRACT), Env(GL_SRC0_ALPHA, GL_TEXTURE),
          Env(GL_OPERAND0_ALPHA, GL_ONE_MINUS_SRC_ALPHA), Env(GL_SRC1_ALPHA, GL_PREVIOUS),
          Env(GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA), Scale(GL_ALPHA_SCALE, 1)}},
    };
    for (const CombinerCase& c : cases)
    {
        // Each application must report success; Take then hands back only this word's calls, so
        // the rows stay independent.
        EXPECT_TRUE(c.alpha ? ApplyAlphaCombiner(c.word) : ApplyRGBCombiner(c.word)) << c.what;
        EXPECT_EQ(gl.Take(), c.expected) << c.what;
    }
}

TEST_F(CombinerTest, NewlyAppliedDotProductColorLeavesTheAlphaCombinerAlone)
{
    for (const unsigned dot : {0x01010601u, 0x01010701u}) // Dot3 and Dot3rgba of texture and previous
    {
        // ~0u serves as nothing cached, so on the first pass neither word matches its cache.
        unsigned colorCache = ~0u;
        unsigned alphaCache = ~0u;
        // With the dot-product colour word newly applied, the alpha word is neither issued nor
        // cached, and only the seven colour calls appear.
        ApplyCombinerGLES(colorCache, alphaCache, dot, kDefaultAlphaCombiner);
        EXPECT_EQ(colorCache, dot);
        EXPECT_EQ(alphaCache, ~0u) << "alpha word not cached";
        const Calls first = gl.Take();
        EXPECT_EQ(first.size(), 7u);
        for (const GLCall& call : first)
            EXPECT_NE(call.args[1], GL_COMBINE_ALPHA);

        // The same pass again: the colour word is cached now, so the alpha word is applied.
        ApplyCombinerGLES(colorCache, alphaCache, dot, kDefaultAlphaCombiner);
        EXPECT_EQ(alphaCache, kDefaultAlphaCombiner);
        const Calls second = gl.Take();
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(second.front(), Env(GL_COMBINE_ALPHA, GL_REPLACE));
        // On the third pass both words match their caches, so nothing at all is issued.
        ApplyCombinerGLES(colorCache, alphaCache, dot, kDefaultAlphaCombiner);
        EXPECT_EQ(gl.Take(), Calls());
    }
}

TEST_F(CombinerTest, ThreeOperandColorWithConstantAlphaStillAppliesTheAlphaWord)
{
    // Unlike the dot-product words, this three-operand colour word lets the alpha word through,
    // and into its cache, on the very first pass.
    unsigned colorCache = ~0u;
    unsigned alphaCache = ~0u;
    // Third operand byte 6: the constant's alpha.
    ApplyCombinerGLES(colorCache, alphaCache, 0x01018602u, kDefaultAlphaCombiner);
    const Calls calls = gl.Take();
    EXPECT_EQ(alphaCache, kDefaultAlphaCombiner);
    // The calls are searched for rather than compared in full, so only the presence of these three
    // calls is asserted, not their position.
    EXPECT_NE(std::find(calls.begin(), calls.end(), Env(GL_SRC2_RGB, GL_CONSTANT)), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), Env(GL_OPERAND2_RGB, GL_SRC_ALPHA)), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), Env(GL_COMBINE_ALPHA, GL_REPLACE)), calls.end());
}

TEST_F(CombinerTest, AdvancedThreeOperandKindsKeepTheUnitsFunction)
{
    std::string output;
    // Advanced three-operand kinds still return true, but they only print the warning and emit the
    // combine mode and the scale. No GL_COMBINE_RGB or source call is made, so the unit's existing
    // function stays in force.
    output = CaptureStdout([] { EXPECT_TRUE(ApplyRGBCombiner(0x0201A102u)); }); // kind 1
    EXPECT_NE(output.find("Advanced 3 arguments combiner functions are not supported by OpenGLES (only LERP is "
                          "supported)!"),
              std::string::npos);
    EXPECT_EQ(gl.Take(), (Calls{Env(GL_TEXTURE_ENV_MODE, GL_COMBINE), Scale(GL_RGB_SCALE, 2)}));
    CaptureStdout([] { EXPECT_TRUE(ApplyAlphaCombiner(0x0105E104u)); }); // kind 3
    // The alpha path emits only its scale, with no mode call at all.
    EXPECT_EQ(gl.Take(), Calls{Scale(GL_ALPHA_SCALE, 1)});
}

TEST_F(CombinerTest, OperationsAndOperandsOutsideTheTablesAreIgnored)
{
    // Each word has one field outside its table, as the notes say; the flag picks the combiner
    // that receives it.
    const std::vector<std::pair<unsigned, bool>> words = {
        {0x01010800u, false}, // operation 8
        {0x01017F00u, false}, // operation 127
        {0x01110000u, false}, // first operand index 4
        {0x01010044u, true},  // second operand index 17
        {0x01050004u | (0x40u << 16), true},
    };
    for (const auto& [word, alpha] : words)
    {
        const std::string output = CaptureStdout([&] {
            // Rejection is reported as false, together with the message, and no GL call is made.
            EXPECT_FALSE(alpha ? ApplyAlphaCombiner(word) : ApplyRGBCombiner(word)) << std::hex << word;
        });
        EXPECT_NE(output.find("is out of range; the call is ignored"), std::string::npos) << std::hex << word;
        EXPECT_EQ(gl.Take(), Calls()) << std::hex << word;
    }
    // These are arbitrary starting values that only show whether ApplyCombinerGLES writes the
    // caches.
    unsigned colorCache = 5;
    unsigned alphaCache = 6;
    // A rejected colour word leaves both caches as they were, and the alpha word is not cached
    // either.
    CaptureStdout([&] { ApplyCombinerGLES(colorCache, alphaCache, 0x01010800u, kDefaultAlphaCombiner); });
    EXPECT_EQ(colorCache, 5u);
    EXPECT_EQ(alphaCache, 6u);
}

// Words decoded once apply as the words themselves do: the same calls and output, the same caches.
TEST_F(CombinerTest, DecodedWordsApplyAsTheWordsDo)
{
    // The rows cover each path tested above: plain, doubled, interpolating, dot product, advanced
    // kinds, and both kinds of rejected word.
    const std::vector<std::pair<unsigned, unsigned>> pairs = {
        {kDefaultColorCombiner, kDefaultAlphaCombiner},
        {0x02010103u, 0x01030001u},          // doubled modulate, primary alpha
        {0x01008102u, 0x010D0408u},          // interpolation, one minus alpha subtracted
        {0x01010601u, kDefaultAlphaCombiner}, // dot product: the alpha word is left alone
        {0x0201A102u, 0x0105E104u},          // advanced three-operand kinds
        {0x01010800u, kDefaultAlphaCombiner}, // operation outside the table
        {kDefaultColorCombiner, 0x01010044u}, // operand outside the table
    };
    // Each pair runs twice, once from an empty colour cache and once with the colour word already
    // cached, so both first-pass and cached behaviour are compared.
    for (const auto& [color, alpha] : pairs)
        for (const unsigned cached : {0u, color})
        {
            unsigned colorCache = cached;
            // Both runs start from identical caches, so their end states can be compared directly.
            unsigned alphaCache = 7;
            const std::string wordOutput =
                CaptureStdout([&] { ApplyCombinerGLES(colorCache, alphaCache, color, alpha); });
            const Calls wordCalls = gl.Take();
            const unsigned wordColorCache = colorCache;
            const unsigned wordAlphaCache = alphaCache;

            colorCache = cached;
            alphaCache = 7;
            // Both words are decoded before anything is applied, and decoding alone must leave the
            // recorder empty.
            const CombinerCalls decodedColor = DecodeCombinerCalls(color, false);
            const CombinerCalls decodedAlpha = DecodeCombinerCalls(alpha, true);
            EXPECT_EQ(gl.Take(), Calls()) << "decoding calls nothing";
            // Output is captured as well, so warnings and out-of-range messages must come from the
            // apply step exactly as the word path prints them.
            const std::string decodedOutput = CaptureStdout(
                [&] { ApplyCombinerCallsGLES(colorCache, alphaCache, decodedColor, decodedAlpha); });
            EXPECT_EQ(gl.Take(), wordCalls) << std::hex << color << " " << alpha;
            EXPECT_EQ(decodedOutput, wordOutput) << std::hex << color << " " << alpha;
            EXPECT_EQ(colorCache, wordColorCache) << std::hex << color;
            EXPECT_EQ(alphaCache, wordAlphaCache) << std::hex << alpha;
        }
}

using TextureUnitTest = RecordedDeviceTest;

TEST_F(TextureUnitTest, BindsAreFilteredAndCounted)
{
    // Across both binds only three calls are recorded: unit 1 is made active, 2D texturing is
    // enabled and name 9 is bound.
    device->SetTexture(1, 9, kTexDimCUBE, false);
    device->SetTexture(1, 9, kTexDim2D, false);
    EXPECT_EQ(gl.Take(), (Calls{Call("glActiveTexture", {GL_TEXTURE1}), Call("glEnable", {GL_TEXTURE_2D}),
                                Call("glBindTexture", {GL_TEXTURE_2D, 9})}));
    // A value is written straight into the slot to show that clearing resets its identity to 0.
    device->GetTextureUnitSlot(1).identity = 77;
    device->ClearTexture(1);
    // A second clear of the unit, already disabled, emits nothing.
    device->ClearTexture(1);
    EXPECT_EQ(gl.Take(), (Calls{Call("glActiveTexture", {GL_TEXTURE1}), Call("glDisable", {GL_TEXTURE_2D})}));
    EXPECT_EQ(device->GetTextureUnitSlot(1).identity, 0);
    // The name stays cached, but a disabled unit binds again.
    device->SetTexture(1, 9, kTexDim2D, false);
    EXPECT_EQ(gl.Take().size(), 3u);
    // Over the five texture calls above, 3 changes are counted and 2 are marked redundant.
    EXPECT_EQ(device->GetStats().stateChanges[kStateChangeTexture], 3);
    EXPECT_EQ(device->GetStats().redundantStateChanges[kStateChangeTexture], 2);
}

TEST_F(TextureUnitTest, ClearingAUnitAfterInvalidationDoesNothing)
{
    // The fixture leaves unit 0 invalidated, so clearing it issues no call.
    device->ClearTexture(0);
    EXPECT_EQ(gl.Take(), Calls());
}

TEST_F(TextureUnitTest, BiasIsFiltered)
{
    device->SetTextureBias(0, 0.5f);
    device->SetTextureBias(0, 0.5f);
    // The repeated bias is filtered out, so only one glTexEnvf call is recorded.
    EXPECT_EQ(gl.Take(), Calls{Call("glTexEnvf", {0x8500, 0x8501, 0.5})});
}

TEST_F(TextureUnitTest, BordersAreRefused)
{
    const float color[4] = {};
    // The refusal is printed in DeviceError's format, and no GL call is made.
    EXPECT_NE(CaptureStdout([&] { device->SetTextureBorder(3, kTexDim2D, color); })
                  .find(DeviceError("Texture borders are not supported by OpenGLES!")),
              std::string::npos);
    EXPECT_EQ(gl.Take(), Calls());
}

// The product a * b of two column-major matrices.
std::vector<double> Multiply(const std::vector<double>& a, const std::vector<double>& b)
{
    // Entry (row, column) lives at column * 4 + row and sums a's row times b's column over k.
    std::vector<double> out(16, 0.0);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                out[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return out;
}

TEST_F(TextureUnitTest, SphereMapTurnsEyeSpaceNormalsIntoCoordinates)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetTexture(0, 4, kTexDim2D, false);
    // Sphere mapping derives coordinates from normals, so the unit needs normals and not
    // positions.
    device->SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, identity, 0, nullptr);
    EXPECT_TRUE(device->IsNormalRequiredForTexGen(0));
    EXPECT_FALSE(device->IsPositionRequiredForTexGen(0));
    // Only the translation column is set; the expected coordinates below ignore it, so it must not
    // reach the result.
    gl.modelViewMatrix[12] = 5; // a modelview that only translates
    gl.modelViewMatrix[13] = -3;
    gl.modelViewMatrix[14] = 2;
    // Drops the calls made during setup so that only BeforeDrawCall's calls are examined.
    gl.Clear();
    device->BeforeDrawCall();
    const Calls calls = gl.Take();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], Call("glGetFloatv", {GL_MODELVIEW_MATRIX}));
    EXPECT_EQ(calls[1], Call("glActiveTexture", {GL_TEXTURE0}));
    EXPECT_EQ(calls[2], Call("glMatrixMode", {GL_TEXTURE}));
    EXPECT_EQ(calls[3].name, "glLoadMatrixf");
    EXPECT_EQ(calls[4].name, "glMultMatrixf");
    EXPECT_EQ(calls[5], Call("glMatrixMode", {GL_MODELVIEW}));

    // The texture stage ends with the loaded matrix times the multiplied one, in GL's
    // post-multiply order.
    const std::vector<double> texture = Multiply(calls[3].args, calls[4].args);
    // A unit eye-space normal, taken with w = 1. The expected coordinates are 0.5 + 0.5 * n, that
    // is s = 0.8 and t = 0.1.
    const double normal[3] = {0.6, -0.8, 0.0};
    for (int row = 0; row < 2; ++row)
    {
        const double coordinate =
            texture[row] * normal[0] + texture[4 + row] * normal[1] + texture[8 + row] * normal[2] + texture[12 + row];
        EXPECT_NEAR(coordinate, 0.5 + 0.5 * normal[row], 1e-6) << row;
    }
}

TEST_F(TextureUnitTest, TexGenModesLoadTheirMatrices)
{
    float matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    device->SetTexture(0, 4, kTexDim2D, false);
    device->SetTexture(1, 5, kTexDim2D, false);
    // Object-linear on unit 0 and eye-linear on unit 1 both need vertex positions.
    device->SetTextureTransform(0, kTexDim2D, kTexGenObject, false, matrix, 0, nullptr);
    device->SetTextureTransform(1, kTexDim2D, kTexGenEyeLinear, false, matrix, 0, nullptr);
    EXPECT_TRUE(device->IsPositionRequiredForTexGen(0));
    EXPECT_TRUE(device->IsPositionRequiredForTexGen(1));
    gl.Clear();
    device->BeforeDrawCall();
    std::vector<std::string> names;
    for (const GLCall& call : gl.Take())
        names.push_back(call.name);
    // Each unit's group starts with glGetFloatv. Unit 0, the object mode, only loads one matrix.
    // Unit 1, the eye mode, reads a matrix again, then loads and multiplies, and finally restores
    // GL_MODELVIEW.
    EXPECT_EQ(names, (std::vector<std::string>{"glGetFloatv", "glActiveTexture", "glMatrixMode", "glLoadMatrixf",
                                               "glGetFloatv", "glActiveTexture", "glMatrixMode", "glGetFloatv",
                                               "glLoadMatrixf", "glMultMatrixf", "glMatrixMode"}));

    device->SetTextureTransform(1, kTexDim2D, kTexGenCubeReflect, false, matrix, 0, nullptr);
    gl.Clear();
    const std::string output = CaptureStdout([&] { device->BeforeDrawCall(); });
    EXPECT_NE(output.find(DeviceError("TexGen cube modes are not supported by OpenGLES!")), std::string::npos);
    // A cube texgen mode is refused with an error, and exactly one glLoadIdentity is issued in its
    // place.
    EXPECT_EQ(gl.CallsNamed("glLoadIdentity").size(), 1u);
}
} // namespace
