/*
 * Tests for the shader-text scanner. ScanAll pushes a text with SetupLexer, calls yylex until
 * kTokEnd, copies each token with its yylval values, scanner state and line, then pops the text
 * with TearDownLexer. The word table runs through ScanAfter: a prefix opens a scanner state, and
 * the next word's token, value and resulting state are checked. The remaining tests cover
 * whole-word matching, number forms, strings, line counting, the #LINE directive, comments and the
 * stack of pushed texts. The scanner's state is global, so every test leaves the stack empty.
 */
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolScanner.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Brisol;

namespace
{

// A copy of one token, taken right after yylex because the next call overwrites yylval and yytext.
struct Scanned
{
    int token = 0;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;  // yylval's text for identifiers, strings and brackets; yytext otherwise
    // The scanner state and line number once this token has been read.
    ScannerState stateAfter = kScanInitial;
    int lineAfter = 0;
};

// Scans the whole text from the initial state.
std::vector<Scanned> ScanAll(const std::string& text)
{
    std::vector<Scanned> tokens;
    // 0 starts from the initial state; in the pop test a 1 keeps the current state instead.
    SetupLexer(text.c_str(), 0);
    // Stops after 10000 tokens, so a scanner that never returns kTokEnd fails the test instead of
    // hanging it.
    for (int guard = 0; guard < 10000; ++guard)
    {
        const int token = yylex();
        if (token == kTokEnd)
            break;
        // For these tokens the text comes from yylval: a string without its quotes, a bracket name
        // without its brackets ("[_MainTex]" gives "_MainTex").
        const bool hasText = token == kTokIdentifier || token == kTokString || token == kTokBracket;
        tokens.push_back(Scanned{token, yylval.intValue, yylval.floatValue, hasText ? yylval.text : yytext,
                                 GetScannerState(), yylineno});
    }
    // Pops the text so that the stack is empty again for the next scan.
    TearDownLexer();
    return tokens;
}

// The token that a word scans to right after the given prefix (which opens a scanner state).
Scanned ScanAfter(const std::string& prefix, const std::string& word)
{
    const std::vector<Scanned> before = ScanAll(prefix);
    const std::vector<Scanned> all = ScanAll(prefix + " " + word);
    EXPECT_GT(all.size(), before.size()) << prefix << " " << word;
    return all.size() > before.size() ? all[before.size()] : Scanned{};
}

struct WordCase
{
    const char* prefix; // text before the word: opens the state the word is scanned in
    const char* word;
    int token;
    int value;
    ScannerState stateAfter;
};

class ScannerWordTest : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(ScannerWordTest, ScansToItsTokenValueAndState)
{
    const WordCase& c = GetParam();
    const Scanned scanned = ScanAfter(c.prefix, c.word);
    EXPECT_EQ(scanned.token, c.token) << c.prefix << " " << c.word << " gave " << TokenKindName(scanned.token);
    EXPECT_EQ(scanned.intValue, c.value) << c.prefix << " " << c.word;
    EXPECT_EQ(scanned.stateAfter, c.stateAfter) << c.prefix << " " << c.word;
}

// The same word scans differently by state: Off is kTokOff at top level and after AlphaTest, an
// identifier after ZTest, and kTokDepthWriteMode 0 after ZWrite. A word that does not fit the open
// state scans as an identifier and leaves the state open. The misspellings SeperateSpecular and
// Allways are accepted.
const WordCase kWordCases[] = {
    // Case does not matter; keywords match whole words only.
    {"", "SHADER", kTokShader, 0, kScanInitial},
    {"", "shader", kTokShader, 0, kScanInitial},
    {"", "ShAdEr", kTokShader, 0, kScanInitial},
    {"", "SeperateSpecular", kTokSeparateSpecular, 0, kScanInitial},
    {"", "On", kTokOn, 0, kScanInitial},
    {"", "true", kTokOn, 0, kScanInitial},
    {"", "Off", kTokOff, 0, kScanInitial},
    {"", "FALSE", kTokOff, 0, kScanInitial},
    {"", "Front", kTokCullMode, 1, kScanInitial},
    {"", "Back", kTokCullMode, 2, kScanInitial},
    {"", "One", kTokBlendFactor, 1, kScanInitial},
    {"", "ConstantColor", kTokBlendFactor, 11, kScanInitial},
    {"", "AppDstAdd", kTokBlendFactor, 16, kScanInitial},
    {"", "OneMinusSrcAlpha", kTokBlendFactor, 10, kScanInitial},
    {"", "2D", kTokTextureDimension, 2, kScanTextureStage},
    {"", "3d", kTokTextureDimension, 3, kScanTextureStage},
    {"", "Cube", kTokTextureDimension, 4, kScanTextureStage},
    {"", "Rect", kTokTextureDimension, 5, kScanTextureStage},
    {"", "Any", kTokTextureDimension, 6, kScanTextureStage},
    {"", "SetTexture", kTokSetTexture, 0, kScanTextureStage},
    {"", "Matrix", kTokMatrix, 0, kScanMatrixName},
    {"", "Bind", kTokBind, 0, kScanBind},
    {"", "Fog", kTokFog, 0, kScanFog},
    {"", "ZWrite", kTokZWrite, 0, kScanDepthWrite},
    {"", "ZTest", kTokZTest, 0, kScanDepthTest},
    {"", "AlphaTest", kTokAlphaTest, 0, kScanAlphaTest},
    {"", "ColorMask", kTokColorMask, 0, kScanColorMask},
    {"", "ColorMaterial", kTokColorMaterial, 0, kScanColorMaterial},
    {"", "Combine", kTokIdentifier, 0, kScanInitial},
    {"", "Scale", kTokIdentifier, 0, kScanInitial},
    // Depth test.
    {"ZTest", "Always", kTokCompareFunction, 8, kScanInitial},
    {"ZTest", "LEqual", kTokCompareFunction, 4, kScanInitial},
    {"ZTest", "True", kTokCompareFunction, 4, kScanInitial},
    {"ZTest", "False", kTokCompareFunction, 0, kScanInitial},
    {"ZTest", "Off", kTokIdentifier, 0, kScanDepthTest},
    // Alpha test.
    {"AlphaTest", "Allways", kTokCompareFunction, 8, kScanInitial},
    {"AlphaTest", "Always", kTokCompareFunction, 8, kScanInitial},
    {"AlphaTest", "Greater", kTokCompareFunction, 5, kScanInitial},
    {"AlphaTest", "Off", kTokOff, 0, kScanInitial},
    {"AlphaTest", "True", kTokIdentifier, 0, kScanAlphaTest},
    // Colour mask.
    {"ColorMask", "RGB", kTokColorMaskBits, 14, kScanInitial},
    {"ColorMask", "A", kTokColorMaskBits, 1, kScanInitial},
    {"ColorMask", "0", kTokColorMaskBits, 0, kScanInitial},
    {"ColorMask", "rgba", kTokColorMaskBits, 15, kScanInitial},
    {"ColorMask", "Off", kTokIdentifier, 0, kScanColorMask},
    {"ColorMask", "RGBX", kTokIdentifier, 0, kScanColorMask},
    // Depth write.
    {"ZWrite", "Off", kTokDepthWriteMode, 0, kScanInitial},
    {"ZWrite", "on", kTokDepthWriteMode, 1, kScanInitial},
    {"ZWrite", "App", kTokDepthWriteMode, 2, kScanInitial},
    {"ZWrite", "True", kTokIdentifier, 0, kScanDepthWrite},
    // Colour material.
    {"ColorMaterial", "AmbientAndDiffuse", kTokColorMaterialMode, 5, kScanInitial},
    {"ColorMaterial", "Emission", kTokColorMaterialMode, 4, kScanInitial},
    {"ColorMaterial", "Shininess", kTokIdentifier, 0, kScanColorMaterial},
    // Fog.
    {"Fog {", "Off", kTokFogMode, 0, kScanFog},
    {"Fog {", "Exp2", kTokFogMode, 3, kScanFog},
    {"Fog {", "Color", kTokColor, 0, kScanFog},
    {"Fog {", "Range", kTokRange, 0, kScanFog},
    {"Fog {", "Density", kTokDensity, 0, kScanFog},
    {"Fog {", "Mode", kTokMode, 0, kScanFog},
    {"Fog {", "Lighting", kTokIdentifier, 0, kScanFog},
    {"Fog {", "}", '}', 0, kScanInitial},
    // Bind.
    {"Bind \"c\",", "Color", kTokChannel, 2, kScanInitial},
    {"Bind \"c\",", "Vertex", kTokChannel, 1, kScanInitial},
    {"Bind \"c\",", "texcoord0", kTokChannel, 5, kScanInitial},
    {"Bind \"c\",", "TexCoord7", kTokChannel, 12, kScanInitial},
    {"Bind \"c\",", "Attr15", kTokChannel, 28, kScanInitial},
    {"Bind \"c\",", "Lighting", kTokLighting, 0, kScanBind},
    {"Bind \"c\",", "2D", kTokNumber, 0, kScanBind},
    // Texture stage.
    {"SetTexture [_A] {", "One", kTokOne, 0, kScanTextureStage},
    {"SetTexture [_A] {", "Combine", kTokCombine, 0, kScanTextureStage},
    {"SetTexture [_A] {", "Previous", kTokCombinerSource, 0, kScanTextureStage},
    {"SetTexture [_A] {", "Texture", kTokCombinerSource, 1, kScanTextureStage},
    {"SetTexture [_A] {", "Constant", kTokCombinerSource, 2, kScanTextureStage},
    {"SetTexture [_A] {", "Primary", kTokCombinerSource, 3, kScanTextureStage},
    {"SetTexture [_A] {", "Previous Alpha", kTokCombinerSource, 4, kScanTextureStage},
    {"SetTexture [_A] {", "texture alpha", kTokCombinerSource, 5, kScanTextureStage},
    {"SetTexture [_A] {", "Constant ALPHA", kTokCombinerSource, 6, kScanTextureStage},
    {"SetTexture [_A] {", "primary alpha", kTokCombinerSource, 7, kScanTextureStage},
    {"SetTexture [_A] {", "Dot3rgba", kTokDot3rgba, 0, kScanTextureStage},
    {"SetTexture [_A] {", "Cube", kTokTextureDimension, 4, kScanTextureStage},
    {"SetTexture [_A] {", "Bind", kTokBind, 0, kScanTextureStage},
    {"SetTexture [_A] {", "TexGen", kTokTexGen, 0, kScanTexGen},
    {"SetTexture [_A] {", "Matrix", kTokMatrix, 0, kScanMatrixName},
    {"SetTexture [_A] {", "Color", kTokIdentifier, 0, kScanTextureStage},
    {"SetTexture [_A] {", "Float", kTokIdentifier, 0, kScanTextureStage},
    {"SetTexture [_A] {", "}", '}', 0, kScanInitial},
    // Tex-gen.
    {"SetTexture [_A] { TexGen", "SphereMap", kTokTexGenMode, 1, kScanTextureStage},
    {"SetTexture [_A] { TexGen", "CubeNormal", kTokTexGenMode, 5, kScanTextureStage},
    {"SetTexture [_A] { TexGen", "Lighting", kTokLighting, 0, kScanTexGen},
    {"SetTexture [_A] { TexGen", "2D", kTokNumber, 0, kScanTexGen},
    // Matrix name and matrix block.
    {"Matrix", "[_M]", kTokBracket, 0, kScanInitial},
    {"SetTexture [_A] { Matrix", "[_M]", kTokBracket, 0, kScanTextureStage},
    {"Matrix", "{", '{', 0, kScanMatrixBlock},
    {"Matrix", "Lighting", kTokIdentifier, 0, kScanMatrixName},
    {"Matrix {", "Scale", kTokScale, 0, kScanMatrixBlock},
    {"Matrix {", "Translate", kTokTranslate, 0, kScanMatrixBlock},
    {"Matrix {", "}", '}', 0, kScanInitial},
    {"SetTexture [_A] { Matrix {", "}", '}', 0, kScanTextureStage},
};

// Each table row runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(Words, ScannerWordTest, ::testing::ValuesIn(kWordCases));

TEST(BrisolScanner, KeywordsMatchOnlyAsWholeWords)
{
    // Five tokens come from four words because 2Dx splits in two.
    const std::vector<Scanned> tokens = ScanAll("Shaders Cube2 2Dx Passes");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].token, kTokIdentifier);
    EXPECT_EQ(tokens[0].text, "Shaders");
    EXPECT_EQ(tokens[1].token, kTokIdentifier);
    EXPECT_EQ(tokens[1].text, "Cube2");
    // 2D is longer than the number 2, then x is an identifier of its own.
    EXPECT_EQ(tokens[2].token, kTokTextureDimension);
    EXPECT_EQ(tokens[3].token, kTokIdentifier);
    EXPECT_EQ(tokens[3].text, "x");
    EXPECT_EQ(tokens[4].text, "Passes");
}

