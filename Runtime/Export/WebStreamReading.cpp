/*
 * Reads big-endian integers and bounded NUL-terminated strings from a byte range, moving the
 * cursor past each field only when the whole field fits before end.
 */
#include "Runtime/Export/WebStreamReading.h"

#include <algorithm>
#include <cstring>

bool ReadBigEndian(const uint8_t*& cursor, const uint8_t* end, int32_t& value)
{
    // Fewer than four bytes left fails before the cursor or value is touched.
    if (end - cursor < 4)
        return false;
    // Bytes 00 00 01 02 give 258.
    const uint32_t bits = (uint32_t(cursor[0]) << 24) | (uint32_t(cursor[1]) << 16) | (uint32_t(cursor[2]) << 8) |
                          uint32_t(cursor[3]);
    value = static_cast<int32_t>(bits);
    cursor += 4;
    return true;
}

bool ReadString(const uint8_t*& cursor, const uint8_t* end, std::string& value, size_t maxLength)
{
    const size_t available = static_cast<size_t>(end - cursor);
    // One byte beyond maxLength is searched so the NUL may follow a full-length string: with
    // maxLength 3, "abc\0" passes and "abcd\0" fails.
    const size_t searched = maxLength < available ? maxLength + 1 : available;
    const void* terminator = std::memchr(cursor, 0, searched);
    if (terminator == nullptr)
        return false;
    const uint8_t* nul = static_cast<const uint8_t*>(terminator);
    value.assign(reinterpret_cast<const char*>(cursor), static_cast<size_t>(nul - cursor));
    // The cursor moves past the NUL, ready for the next field.
    cursor = nul + 1;
    return true;
}
