/*
 * Tests that feed shader text to ParseShaderText and check the ParsedShader tree it builds and the
 * messages that MessagesOfLastParse returns. A table of malformed texts checks that each one fails
 * with exactly one syntax error of kind 0 and that the parser does not stay marked as parsing. The
 * other tests check nested blocks, how each command stores its values, property forms, pass kinds,
 * sub-programs dropped by renderer type, the #LINE directive and the limit on nesting depth.
 */
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolParseText.h"
#include "External/brisol/Library/BrisolScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Brisol;

namespace
{

// Places the given text inside a shader named "T" with one SubShader, so error messages read
// "Syntax error in T: ...".
std::string Wrap(const std::string& subShaderBody)
{
    return "Shader \"T\" { SubShader { " + subShaderBody + " } }";
}

struct ErrorCase
{
    const char* text;
    // The full expected text has the form "Syntax error in <shader name>: <offending token> at
    // line <n>".
    const char* message; // the one recorded error
};

class GrammarErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(GrammarErrorTest, RecordsOneSyntaxErrorAtTheOffendingToken)
{
    const ErrorCase& c = GetParam();
    ParsedShader shader;
    EXPECT_FALSE(ParseShaderText(c.text, shader));
    // ASSERT stops the test here on a wrong count, so the reads of element 0 below never go out of
    // range.
    ASSERT_EQ(MessagesOfLastParse().size(), 1u) << c.text;
    EXPECT_EQ(MessagesOfLastParse()[0].message, c.message);
    EXPECT_EQ(MessagesOfLastParse()[0].kind, 0);
    // The failed parse must still clear the in-progress state, or the next call would start from
    // what this one left behind.
    EXPECT_FALSE(IsParsingShader());
}

const ErrorCase kErrorCases[] = {
    {"", "Syntax error in :  at line 1"},
    {"\n\n", "Syntax error in :  at line 3"},
    {"Pass {}", "Syntax error in : Pass at line 1"},
    {"Shader \"T\" { SubShader { Cull Off } }", "Syntax error in T: } at line 1"},
    {"Shader \"T\" {\n Category {\n SubShader { Pass {} }\n Cull Off\n }\n}", "Syntax error in T: Cull at line 4"},
    {"Shader \"T\" { SubShader { Pass { SetTexture [_A] Cull Off } } }", "Syntax error in T: Cull at line 1"},
    {"Shader \"T\" { SubShader { Pass { ZTest Off } } }", "Syntax error in T: Off at line 1"},
    {"Shader \"T\" { SubShader { Pass { ColorMask Off } } }", "Syntax error in T: Off at line 1"},
    {"Shader \"T\" { SubShader { Tags { \"A\" = B } Pass {} } }", "Syntax error in T: B at line 1"},
    {"Shader \"T\" { SubShader { Tags { A = \"B\" } Pass {} } }", "Syntax error in T: \"B\" at line 1"},
    {"Shader \"T\" { SubShader { Pass { Cull \xC3\xA9 } } }", "Syntax error in T: \xC3 at line 1"},
    {"Shader \"T\" { SubShader { OffscreenPass { Cull Off TextureSize 4 } } }", "Syntax error in T: TextureSize at line 1"},
    {"Shader \"T\" { SubShader { GrabPass { Cull Off } } }", "Syntax error in T: Cull at line 1"},
    {"Shader \"T\" { SubShader { Pass { Fog { Lighting On } } } }", "Syntax error in T: Lighting at line 1"},
    {"Shader \"T\" { Properties { _C (\"c\", Float) = (1,1) } }", "Syntax error in T: ) at line 1"},
    {"Shader \"T\" { Properties { _T (\"t\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1) } }",
     "Syntax error in T: Color at line 1"},
    {"Shader \"T\" { SubShader { Pass { BindChannels { } } } }", "Syntax error in T: } at line 1"},
    {"Shader \"T\" { SubShader { Pass { SetTexture [_A] { combine texture * } } } }", "Syntax error in T: } at line 1"},
    {"Shader \"T\" { SubShader { Pass { SetTexture [_A] { combine one texture } } } }",
     "Syntax error in T: texture at line 1"},
    {"Shader \"T\" { SubShader { Pass {} } } Shader", "Syntax error in T: Shader at line 1"},
    {"Shader \"T\" { Fallback }", "Syntax error in T: } at line 1"},
    {"Shader \"T\" { SubShader { Pass { Material { Diffuse 1 } } } }", "Syntax error in T: 1 at line 1"},
    {"Shader \"T\" { SubShader { Pass { Program \"p\" { SubProgram { } \"x\" } } } }", "Syntax error in T: \"x\" at line 1"},
    {"Shader \"T\" { SubShader { Pass { Program \"p\" { \"x\" SubProgram { } } } } }",
     "Syntax error in T: SubProgram at line 1"},
    {"Shader \"T\"\n{\n  SubShader\n  {\n    Pass { Blend One }\n  }\n}", "Syntax error in T: } at line 5"},
    {"Shader \"T\" { SubShader { Pass {} } }\n/* open", "Syntax error in T: /* at line 2"},
};

INSTANTIATE_TEST_SUITE_P(Rows, GrammarErrorTest, ::testing::ValuesIn(kErrorCases));

// Cull and Lighting stay on the Category, while the SubShader becomes its child. Fallback is a
// second top-level body block.
TEST(BrisolGrammar, NestedBlocksKeepTheirCommandsInOrder)
{
    ParsedShader shader;
    ASSERT_TRUE(ParseShaderText("Shader \"N\" { Category { Cull Front Lighting On SubShader { ZWrite Off "
                                "Pass { Blend SrcAlpha OneMinusSrcAlpha } Pass { } } } Fallback \"Other\", 2 }",
                                shader));
    EXPECT_EQ(shader.name, "N");
    // The global shader name is set by a successful parse as well as by the returned tree.
    EXPECT_EQ(g_LastParsedShaderName, "N");
    ASSERT_EQ(shader.body.size(), 2u);
    const ParsedBlock& category = shader.body[0];
    EXPECT_EQ(category.kind, BlockKind::Category);
    ASSERT_EQ(category.commands.size(), 2u);
    EXPECT_EQ(category.commands[0].kind, CommandKind::Cull);
    // Cull Front is stored as 1, while Cull Off below is stored as 0.
    EXPECT_EQ(category.commands[0].values[0], 1);
    ASSERT_EQ(category.children.size(), 1u);
    const ParsedBlock& subShader = category.children[0];
    ASSERT_EQ(subShader.passes.size(), 2u);
    // The two Blend factors are kept in order as 5 and 10.
    EXPECT_EQ(subShader.passes[0].commands[0].values[0], 5);
    EXPECT_EQ(subShader.passes[0].commands[0].values[1], 10);
    EXPECT_TRUE(subShader.passes[1].commands.empty());
    EXPECT_EQ(shader.body[1].kind, BlockKind::Fallback);
    EXPECT_EQ(shader.body[1].fallbackName, "Other");
}

// Every command in this one Pass, fourteen in all, becomes its own entry in the same order as the
// text.
TEST(BrisolGrammar, CommandValues)
{
    ParsedShader shader;
    ASSERT_TRUE(ParseShaderText(Wrap("Pass { Cull Off AlphaTest Off AlphaTest GEqual [_Cutoff] Blend Off "
                                     "ShadeModel Flat ColorMaterial AmbientAndDiffuse Offset -1, [_Units] "
                                     "LOD 150.9 TexCount 3 SeparateSpecular On AlphaToMask False ZTest False "
                                     "Color (.1, .2, .3) Name \"n\" }")
                                    .c_str(),
                                shader));
    const std::vector<ParsedCommand>& c = shader.body[0].passes[0].commands;
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].values[0], 0);
    EXPECT_EQ(c[1].kind, CommandKind::AlphaTest);
    // AlphaTest Off stores 0, while AlphaTest GEqual [_Cutoff] stores 7 and keeps the property
    // name in floats[0].
    EXPECT_EQ(c[1].values[0], 0);
    EXPECT_EQ(c[2].values[0], 7);
    EXPECT_EQ(c[2].floats[0].property, "_Cutoff");
    // Blend Off is stored as the pair 1, 0.
    EXPECT_EQ(c[3].values[0], 1);
    EXPECT_EQ(c[3].values[1], 0);
    EXPECT_EQ(c[4].values[0], 1);
    EXPECT_EQ(c[5].values[0], 5);
    // Offset keeps a constant and a property side by side: -1 as a constant, then _Units by name.
    EXPECT_EQ(c[6].floats[0].constant, -1.0f);
    EXPECT_EQ(c[6].floats[1].property, "_Units");
    // LOD 150.9 is truncated to the integer 150.
    EXPECT_EQ(c[7].values[0], 150);
    EXPECT_EQ(c[8].kind, CommandKind::TexCount);
    EXPECT_EQ(c[9].values[0], 1);
    EXPECT_EQ(c[10].values[0], 0);
    EXPECT_EQ(c[11].values[0], 0);
    // Color with three numbers records a count of 3, and the missing fourth component is filled
    // with 1.
    EXPECT_EQ(c[12].vector.componentCount, 3);
    EXPECT_EQ(c[12].vector.components[3].constant, 1.0f);
    EXPECT_EQ(c[13].text, "n");
}

