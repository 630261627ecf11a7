#pragma once

#include <cstdint>
#include <string>

// Field readers of the web-stream format. Each reads one field at the cursor, never past end, and
// on failure leaves the cursor where it was.

// A 32-bit big-endian integer.
bool ReadBigEndian(const uint8_t*& cursor, const uint8_t* end, int32_t& value);
// A NUL-terminated string of at most maxLength bytes before the NUL; fails when no NUL lies
// within the bound.
bool ReadString(const uint8_t*& cursor, const uint8_t* end, std::string& value, size_t maxLength);
