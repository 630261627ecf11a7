#pragma once

#include "Runtime/Utilities/UTF8.h"

// UTF-16 text taken from a managed string: a view of its characters, or an owned copy.
struct UTF16String
{
    UTF16* text = nullptr;
    int length = 0;
    bool owns = false;

    UTF16String() = default;
    // A view of a managed string's characters, valid only while that string lives. Null or empty gives no text.
    UTF16String(const UTF16* managedCharacters, int managedLength);
    // Copies the units into an owned buffer.
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();
};