// Material and Fog each become a single command, and their entries are kept in that command's
// items.
TEST(BrisolGrammar, MaterialAndFogBlocks)
{
    ParsedShader shader;
    ASSERT_TRUE(ParseShaderText(Wrap("Pass { Material { Diffuse (1,0,0,1) Shininess [_Shine] Emission [_E] } "
                                     "Fog { Mode [_FogMode] Range 1, [_End] Density .5 Color (0,0,0,0) Mode Exp2 } }")
                                    .c_str(),
                                shader));
    const std::vector<ParsedCommand>& c = shader.body[0].passes[0].commands;
    ASSERT_EQ(c.size(), 2u);
    ASSERT_EQ(c[0].items.size(), 3u);
    EXPECT_EQ(c[0].items[0].kind, CommandKind::MaterialDiffuse);
    EXPECT_EQ(c[0].items[1].floats[0].property, "_Shine");
    // A bracketed name such as [_E] gives a vector bound to a property rather than constant
    // numbers.
    EXPECT_TRUE(c[0].items[2].vector.isProperty);
    ASSERT_EQ(c[1].items.size(), 5u);
    // Mode with a bracketed property becomes FogModeValue, but Mode with a keyword becomes
    // FogMode. Exp2 is stored as 3.
    EXPECT_EQ(c[1].items[0].kind, CommandKind::FogModeValue);
    EXPECT_EQ(c[1].items[0].floats[0].property, "_FogMode");
    EXPECT_EQ(c[1].items[1].kind, CommandKind::FogRange);
    EXPECT_EQ(c[1].items[1].floats[1].property, "_End");
    EXPECT_EQ(c[1].items[4].kind, CommandKind::FogMode);
    EXPECT_EQ(c[1].items[4].values[0], 3);
}