TEST(BrisolScanner, AlphaSourceNeedsExactlyOneBlank)
{
    // Nine tokens: SetTexture, [_A], {, combine, texture, *, primary, alpha, }. With two blanks,
    // primary stays source 3 and alpha is a separate identifier.
    const std::vector<Scanned> tokens = ScanAll("SetTexture [_A] { combine texture * primary  alpha }");
    ASSERT_EQ(tokens.size(), 9u);
    EXPECT_EQ(tokens[6].token, kTokCombinerSource);
    EXPECT_EQ(tokens[6].intValue, 3);
    EXPECT_EQ(tokens[7].token, kTokIdentifier);
    EXPECT_EQ(tokens[7].text, "alpha");
    // A tab splits them too, so only a single space joins a source and alpha.
    const std::vector<Scanned> tab = ScanAll("SetTexture [_A] { primary\talpha }");
    EXPECT_EQ(tab[3].token, kTokCombinerSource);
    EXPECT_EQ(tab[3].intValue, 3);
    EXPECT_EQ(tab[4].token, kTokIdentifier);
}

TEST(BrisolScanner, BracketNamesHaveNoBlanksInside)
{
    const std::vector<Scanned> one = ScanAll("[_MainTex]");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].token, kTokBracket);
    EXPECT_EQ(one[0].text, "_MainTex");

    // With a blank inside, the brackets become single-character tokens around two identifiers.
    const std::vector<Scanned> split = ScanAll("[_Main Tex]");
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0].token, '[');
    EXPECT_EQ(split[1].token, kTokIdentifier);
    EXPECT_EQ(split[2].token, kTokIdentifier);
    EXPECT_EQ(split[3].token, ']');
}

