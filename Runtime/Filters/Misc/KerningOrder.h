#pragma once

#include <cstdint>

// The order of a font's pair-kerning keys: by the low byte of the left character read as a signed
// byte, then likewise by the right one; keys that agree in both low bytes are the same key.
inline bool KerningKeyLess(uint16_t leftA, uint16_t rightA, uint16_t leftB, uint16_t rightB)
{
    const int a = static_cast<int8_t>(leftA & 0xFF);
    const int b = static_cast<int8_t>(leftB & 0xFF);
    if (a != b)
        return a < b;
    return static_cast<int8_t>(rightA & 0xFF) < static_cast<int8_t>(rightB & 0xFF);
}
