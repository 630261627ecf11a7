/*
 * Converts UTF-8 bytes to UTF-16 units one sequence at a time. The lead byte gives the sequence
 * length, the sequence is checked, and its bits are summed and corrected. The code point is then
 * written as one unit or a surrogate pair. The wrappers size the output from the byte count and
 * treat only illegal input as failure.
 */
#include "Runtime/Utilities/UTF8.h"

namespace
{
// Continuation bytes that follow each lead byte.
int TrailingBytesForUTF8(UTF8 lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// Subtracted from the shifted sum of a sequence's bytes, by number of continuation bytes.
constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                          0x03C82080UL, 0xFA082080UL, 0x82082080UL};

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxBmp = 0xFFFF;
constexpr uint32_t kMaxUtf16 = 0x10FFFF;
constexpr uint32_t kSurrogateHighStart = 0xD800;
constexpr uint32_t kSurrogateLowEnd = 0xDFFF;

bool IsLegalUTF8(const UTF8* source, int length)
{
    if (length > 4)
        return false;
    const UTF8 lead = source[0];
    // A stray continuation byte such as 0x85 gets length 1 here and is refused.
    if (length == 1)
        return lead < 0x80;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 start code
    // points past U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    for (int i = 1; i < length; ++i)
    {
        if (source[i] < 0x80 || source[i] > 0xBF)
            return false;
    }
    const UTF8 second = source[1];
    // The second-byte bounds reject overlong three- and four-byte forms (E0, F0), UTF-16
    // surrogates (ED) and values above U+10FFFF (F4).
    switch (lead)
    {
    case 0xE0: return second >= 0xA0;
    case 0xED: return second <= 0x9F;
    case 0xF0: return second >= 0x90;
    case 0xF4: return second <= 0x8F;
    default: return true;
    }
}
} // namespace

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd)
    {
        const int extraBytes = TrailingBytesForUTF8(*source);
        // The whole sequence must fit: a lead of 0xE2 with only two bytes left stops with
        // sourceExhausted, leaving the cursor on that lead.
        if (extraBytes >= sourceEnd - source)
        {
            result = sourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, extraBytes + 1))
        {
            result = sourceIllegal;
            break;
        }

        uint32_t ch = 0;
        for (int i = 0; i <= extraBytes; ++i)
        {
            ch <<= 6;
            ch += source[i];
        }
        // For example é, bytes C3 A9: (0xC3 << 6) + 0xA9 = 0x3169, and subtracting 0x3080 gives
        // U+00E9.
        ch -= kOffsetsFromUTF8[extraBytes];

        const bool isSurrogate = ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd;
        if (isSurrogate || ch > kMaxUtf16)
        {
            if (flags == strictConversion)
            {
                result = sourceIllegal;
                break;
            }
            ch = kReplacementCharacter;
        }

        const int units = ch > kMaxBmp ? 2 : 1;
        if (targetEnd - target < units)
        {
            result = targetExhausted;
            break;
        }
        // Above U+FFFF a surrogate pair is written: U+1F600 gives 0x7D + 0xD7C0 = 0xD83D, then
        // 0x200 + 0xDC00 = 0xDE00.
        if (units == 1)
        {
            *target++ = static_cast<UTF16>(ch);
        }
        else
        {
            *target++ = static_cast<UTF16>((ch >> 10) + 0xD7C0);
            *target++ = static_cast<UTF16>((ch & 0x3FF) + 0xDC00);
        }
        source += extraBytes + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8toUTF16(const char* source, int length, UTF16* output, int& outLength)
{
    const UTF8* sourceCursor = reinterpret_cast<const UTF8*>(source);
    UTF16* targetCursor = output;
    // A capacity of length units is enough because n bytes never yield more than n units (four
    // bytes give two), so targetExhausted does not arise.
    const ConversionResult result = ConvertUTF8toUTF16(&sourceCursor, sourceCursor + length, &targetCursor,
                                                       output + length, lenientConversion);
    // Only illegal input fails; a truncated final sequence ends the text early and still returns
    // true with the units converted so far.
    if (result == sourceIllegal)
    {
        outLength = 0;
        return false;
    }
    outLength = static_cast<int>(targetCursor - output);
    return true;
}

bool ConvertUTF8toUTF16(const std::string& source, std::vector<UTF16>& output)
{
    // Sized to the byte count, the most units the conversion can write, then shrunk to what was
    // written; illegal input leaves it empty.
    output.assign(source.size(), 0);
    int length = 0;
    const bool converted = ConvertUTF8toUTF16(source.data(), static_cast<int>(source.size()), output.data(), length);
    output.resize(static_cast<size_t>(length));
    return converted;
}