struct NumberCase
{
    const char* text;
    std::vector<float> numbers; // the numbers in order; other tokens are skipped
    size_t tokenCount;
};

TEST(BrisolScanner, NumberForms)
{
    // "1-2" gives 1 and -2, since a minus joins the number after it; "1.2.3" gives 1.2 and .3;
    // "1e5" gives 1 and the identifier e5; "+1" gives '+' and 1.
    const NumberCase cases[] = {
        {"-.5", {-0.5f}, 1},       {"-0.5", {-0.5f}, 1},         {"-0.", {-0.0f}, 1},
        {"1-2", {1.0f, -2.0f}, 2}, {"1.2.3", {1.2f, 0.3f}, 2},   {"1e5", {1.0f}, 2},
        {"42", {42.0f}, 1},        {".25", {0.25f}, 1},         {"+1", {1.0f}, 2},
    };
    for (const NumberCase& c : cases)
    {
        const std::vector<Scanned> tokens = ScanAll(c.text);
        EXPECT_EQ(tokens.size(), c.tokenCount) << c.text;
        std::vector<float> numbers;
        for (const Scanned& token : tokens)
            if (token.token == kTokNumber)
                numbers.push_back(token.floatValue);
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
    // A minus not followed by a number is a single-character token.
    const std::vector<Scanned> minus = ScanAll("- x");
    ASSERT_EQ(minus.size(), 2u);
    EXPECT_EQ(minus[0].token, '-');
}

TEST(BrisolScanner, StringsSpanLinesWithoutCountingThem)
{
    const std::vector<Scanned> tokens = ScanAll("\"a\nb\" x\ny");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].token, kTokString);
    EXPECT_EQ(tokens[0].text, "a\nb");
    EXPECT_EQ(tokens[0].lineAfter, 1);
    EXPECT_EQ(tokens[1].lineAfter, 1);
    EXPECT_EQ(tokens[2].lineAfter, 2);
    // A quote without its partner is a single character.
    const std::vector<Scanned> open = ScanAll("\"abc");
    // The lone quote is followed by the identifier abc.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].token, '"');
}

