/*
 * Cuts a text that is too long for one draw and reports it. CutLongText turns the text's first
 * kQuotedStartLength UTF-16 units into UTF-8 for the message. It records that start together with
 * the full length, so each pair is reported only once, and returns the same data shortened to
 * kMaxGUITextLength.
 */
#include "Runtime/GUI/GUITextLimit.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <set>
#include <string>
#include <utility>

namespace
{
constexpr int kQuotedStartLength = 24;

// The first units as UTF-8; surrogates, which cannot stand alone, as '?'.
std::string TextStart(const GUITextSpan& text)
{
    std::string start;
    for (int i = 0; i < text.length && i < kQuotedStartLength; ++i)
    {
        const UTF16 unit = text.data[i];
        if (unit < 0x80)
            start += static_cast<char>(unit);
        else if (unit < 0x800)
            start += {static_cast<char>(0xC0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3F))};
        else if (unit >= 0xD800 && unit < 0xE000)
            start += '?';
        else
            start += {static_cast<char>(0xE0 | (unit >> 12)), static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (unit & 0x3F))};
    }
    return start;
}
} // namespace

GUITextSpan CutLongText(const GUITextSpan& text)
{
    // Lives for the whole run and only grows, by one entry for each distinct start and length.
    static std::set<std::pair<std::string, int>> reported;
    std::string start = TextStart(text);
    if (reported.emplace(start, text.length).second)
        ErrorString(Format("GUI text \"%s...\" of %d characters is cut to the first %d: one draw holds no more",
                           start.c_str(), text.length, kMaxGUITextLength));
    return GUITextSpan{text.data, kMaxGUITextLength};
}
