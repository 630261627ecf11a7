/*
 * String helpers: ASCII case mapping over whole strings, integer parsing and printing, a prefix
 * test, a case-insensitive compare, and printf-style formatting that sizes its result in a
 * measuring pass before writing it.
 */
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ToLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = ToLower(c);
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result = text;
    ToUpperInplace(result);
    return result;
}

void ToUpperInplace(std::string& text)
{
    for (char& c : text)
        c = ToUpper(c);
}

int StringToInt(const std::string& text)
{
    return static_cast<int>(std::atol(text.c_str()));
}

std::string IntToString(long value)
{
    return Format("%li", value);
}

// An empty prefix always matches, and a text shorter than the prefix compares unequal, so "ab"
// does not begin with "abc".
bool BeginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

int stricmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char lowerA = ToLower(*a);
        const char lowerB = ToLower(*b);
        if (lowerA != lowerB)
            return lowerA - lowerB;
        if (lowerA == '\0')
            return 0;
    }
}

std::string VFormat(const char* format, va_list arguments)
{
    va_list measure;
    // A va_list can be walked only once, so the measuring pass and the writing pass each get their
    // own copy; a length of 0 or an error gives an empty string.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();

    std::string result(static_cast<size_t>(length), '\0');
    va_list write;
    va_copy(write, arguments);
    // Passing size() + 1 lets the terminator land in the string's own null slot.
    std::vsnprintf(result.data(), result.size() + 1, format, write);
    va_end(write);
    return result;
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = VFormat(format, arguments);
    va_end(arguments);
    return result;
}