TEST(BrisolScanner, LineBreakPairsCountOnce)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        {"a\r\nb", 2}, {"a\n\rb", 2}, {"a\rb", 2}, {"a\nb", 2}, {"a\n\nb", 3}, {"a\r\rb", 3}, {"a\n\r\nb", 3},
        {"a // comment\nb", 2}, {"a /* x\r\n y\n */ b", 3}, {"a /* \n\r */ b", 2},
    };
    for (const auto& c : cases)
    {
        const std::vector<Scanned> tokens = ScanAll(c.text);
        ASSERT_EQ(tokens.size(), 2u) << c.text;
        EXPECT_EQ(tokens[1].lineAfter, c.line) << c.text;
    }
}

TEST(BrisolScanner, LineDirectiveSetsTheNextLine)
{
    // The line after the directive becomes 42.
    const std::vector<Scanned> tokens = ScanAll("a\n#LINE 42\nb");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].lineAfter, 42);

    const std::vector<Scanned> spaced = ScanAll("#line 1 2\tx");
    ASSERT_EQ(spaced.size(), 0u); // the first other character (x) is consumed by the directive

    // # is an identifier character, so without a blank the whole word is an identifier.
    const std::vector<Scanned> glued = ScanAll("#LINE42");
    ASSERT_EQ(glued.size(), 1u);
    EXPECT_EQ(glued[0].token, kTokIdentifier);
    EXPECT_EQ(glued[0].text, "#LINE42");

    SetupLexer("#LINE 7", 0);
    EXPECT_EQ(yylex(), kTokEnd);
    // A directive at the very end of the text still sets the line.
    EXPECT_EQ(yylineno, 7);
    TearDownLexer();

    SetupLexer("#LINE 99999999999999999999\nx", 0);
    EXPECT_EQ(yylex(), kTokIdentifier);
    EXPECT_GT(yylineno, 0); // saturated, never wrapped
    TearDownLexer();
}