// Each property line becomes one ParsedProperty. The streamed text shows the first parse message
// if the parse fails.
TEST(BrisolGrammar, PropertyForms)
{
    ParsedShader shader;
    ASSERT_TRUE(ParseShaderText(
        "Shader \"P\" { Properties {\n"
        " _Color (\"Main Color\", Color) = (1, .5, .25, 1)\n"
        " _Shine (\"Shine\", Range (0.01, 1)) = 0.078\n"
        " _F (\"F\", Float) = 2\n"
        " _FV (\"FV\", Float) = (1, 2, 3, 4)\n"
        " _V (\"V\", Static Vector) = [_Other]\n"
        " _Tex (\"Tex\", 2D) = \"white\" { TexGen SphereMap }\n"
        " _Cube (\"Cube\", Cube) = \"\" { Matrix [_Rot] LightmapMode 2D }\n"
        " _M (\"M\", Rect) = \"black\" { Matrix { Translate (1, 2, 3) Scale (4, 5, 6) Scale (7, 8, 9) } }\n"
        " _Last (\"L\", Any) = \"gray\"\n"
        "} }",
        shader))
        << (MessagesOfLastParse().empty() ? "" : MessagesOfLastParse()[0].message);
    const std::vector<ParsedProperty>& p = shader.properties;
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[0].type, PropertyType::Color);
    EXPECT_EQ(p[0].description, "Main Color");
    EXPECT_EQ(p[1].type, PropertyType::Range);
    EXPECT_FLOAT_EQ(p[1].minimum, 0.01f);
    EXPECT_FLOAT_EQ(p[1].maximum, 1.0f);
    EXPECT_FLOAT_EQ(p[1].value, 0.078f);
    EXPECT_EQ(p[2].type, PropertyType::Float);
    // A Float property whose default is a four-number tuple is typed as Vector.
    EXPECT_EQ(p[3].type, PropertyType::Vector);
    EXPECT_TRUE(p[4].isStatic);
    EXPECT_TRUE(p[4].vector.isProperty);
    EXPECT_EQ(p[5].type, PropertyType::Texture);
    // Texture dimension follows the declared kind: 2D gives 2, Cube gives 4 and Any gives 6.
    EXPECT_EQ(p[5].dimension, 2);
    EXPECT_EQ(p[5].defaultTexture, "white");
    // TexGen SphereMap stores mode 1.
    EXPECT_EQ(p[5].texEnv.texGenMode, 1);
    EXPECT_TRUE(p[6].texEnv.hasMatrix);
    EXPECT_EQ(p[6].texEnv.matrixProperty, "_Rot");
    EXPECT_TRUE(p[6].texEnv.lightmapMode);
    EXPECT_EQ(p[6].dimension, 4);
    EXPECT_TRUE(p[7].texEnv.hasOwnMatrix);
    // Within the Matrix block, the second Scale replaces the first, so scale[0] is 7. The
    // Translate values are kept.
    EXPECT_EQ(p[7].texEnv.matrix.scale[0], 7.0f);
    EXPECT_EQ(p[7].texEnv.matrix.translation[2], 3.0f);
    EXPECT_EQ(p[8].dimension, 6);
}

