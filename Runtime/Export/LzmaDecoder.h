#pragma once

#include <cstddef>
#include <cstdint>

// A small adapter over the LZMA SDK decoder that decodes one LZMA stream, fed in pieces, straight
// into a caller-owned output buffer of the final size (the buffer doubles as the dictionary).
struct LzmaDecoder;

enum class LzmaDecodeResult
{
    kOk,    // no error so far; more input may follow
    kError, // corrupt data
};

constexpr int kLzmaPropertiesSize = 5;

// Null when the properties are invalid or the probability table cannot be allocated.
LzmaDecoder* CreateLzmaDecoder(const uint8_t* properties);
// Sets the buffer the whole stream decodes into; call once before the first feed.
void LzmaDecoderSetOutput(LzmaDecoder* decoder, uint8_t* output, size_t outputCapacity);
void DestroyLzmaDecoder(LzmaDecoder* decoder);

// Decodes from input (inputLength bytes) behind what was decoded before. Returns the input bytes
// consumed and the total decoded size so far through the out parameters.
LzmaDecodeResult LzmaDecoderFeed(LzmaDecoder* decoder, const uint8_t* input, size_t inputLength,
                                 size_t& inputConsumed, size_t& decodedSize, bool& endMarkSeen);
