/*
 * Fuzz tests for the Brisol shader parser. Texts from the corpus directory are mutated by a seeded
 * std::mt19937, so each failure repeats on the next run. After every parse the parser must no
 * longer be parsing a shader and its lexer depth must be zero. A failed parse must leave messages
 * and must not spoil the next good parse. Deeply nested input must come back as a single error,
 * the full parse-and-link path must restore currentShader, and random bytes must not crash the
 * parser.
 */
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolParseShader.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "External/brisol/Library/BrisolParseText.h"
#include "External/brisol/Library/BrisolScanner.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace Brisol;

namespace
{

std::vector<std::string> CorpusTexts()
{
    std::vector<std::string> texts;
    const std::filesystem::path corpus = std::filesystem::path(TAVIK_SOURCE_DIR) / "Tests/Tools/Brisolc/Corpus";
    // Only .brisol files are read, each whole and in binary mode.
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        if (entry.path().extension() != ".brisol")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        texts.emplace_back((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // directory_iterator order is unspecified, so sorting makes a given seed always pick the same
    // texts.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Pieces that steer the mutated text into the scanner's states and the grammar's nesting.
const char* const kFragments[] = {
    "{", "}", "(", ")", ",", "=", "*", "+", "-", "[_X]", "\"s\"", "1", "-.5", "#LINE 7\n", "/*", "*/", "//",
    "\n", "\r", "Category {", "SubShader {", "Pass {", "SetTexture [_T] {", "combine", "texture alpha",
    "one -", "lerp (", "Matrix {", "Matrix", "Scale (1,2,3)", "ZTest", "ZWrite", "AlphaTest", "ColorMask",
    "Fog {", "Bind \"v\",", "TexGen", "2D", "Program \"p\" {", "SubProgram \"d3d9\" {", "Properties {",
    "ScriptPass {", "OffscreenPass {", "GrabPass {", "UsePass \"a/b\"", "Fallback", "Off", "\x80", "\xff",
};

std::string Mutate(std::string text, std::mt19937& random)
{
    // Makes 1 to 8 edits. The position may equal the size, so inserts and cuts can also happen at
    // the very end.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits; ++i)
    {
        const size_t position = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 5)
        {
        case 0: // flip a byte
            if (!text.empty() && position < text.size())
                text[position] = static_cast<char>(random() % 255 + 1);
            break;
        case 1: // cut the text short
            // A cut at position == size leaves the text unchanged.
            text.resize(position);
            break;
        case 2: // drop a stretch
            if (position < text.size())
                text.erase(position, random() % 16);
            break;
        default: // insert a fragment
            // Cases 3 and 4 both land here, so an insert is chosen two times in five.
            text.insert(position, kFragments[random() % std::size(kFragments)]);
            break;
        }
    }
    return text;
}

void ExpectParserAtRest()
{
    EXPECT_FALSE(IsParsingShader());
    EXPECT_EQ(GetLexerDepth(), 0);
}

TEST(BrisolParserFuzz, MutatedTextsNeverCrashAndLeaveTheParserAtRest)
{
    const std::vector<std::string> corpus = CorpusTexts();
    ASSERT_FALSE(corpus.empty());
    // A fixed seed keeps the sequence of mutated texts the same on every run.
    std::mt19937 random(20261213);
    const char* const known = "Shader \"Known\" { SubShader { Pass { SetTexture [_A] { combine texture } } } }";
    for (int round = 0; round < 4000; ++round)
    {
        const std::string text = Mutate(corpus[random() % corpus.size()], random);
        ParsedShader shader;
        const bool parsed = ParseShaderText(text.c_str(), shader);
        ExpectParserAtRest();
        if (!parsed)
        {
            // A failed parse records at least one message and the next parse starts clean.
            EXPECT_FALSE(MessagesOfLastParse().empty()) << text;
            ParsedShader next;
            // A known good text is parsed straight after the failure. Its name and first stage's
            // combiner must come out as they always do, which shows the failure left nothing
            // behind.
            ASSERT_TRUE(ParseShaderText(known, next)) << "after: " << text;
            EXPECT_EQ(g_LastParsedShaderName, "Known");
            ASSERT_EQ(next.body.size(), 1u);
            EXPECT_EQ(next.body[0].passes[0].stages[0].rgbCombiner, 0x01010000u);
        }
    }
}

TEST(BrisolParserFuzz, DeepInputIsASyntaxErrorNotAStackOverflow)
{
    // Each opener is repeated 200000 times. The parse must end in exactly one message starting
    // "Syntax error in Deep: " instead of exhausting the stack.
    for (const char* opener : {"Category {", "Category { Category {", "Category { Lighting On "})
    {
        std::string text = "Shader \"Deep\" { ";
        for (int i = 0; i < 200000; ++i)
            text += opener;
        ParsedShader shader;
        EXPECT_FALSE(ParseShaderText(text.c_str(), shader));
        ASSERT_EQ(MessagesOfLastParse().size(), 1u);
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(MessagesOfLastParse()[0].message.rfind("Syntax error in Deep: ", 0), 0u);
        ExpectParserAtRest();
    }
    // Deep runs of other openers fail at their first misplaced token.
    for (const char* opener : {"{", "(", "SubShader {", "Pass {", "Matrix {", "Fog {"})
    {
        std::string text = "Shader \"Deep\" { ";
        for (int i = 0; i < 200000; ++i)
            text += opener;
        ParsedShader shader;
        EXPECT_FALSE(ParseShaderText(text.c_str(), shader));
        // Only the message count is checked here, since the message text differs by opener.
        EXPECT_EQ(MessagesOfLastParse().size(), 1u) << opener;
        ExpectParserAtRest();
    }
}

// The whole road from text to linked shader: objects are built and linked or the text is refused, and the
// shader globals are what they were before.
TEST(BrisolParserFuzz, MutatedTextsBuildOrFailWithTheGlobalsRestored)
{
    // Graphics caps and the library are set up before any text is parsed.
    gGraphicsCaps.InitGLES();
    InitBrisol();
    // Linking asks the device which passes it can draw; the player makes it before any shader is parsed.
    RecordingGL gl;
    GfxDevice device;
    SetGfxDevice(&device);
    // Clears the device pointer on every exit, including a failed ASSERT, so later tests never see
    // a device that has left scope.
    struct DeviceReset
    {
        ~DeviceReset() { SetGfxDevice(nullptr); }
    } deviceReset;
    const std::vector<std::string> corpus = CorpusTexts();
    std::mt19937 random(4208);
    IntShader outer;
    // An outer shader is made current. The assert below checks it is current again after each
    // text, whether the text was built or refused.
    currentShader = &outer;
    for (int round = 0; round < 1500; ++round)
    {
        const std::string text = Mutate(corpus[random() % corpus.size()], random);
        // Deleting a null result does nothing, so a refused text needs no separate check.
        delete ParseShader(text.c_str());
        ASSERT_EQ(currentShader, &outer) << text;
        ExpectParserAtRest();
    }
    currentShader = nullptr;
}

TEST(BrisolParserFuzz, RandomBytesNeverCrash)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round)
    {
        // Texts are 0 to 199 bytes long, each byte in 1..255, so the C string holds the whole
        // text. The result is ignored because only crashes and parser state matter.
        std::string text(random() % 200, ' ');
        for (char& c : text)
            c = static_cast<char>(random() % 255 + 1);
        ParsedShader shader;
        ParseShaderText(text.c_str(), shader);
        ExpectParserAtRest();
    }
}

} // namespace