// Each pass form gets its own PassKind in the SubShader's list, in text order.
TEST(BrisolGrammar, PassKinds)
{
    ParsedShader shader;
    ASSERT_TRUE(ParseShaderText(Wrap("UsePass \"Other/BASE\" "
                                     "GrabPass { TextureSize 64.7 BorderScale [_B] Name \"g\" Tags { \"A\" = \"1\" } "
                                     "TextureName \"_Grab\" TextureScale .5 } "
                                     "OffscreenPass { ClearColor (0,0,0,1) ClearDepth TextureSize 32 Cull Off Tags "
                                     "{ B = C } SetTexture [_X] } "
                                     "ScriptPass { ScriptName \"First\" ScriptName \"Second\" Lighting Off }")
                                    .c_str(),
                                shader));
    const std::vector<ParsedPass>& passes = shader.body[0].passes;
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[0].kind, PassKind::Use);
    EXPECT_EQ(passes[0].name, "Other/BASE");
    EXPECT_EQ(passes[1].kind, PassKind::Grab);
    ASSERT_EQ(passes[1].commands.size(), 6u);
    // TextureSize 64.7 is truncated to 64. All six GrabPass entries, Name and Tags among them,
    // count as commands.
    EXPECT_EQ(passes[1].commands[0].values[0], 64);
    EXPECT_EQ(passes[2].kind, PassKind::Offscreen);
    EXPECT_EQ(passes[2].commands.size(), 5u);
    // SetTexture inside OffscreenPass goes into stages, not commands, which leaves five commands.
    EXPECT_EQ(passes[2].stages.size(), 1u);
    EXPECT_EQ(passes[3].kind, PassKind::Script);
    // When ScriptName is given twice, the later one is the name that is kept.
    EXPECT_EQ(passes[3].name, "Second");
}

TEST(BrisolGrammar, ScriptPassWithoutScriptNameFailsAfterTheParse)
{
    ParsedShader shader;
    EXPECT_FALSE(ParseShaderText("Shader \"S\" { SubShader {\n ScriptPass {\n Lighting Off } } }", shader));
    ASSERT_EQ(MessagesOfLastParse().size(), 1u);
    EXPECT_EQ(MessagesOfLastParse()[0].message, "Syntax error in S: No ScriptName given in ScriptPass at line 3");
    EXPECT_EQ(MessagesOfLastParse()[0].line, 3);
    // Parsing went on to the end.
    ASSERT_EQ(shader.body.size(), 1u);
    EXPECT_EQ(shader.body[0].passes[0].commands.size(), 1u);
}

TEST(BrisolGrammar, FallbackForms)
{
    ParsedShader shader;
    // Each of the three Fallback forms becomes its own body block. The Off form sets fallbackOff
    // instead of a name.
    ASSERT_TRUE(ParseShaderText("Shader \"F\" { Fallback \"A\" Fallback \"B\", 3 Fallback Off }", shader));
    ASSERT_EQ(shader.body.size(), 3u);
    EXPECT_EQ(shader.body[1].fallbackName, "B");
    EXPECT_TRUE(shader.body[2].fallbackOff);
}

