#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef unsigned char UTF8;
typedef uint16_t UTF16;

enum ConversionResult
{
    conversionOK = 0,
    sourceExhausted = 1, // the source ends inside a sequence
    targetExhausted = 2, // no room for the next unit or surrogate pair
    sourceIllegal = 3,   // a malformed sequence, or in strict mode a value that is no character
};

enum ConversionFlags
{
    strictConversion = 0,
    lenientConversion = 1,
};

// Converts until the source ends or a sequence stops it; both cursors are advanced past what was converted
// and, on a stop, the source cursor is left at the first byte of the sequence that stopped it.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);

// Lenient conversion into a buffer of at least length units. A malformed sequence gives false and 0 units;
// a sequence cut off at the end is dropped.
bool ConvertUTF8toUTF16(const char* source, int length, UTF16* output, int& outLength);
bool ConvertUTF8toUTF16(const std::string& source, std::vector<UTF16>& output);