TEST(BrisolScanner, CommentsProduceNoTokens)
{
    // Both comment forms are skipped whole, including text spread over several lines.
    const std::vector<Scanned> tokens = ScanAll("a // b c\n/* d\ne */ f /* g */");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text, "a");
    EXPECT_EQ(tokens[1].text, "f");
}

TEST(BrisolScanner, UnterminatedBlockCommentIsASyntaxErrorAtItsEnd)
{
    // The message uses g_LastParsedShaderName and the line where the text ran out. Both are
    // cleared afterwards so that later tests do not see them.
    ClearMessagesOfLastParse();
    g_LastParsedShaderName = "Comment";
    const std::vector<Scanned> tokens = ScanAll("a /* b\nc");
    ASSERT_EQ(tokens.size(), 1u);
    ASSERT_EQ(MessagesOfLastParse().size(), 1u);
    EXPECT_EQ(MessagesOfLastParse()[0].message, "Syntax error in Comment: /* at line 2");
    EXPECT_EQ(MessagesOfLastParse()[0].line, 2);
    EXPECT_EQ(MessagesOfLastParse()[0].kind, 0);
    ClearMessagesOfLastParse();
    g_LastParsedShaderName.clear();
}

TEST(BrisolScanner, OtherCharactersAreSingleCharacterTokens)
{
    const std::vector<Scanned> tokens = ScanAll("( ) * + , - = { } \x80 \xff \f @");
    // Bytes above 0x7f come back as their unsigned values, such as 0x80 and 0xff, not as negative
    // chars.
    const std::vector<int> expected = {'(', ')', '*', '+', ',', '-', '=', '{', '}', 0x80, 0xff, '\f', '@'};
    ASSERT_EQ(tokens.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tokens[i].token, expected[i]) << i;
}

