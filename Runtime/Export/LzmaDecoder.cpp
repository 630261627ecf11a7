/*
 * Wraps the LZMA SDK's CLzmaDec behind an opaque handle, so the header needs no SDK types. A
 * decoder is created from the five property bytes, is given its output buffer once, and is then
 * fed input in pieces. Each feed decodes into that buffer at the position already reached and
 * reports the running total. The buffer also serves as the dictionary. Destroy frees the
 * probability table through the same malloc-based allocator that created it, so the handle owns
 * nothing but that table.
 */
#include "Runtime/Export/LzmaDecoder.h"

#include <lzma/LzmaDec.h>

#include <cstdlib>

struct LzmaDecoder
{
    CLzmaDec state;
};

namespace
{
void* SdkAlloc(void*, size_t size)
{
    // The SDK's allocator callbacks ignore their first argument.
    return std::malloc(size);
}

void SdkFree(void*, void* address)
{
    std::free(address);
}

ISzAlloc gSdkAllocator = {SdkAlloc, SdkFree};
} // namespace

LzmaDecoder* CreateLzmaDecoder(const uint8_t* properties)
{
    LzmaDecoder* decoder = new LzmaDecoder;
    LzmaDec_Construct(&decoder->state);
    if (LzmaDec_AllocateProbs(&decoder->state, properties, kLzmaPropertiesSize, &gSdkAllocator) != SZ_OK)
    {
        delete decoder;
        // Callers must check for null before calling LzmaDecoderSetOutput.
        return nullptr;
    }
    return decoder;
}

void LzmaDecoderSetOutput(LzmaDecoder* decoder, uint8_t* output, size_t outputCapacity)
{
    decoder->state.dic = output;
    decoder->state.dicBufSize = outputCapacity;
    // Init starts decoding again at position 0 of the new buffer, so this call must come before
    // the first feed.
    LzmaDec_Init(&decoder->state);
}

void DestroyLzmaDecoder(LzmaDecoder* decoder)
{
    if (decoder == nullptr)
        return;
    LzmaDec_FreeProbs(&decoder->state, &gSdkAllocator);
    delete decoder;
}

LzmaDecodeResult LzmaDecoderFeed(LzmaDecoder* decoder, const uint8_t* input, size_t inputLength,
                                 size_t& inputConsumed, size_t& decodedSize, bool& endMarkSeen)
{
    CLzmaDec& state = decoder->state;
    // consumed goes in as the bytes available and comes back as the bytes actually read.
    SizeT consumed = inputLength;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // Decoding may fill the whole buffer, and LZMA_FINISH_ANY lets it stop in the middle of the
    // stream to wait for more input.
    const SRes result = LzmaDec_DecodeToDic(&state, state.dicBufSize, input, &consumed, LZMA_FINISH_ANY, &status);
    inputConsumed = consumed;
    // dicPos is cumulative: two feeds that decode 100 and then 50 bytes report 150.
    decodedSize = state.dicPos;
    endMarkSeen = status == LZMA_STATUS_FINISHED_WITH_MARK;
    return result == SZ_OK ? LzmaDecodeResult::kOk : LzmaDecodeResult::kError;
}
