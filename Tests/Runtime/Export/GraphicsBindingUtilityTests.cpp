/*
 * Checks that MonoStringToProperty gives a managed string the same interned property id that
 * Brisol::FastPropertyName gives its UTF-8 text. The fixture starts the Mono test runtime, builds
 * managed strings from UTF-16 literals and interns UTF-8 text directly as the reference. The tests
 * compare ids across both forms, across repeated conversions, across distinct names, and for a
 * null string.
 */
#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PropertyNames : public testing::Test
{
protected:
    // As a member initialiser this runs before each test body, so the runtime is up before Utf16
    // makes any managed string.
    const MonoTestRuntime& runtime = StartMonoTestRuntime("");

    static MonoString* Utf16(const std::u16string& text)
    {
        // The code units are copied into mono_unichar2 so the pointer type fits the Mono call. The
        // length is passed explicitly, so an empty string gives zero units.
        std::vector<mono_unichar2> units(text.begin(), text.end());
        return mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(units.size()));
    }
    static int Interned(const char* utf8) { return Brisol::FastPropertyName(utf8).index; }
};

// The short ASCII copy and the UTF-8 conversion must intern the same text to the same id.
TEST_F(PropertyNames, EveryFormOfANameGivesTheIdOfItsText)
{
    // Lengths 255, 256 and 300 check names at and past 255 characters alongside short ones.
    const std::string longAscii(300, 'p');
    const std::string limit(255, 'q');
    const std::string pastLimit(256, 'r');
    const struct
    {
        std::u16string managed;
        std::string utf8;
    } cases[] = {
        {u"_Color", "_Color"},
        {u"", ""},
        {std::u16string(limit.begin(), limit.end()), limit},
        {std::u16string(pastLimit.begin(), pastLimit.end()), pastLimit},
        {std::u16string(longAscii.begin(), longAscii.end()), longAscii},
        {u"_Farb\u00e9", "_Farb\xc3\xa9"},
        {u"\u6771_Tint", "\xe6\x9d\xb1_Tint"},
    };
    for (const auto& item : cases)
    {
        const Brisol::FastPropertyName first = MonoStringToProperty(Utf16(item.managed));
        EXPECT_EQ(first.index, Interned(item.utf8.c_str())) << item.utf8;
        // A second conversion of the same text must find the existing entry rather than intern a
        // new id.
        EXPECT_EQ(MonoStringToProperty(Utf16(item.managed)).index, first.index) << item.utf8;
        EXPECT_STREQ(first.GetName(), item.utf8.c_str());
    }
}

TEST_F(PropertyNames, DifferentNamesGetDifferentIds)
{
    EXPECT_NE(MonoStringToProperty(Utf16(u"_MainTex")).index, MonoStringToProperty(Utf16(u"_MainTex2")).index);
    // Names that differ only in case must get different ids, so the lookup is case-sensitive.
    EXPECT_NE(MonoStringToProperty(Utf16(u"_Tint")).index, MonoStringToProperty(Utf16(u"_tint")).index);
}

TEST_F(PropertyNames, ANullNameIsTheEmptyName)
{
    EXPECT_EQ(MonoStringToProperty(nullptr).index, Interned(""));
}
} // namespace