TEST(BrisolScanner, IdentifiersTakeHashesAndUnderscores)
{
    // _ and # may appear anywhere in an identifier, and a lone # is an identifier too.
    const std::vector<Scanned> tokens = ScanAll("_a#b9 #");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text, "_a#b9");
    EXPECT_EQ(tokens[1].token, kTokIdentifier);
    EXPECT_EQ(tokens[1].text, "#");
}

TEST(BrisolScanner, TexturePropertyKeepsTheTextureStageStateUpToTheNextClosingBrace)
{
    const std::vector<Scanned> tokens =
        ScanAll("_T (\"t\", 2D) = \"white\" _C (\"c\", Color) } Color");
    // Color after the texture property scans as an identifier; after the brace it is the keyword again.
    ASSERT_EQ(tokens.size(), 16u);
    EXPECT_EQ(tokens[12].token, kTokIdentifier);
    EXPECT_EQ(tokens[12].text, "Color");
    EXPECT_EQ(tokens[14].token, '}');
    EXPECT_EQ(tokens[14].stateAfter, kScanInitial);
    EXPECT_EQ(tokens[15].token, kTokColor);
}

TEST(BrisolScanner, BufferStackRefusesTheTwentyFirstText)
{
    // The message below gives the limit as 20.
    for (int i = 0; i < kMaxLexerDepth; ++i)
        SetupLexer("x", 0);
    EXPECT_EQ(GetLexerDepth(), kMaxLexerDepth);
    // The 21st push prints the message, and the depth stays at the limit.
    const std::string output = CaptureStdout([] { SetupLexer("y", 0); });
    EXPECT_NE(output.find("Unable to open new include file... Maximum include depth level is 20\n"), std::string::npos);
    EXPECT_EQ(GetLexerDepth(), kMaxLexerDepth);
    EXPECT_EQ(yylex(), kTokIdentifier);
    EXPECT_EQ(yytext, "x"); // the current buffer stayed in place
    for (int i = 0; i < kMaxLexerDepth; ++i)
        TearDownLexer();
    EXPECT_EQ(GetLexerDepth(), 0);
    TearDownLexer(); // empty stack: nothing happens
    EXPECT_EQ(GetLexerDepth(), 0);
}

TEST(BrisolScanner, PoppingResumesTheOuterTextWithItsLineAndState)
{
    SetupLexer("a\nb\nZTest x", 0);
    EXPECT_EQ(yylex(), kTokIdentifier);
    EXPECT_EQ(yylex(), kTokIdentifier);
    EXPECT_EQ(yylex(), kTokZTest);
    EXPECT_EQ(GetScannerState(), kScanDepthTest);
    SetupLexer("Less", 1); // keeps the depth-test state
    EXPECT_EQ(yylineno, 1);
    // The compare function returns the inner scan to the initial state.
    EXPECT_EQ(yylex(), kTokCompareFunction);
    TearDownLexer();
    // Popping restores the outer text's line (3) and its depth-test state, so x scans as an
    // identifier in that state.
    EXPECT_EQ(yylineno, 3);
    EXPECT_EQ(GetScannerState(), kScanDepthTest);
    EXPECT_EQ(yylex(), kTokIdentifier);
    EXPECT_EQ(yytext, "x");
    EXPECT_EQ(yylex(), kTokEnd);
    EXPECT_EQ(yylex(), kTokEnd); // the end of a buffer does not pop it
    // The end of the text leaves the buffer on the stack, so it still has to be popped here.
    TearDownLexer();
}

} // namespace
