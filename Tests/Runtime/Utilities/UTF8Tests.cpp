/*
 * Checks UTF-8 to UTF-16 conversion. A table runs through the vector overload, comparing its
 * result and units, and the pointer-based core is checked for where it leaves source and target
 * when it stops. UTF16String's copy is shown to own its units while a view does not.
 */
#include "Runtime/Utilities/UTF16String.h"
#include "Runtime/Utilities/UTF8.h"

#include <gtest/gtest.h>

namespace
{
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool ok;
    std::vector<UTF16> units;
};

TEST(UTF8, ConvertsAndRefusesMalformedInput)
{
    // Per the table, a sequence cut off at the end is dropped without failing and keeps the units
    // decoded before it, while every refused case leaves the output empty.
    const Utf8Case cases[] = {
        {"ascii", "Ab", true, {0x41, 0x62}},
        {"two bytes", "\xC3\xA9", true, {0x00E9}},
        {"four bytes", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        {"overlong two bytes", "\xC0\x80", false, {}},
        {"overlong three bytes", "\xE0\x80\xAF", false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, {}},
        {"stray continuation", "a\x80", false, {}},
        {"cut off at the end", "\xE2\x82", true, {}},
        {"cut off after text", "x\xE2\x82", true, {0x78}},
    };
    for (const Utf8Case& c : cases)
    {
        std::vector<UTF16> units;
        EXPECT_EQ(ConvertUTF8toUTF16(c.bytes, units), c.ok) << c.name;
        EXPECT_EQ(units, c.units) << c.name;
    }
}

TEST(UTF8, CoreReportsWhereItStopped)
{
    const UTF8 bytes[] = {'a', 0xC3, 0xA9, 0xC0, 0x80};
    UTF16 buffer[8];
    const UTF8* source = bytes;
    UTF16* target = buffer;
    EXPECT_EQ(ConvertUTF8toUTF16(&source, bytes + 5, &target, buffer + 8, strictConversion), sourceIllegal);
    // The illegal C0 80 pair stops it at its first byte, bytes + 3, after 'a' and the two-byte
    // sequence have produced two units.
    EXPECT_EQ(source, bytes + 3);
    EXPECT_EQ(target, buffer + 2);

    // No room for a surrogate pair.
    const UTF8 emoji[] = {0xF0, 0x9F, 0x98, 0x80};
    source = emoji;
    target = buffer;
    // There is room for one unit but two are needed, so targetExhausted leaves both pointers where
    // they were.
    EXPECT_EQ(ConvertUTF8toUTF16(&source, emoji + 4, &target, buffer + 1, strictConversion), targetExhausted);
    EXPECT_EQ(source, emoji);
    EXPECT_EQ(target, buffer);

    source = emoji;
    // Only two of the four bytes are given, so sourceExhausted leaves source at the start of the
    // sequence.
    EXPECT_EQ(ConvertUTF8toUTF16(&source, emoji + 2, &target, buffer + 8, lenientConversion), sourceExhausted);
    EXPECT_EQ(source, emoji);
}

TEST(UTF16String, CopyOwnsItsUnitsAndTheViewDoesNot)
{
    UTF16String copy;
    {
        std::vector<UTF16> managed = {0x48, 0x69};
        const UTF16String view(managed.data(), 2);
        EXPECT_FALSE(view.owns);
        EXPECT_EQ(view.text, managed.data());
        // Assigning from the view copies the units, so copy stays readable after managed is
        // destroyed.
        copy = view;
    }
    ASSERT_TRUE(copy.owns);
    ASSERT_EQ(copy.length, 2);
    EXPECT_EQ(copy.text[0], 0x48);
    EXPECT_EQ(copy.text[1], 0x69);

    const UTF16String empty(nullptr, 0);
    const UTF16String emptyCopy(empty);
    EXPECT_EQ(emptyCopy.text, nullptr);
    EXPECT_FALSE(emptyCopy.owns);
}
} // namespace
