#include "External/brisol/Library/BrisolCombine.h"
#include "External/brisol/Library/BrisolParseText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Brisol;

namespace
{

struct CombineCase
{
    const char* items; // the inside of a SetTexture block
    uint32_t rgb;
    uint32_t alpha;
};

// Names each case by its text, so test names do not carry addresses that change from run to run.
void PrintTo(const CombineCase& c, std::ostream* out)
{
    *out << '"' << c.items << '"';
}

// Parses the stage inside a minimal shader and returns it.
ParsedTextureStage ParseStage(const std::string& items)
{
    const std::string text = "Shader \"c\" { SubShader { Pass { SetTexture [_MainTex] { " + items + " } } } }";
    ParsedShader shader;
    EXPECT_TRUE(ParseShaderText(text.c_str(), shader)) << items;
    if (shader.body.empty() || shader.body[0].passes.empty() || shader.body[0].passes[0].stages.empty())
        return {};
    return shader.body[0].passes[0].stages[0];
}

class CombineWordTest : public ::testing::TestWithParam<CombineCase>
{
};

TEST_P(CombineWordTest, CompilesToTheCombinerWords)
{
    const CombineCase& c = GetParam();
    const ParsedTextureStage stage = ParseStage(c.items);
    EXPECT_EQ(stage.rgbCombiner, c.rgb) << c.items << std::hex << " rgb 0x" << stage.rgbCombiner;
    EXPECT_EQ(stage.alphaCombiner, c.alpha) << c.items << std::hex << " alpha 0x" << stage.alphaCombiner;
}

const CombineCase kCombineCases[] = {
    // Defaults: texture colour and texture alpha, scale 1.
    {"", 0x01010000, 0x01050004},
    {"constantColor (1, 0, 0, 1)", 0x01010000, 0x01050004},
    // The eleven forms; scale 1 unless Double (2) or Quad (4).
    {"combine texture", 0x01010000, 0x01010000},
    {"combine texture * primary double", 0x02010103, 0x02010103},
    {"combine previous + texture quad", 0x04000201, 0x04000201},
    {"combine previous +- texture", 0x01000301, 0x01000301},
    {"combine previous - texture", 0x01000401, 0x01000401},
    {"combine texture dot3 primary", 0x01010603, 0x01010603},
    {"combine texture dot3rgba primary Double", 0x02010703, 0x02010703},
    {"combine previous lerp (texture) constant", 0x01008102, 0x01008102},
    {"combine texture * primary + previous", 0x0101A300, 0x0101A300},
    {"combine texture * primary +- previous", 0x0101C300, 0x0101C300},
    {"combine texture * primary - constant", 0x0101E302, 0x0101E302},
    // Operands: alpha of a source adds 4, one minus adds 8.
    {"combine one - texture", 0x01090000, 0x01090000},
    {"combine one - texture alpha * one - primary alpha", 0x010D010F, 0x010D010F},
    {"combine previous lerp (one - texture alpha) constant", 0x01008D02, 0x01008D02},
    // Separate alpha: the second expression with both of its operands read as alphas.
    {"combine texture, primary alpha", 0x01010000, 0x01070004},
    {"combine texture * primary, texture * primary", 0x01010103, 0x01050107},
    {"combine primary * texture alpha, texture alpha", 0x01030105, 0x01050004},
    // A later combine replaces both words.
    {"combine texture, primary combine constant", 0x01020000, 0x01020000},
};

INSTANTIATE_TEST_SUITE_P(Forms, CombineWordTest, ::testing::ValuesIn(kCombineCases));

TEST(BrisolCombine, WordFieldsOfTheModulateDoubleExample)
{
    const uint32_t word = CompileCombine(CombineExpression{kCombineModulate, 1, 3, 0, 2});
    EXPECT_EQ(word >> 24, 2u);          // scale
    EXPECT_EQ(word >> 16 & 0xFF, 1u);   // texture
    EXPECT_EQ(word >> 8 & 0xFF, 1u);    // modulate
    EXPECT_EQ(word & 0xFF, 3u);         // primary
    EXPECT_EQ(word, 0x02010103u);
}

TEST(BrisolCombine, StageMatrixAndConstantColour)
{
    const ParsedTextureStage stage = ParseStage("matrix [_Rot] constantColor [_Tint] combine constant");
    EXPECT_TRUE(stage.hasMatrix);
    EXPECT_EQ(stage.matrix, "_Rot");
    EXPECT_TRUE(stage.hasConstantColor);
    EXPECT_TRUE(stage.constantColor.isProperty);
    EXPECT_EQ(stage.constantColor.property, "_Tint");
    EXPECT_EQ(stage.rgbCombiner, 0x01020000u);
}

} // namespace
