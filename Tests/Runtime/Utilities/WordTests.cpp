/*
 * Checks the string helpers: ASCII-only case changes, atol-like parsing, prefix and
 * case-insensitive comparison, and the length of Format's result.
 */
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

namespace
{
TEST(Word, CaseChangesOnlyAsciiLetters)
{
    // '@' and '[' sit just below 'A' and just above 'Z' in ASCII, so they test the ends of the
    // range; the UTF-8 bytes must pass through unchanged.
    EXPECT_EQ(ToLower(std::string("AbZ-\xC3\x89@[")), "abz-\xC3\x89@[");
    EXPECT_EQ(ToUpper(std::string("abz-\xC3\xA9`{")), "ABZ-\xC3\xA9`{");
    std::string text = "mixed Case";
    ToUpperInplace(text);
    EXPECT_EQ(text, "MIXED CASE");
    EXPECT_EQ(ToLower('\xC9'), '\xC9');
}

TEST(Word, StringToIntParsesLikeAtol)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {"  -17abc", -17}, {"+5", 5}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
    EXPECT_EQ(IntToString(-123456789L), "-123456789");
}

TEST(Word, BeginsWithAndStricmp)
{
    EXPECT_TRUE(BeginsWith("level1", "level"));
    EXPECT_TRUE(BeginsWith("level1", ""));
    EXPECT_FALSE(BeginsWith("lev", "level"));
    EXPECT_EQ(stricmp("Hello", "hELLO"), 0);
    EXPECT_LT(stricmp("abc", "ABD"), 0);
    EXPECT_GT(stricmp("abcd", "ABC"), 0);
}

TEST(Word, FormatProducesTheWholeResult)
{
    EXPECT_EQ(Format("%s=%d", "x", 5), "x=5");
    EXPECT_EQ(Format("%s", ""), "");
    const std::string longText(20000, 'a');
    const std::string formatted = Format("[%s]", longText.c_str());
    // The 20000 characters plus the two brackets give 20002, and the final bracket shows that
    // nothing was cut.
    EXPECT_EQ(formatted.size(), 20002u);
    EXPECT_EQ(formatted.back(), ']');
}
} // namespace
