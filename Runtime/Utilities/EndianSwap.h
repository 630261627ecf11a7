#pragma once

#include <cstdint>
#include <cstring>

// Reverses the bytes of each 2- or 4-byte element in place; other element sizes leave the data unchanged.
inline void SwapEndianArray(void* data, int elementSize, int count)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    if (elementSize == 2)
    {
        for (int i = 0; i < count; ++i, bytes += 2)
        {
            const unsigned char first = bytes[0];
            bytes[0] = bytes[1];
            bytes[1] = first;
        }
    }
    else if (elementSize == 4)
    {
        for (int i = 0; i < count; ++i, bytes += 4)
        {
            uint32_t value;
            std::memcpy(&value, bytes, 4);
            value = __builtin_bswap32(value);
            std::memcpy(bytes, &value, 4);
        }
    }
}
