/*
 * Converts a managed string to an interned FastPropertyName. Short all-ASCII strings are converted
 * into a stack buffer with no heap copy; anything else goes through a UTF-8 copy.
 */
#include "Runtime/Export/GraphicsBindingUtility.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
constexpr int kPropertyNameBufferSize = 256;
}

Brisol::FastPropertyName MonoStringToProperty(MonoString* name)
{
    Brisol::FastPropertyName property;
    if (name == nullptr)
    {
        property.SetName("");
        return property;
    }
    const int length = mono_string_length(name);
    if (length < kPropertyNameBufferSize)
    {
        char ascii[kPropertyNameBufferSize];
        const mono_unichar2* units = mono_string_chars(name);
        if (FastTestAndConvertUtf16ToAscii(ascii, reinterpret_cast<const unsigned short*>(units), length))
        {
            // Here length is at most 255, so the terminator at ascii[length] stays inside the
            // 256-byte buffer.
            ascii[length] = '\0';
            property.SetName(ascii);
            return property;
        }
    }
    // This is reached for names of 256 or more units, or names with any non-ASCII unit; a null
    // UTF-8 result becomes the empty name.
    const MonoUtf8 utf8 = MonoStringToUtf8(name);
    property.SetName(utf8 != nullptr ? utf8.get() : "");
    return property;
}
