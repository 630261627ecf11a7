/*
 * Manages the text buffer. Views borrow the managed characters, copies of non-empty text allocate
 * their own, and only owned buffers are deleted.
 */
#include "Runtime/Utilities/UTF16String.h"

#include <algorithm>
#include <utility>

UTF16String::UTF16String(const UTF16* managedCharacters, int managedLength)
{
    if (managedCharacters == nullptr || managedLength <= 0)
        return;
    text = const_cast<UTF16*>(managedCharacters);
    length = managedLength;
}

UTF16String::UTF16String(const UTF16String& other)
{
    if (other.length <= 0)
        return;
    text = new UTF16[other.length];
    std::copy(other.text, other.text + other.length, text);
    length = other.length;
    owns = true;
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Copy-and-swap: the copy is made before *this changes, and the old buffer leaves with the
    // copy's destructor.
    UTF16String copy(other);
    std::swap(text, copy.text);
    std::swap(length, copy.length);
    std::swap(owns, copy.owns);
    return *this;
}

UTF16String::~UTF16String()
{
    if (owns)
        delete[] text;
}