// Each row checks IsSubProgramSkipped directly and through a full parse that passes the same
// renderer as the third argument. The type string can list several types. The untyped second
// SubProgram is kept in every row, so a skipped typed one leaves one sub-program and a kept one
// leaves two.
TEST(BrisolGrammar, SubProgramsSkippedByRendererType)
{
    const struct
    {
        const char* type;
        int renderer;
        bool skipped;
    } cases[] = {
        {"d3d9", 0, true},          {"opengl", 0, false},  {"opengl", 1, true},   {"d3d9", 1, false},
        {"d3d9 opengl", 2, true},   {"opengl", 2, true},   {"other", 2, false},   {"d3d9", 3, false},
        {"opengl", 3, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsSubProgramSkipped(c.type, c.renderer), c.skipped) << c.type << " " << c.renderer;
        const std::string text = std::string("Shader \"G\" { SubShader { Pass { Program \"p\" { SubProgram \"") +
                                 c.type + "\" { \"!!ARBvp1.0\" Bind \"vertex\", vertex Local 0, (1,2,3,4) "
                                          "Matrix 1, [_M] SetTexture [_T] { 2D } Keywords { \"A\" \"B\" } } "
                                          "SubProgram { \"x\" } } } } }";
        ParsedShader shader;
        ASSERT_TRUE(ParseShaderText(text.c_str(), shader, c.renderer)) << c.type;
        const ParsedProgram& program = *shader.body[0].passes[0].commands[0].program;
        ASSERT_EQ(program.subPrograms.size(), c.skipped ? 1u : 2u) << c.type << " " << c.renderer;
        if (!c.skipped)
        {
            const std::vector<ParsedSubProgramItem>& items = program.subPrograms[0].items;
            // The six items are the program string, Bind, Local, Matrix, SetTexture and Keywords.
            // The SetTexture dimension 2D is stored as 2.
            ASSERT_EQ(items.size(), 6u);
            EXPECT_EQ(items[1].value, 1);
            EXPECT_EQ(items[2].vector.components[3].constant, 4.0f);
            EXPECT_EQ(items[3].text, "_M");
            EXPECT_EQ(items[4].value, 2);
            EXPECT_EQ(items[5].keywords.size(), 2u);
        }
    }
}

// A Program block on its own, with no Shader around it, is a complete text. The result goes into
// shader.program, and isProgramOnly is set.
TEST(BrisolGrammar, ProgramAloneIsAWholeText)
{
    ParsedShader shader;
    ASSERT_TRUE(ParseShaderText("Program \"p\" { \"!!ARBfp1.0\" }", shader));
    EXPECT_TRUE(shader.isProgramOnly);
    ASSERT_TRUE(shader.program);
    EXPECT_EQ(shader.program->subPrograms.size(), 1u);
    // A SubProgram written without a type string has hasType cleared.
    EXPECT_FALSE(shader.program->subPrograms[0].hasType);
}

TEST(BrisolGrammar, LineDirectiveMovesErrorLines)
{
    ParsedShader shader;
    EXPECT_FALSE(ParseShaderText("Shader \"L\" {\n#LINE 100\n\n Pass }", shader));
    ASSERT_EQ(MessagesOfLastParse().size(), 1u);
    EXPECT_EQ(MessagesOfLastParse()[0].message, "Syntax error in L: Pass at line 101");
    EXPECT_EQ(MessagesOfLastParse()[0].line, 101);
}

TEST(BrisolGrammar, DeepNestingEndsInAnErrorAndLeavesTheParserUsable)
{
    // 5000 Category blocks that are never closed go past the nesting limit.
    std::string text = "Shader \"D\" { ";
    for (int i = 0; i < 5000; ++i)
        text += "Category { ";
    ParsedShader deep;
    EXPECT_FALSE(ParseShaderText(text.c_str(), deep));
    ASSERT_EQ(MessagesOfLastParse().size(), 1u);
    EXPECT_EQ(MessagesOfLastParse()[0].message.rfind("Syntax error in D: ", 0), 0u);
    EXPECT_FALSE(IsParsingShader());
    // After the failure, the lexer depth is back to zero and a new shader parses normally.
    EXPECT_EQ(GetLexerDepth(), 0);

    ParsedShader next;
    EXPECT_TRUE(ParseShaderText("Shader \"E\" { SubShader { Pass { } } }", next));
    EXPECT_EQ(g_LastParsedShaderName, "E");

    // Nesting within the bound parses.
    std::string nested = "Shader \"N\" { ";
    // 500 levels of nesting, each closed, are within the limit and parse without error.
    for (int i = 0; i < 500; ++i)
        nested += "Category { ";
    nested += "SubShader { Pass { } }";
    for (int i = 0; i < 500; ++i)
        nested += " }";
    nested += " }";
    ParsedShader ok;
    EXPECT_TRUE(ParseShaderText(nested.c_str(), ok));
}

} // namespace
