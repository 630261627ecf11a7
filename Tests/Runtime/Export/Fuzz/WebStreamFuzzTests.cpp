/*
 * Fuzzes the web stream parser. One test packs a two-level stream, mutates it with bit flips, byte
 * replacements and truncations, and feeds each result as growing prefixes of random length. The
 * other test parses random bytes after the fixed signature. Each prefix is a fresh heap buffer of
 * exactly the received length, so any read past it is an out-of-bounds heap access. After each
 * update, the test checks the completed level count and reads every file in the decompressed file.
 */
#include "Runtime/Export/DecompressedLZMAFile.h"
#include "Runtime/Export/TavikWebStream.h"
#include "Tests/Runtime/Export/WebStreamTestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace
{
// Feeds the bytes in random pieces, each call seeing a buffer of exactly the bytes received so
// far, so that a read past them is caught by the address sanitizer.
void FeedMutated(const Bytes& bytes, std::mt19937& random)
{
    TavikWebStream* stream = new TavikWebStream;
    // Retain holds a reference across all updates; Release drops it at the end.
    stream->Retain();
    size_t length = 0;
    while (length < bytes.size())
    {
        // Each step adds 1 to 300 bytes, capped at the total. For example, at 1000 of 1003 bytes a
        // step of 200 stops at 1003, and only that last update passes true.
        length = std::min(bytes.size(), length + 1 + random() % 300);
        std::unique_ptr<uint8_t[]> received(new uint8_t[length]);
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), received.get());
        stream->UpdateProgress(received.get(), static_cast<int64_t>(length), length == bytes.size());

        const int levels = static_cast<int>(stream->GetHeader().levels.size());
        ASSERT_LE(stream->GetCompletedLevels(), levels);
        if (DecompressedLZMAFile* files = stream->GetCompressedFile())
        {
            int sum = 0;
            for (const std::string& name : files->GetFileNames())
            {
                DecompressedDataFile::Data data;
                ASSERT_TRUE(files->Find(name, data));
                ASSERT_GE(data.size, 0);
                // Summing touches every byte of each file, so an over-read of the file data is
                // caught; the sum itself is unused.
                sum += std::accumulate(data.data, data.data + data.size, 0);
            }
            (void)sum;
        }
    }
    stream->Release();
}
} // namespace

TEST(WebStreamFuzz, MutatedStreamsNeverCrashOrOverRead)
{
    TemporaryFolder folder;
    const Bytes stream = PackWebStream(folder, "f.web",
                                       {{{"level0", TextBytes(std::string(1500, 'q') + "end")}},
                                        {{"level1", RandomBytes(700, 1)}, {"extra", TextBytes("x")}}});
    ASSERT_FALSE(stream.empty());

    std::mt19937 random(20261213);
    for (int iteration = 0; iteration < 2000; ++iteration)
    {
        Bytes mutated = stream;
        // Applies one to four edits per iteration.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int edit = 0; edit < edits; ++edit)
        {
            const size_t at = random() % mutated.size();
            switch (random() % 3)
            {
            case 0:
                mutated[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 1:
                mutated[at] = static_cast<uint8_t>(random());
                break;
            default:
                // Truncation keeps at least one byte, so the next random() % mutated.size() never
                // divides by zero.
                mutated.resize(std::max<size_t>(1, at));
                break;
            }
        }
        FeedMutated(mutated, random);
        // An ASSERT inside FeedMutated returns only from that helper. This check stops the loop
        // and reports which iteration failed.
        if (HasFatalFailure())
            FAIL() << "iteration " << iteration;
    }
}

TEST(WebStreamFuzz, RandomHeadersAreClassifiedWithoutOverReading)
{
    std::mt19937 random(7);
    for (int iteration = 0; iteration < 2000; ++iteration)
    {
        // Buffers are 9 to 88 bytes long.
        const size_t size = 9 + random() % 80;
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
        // The literal's 8 letters plus its terminating zero fill the first 9 bytes.
        std::copy_n("TavikWeb", 9, bytes.get());
        for (size_t i = 9; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
        TavikWebStreamHeader header;
        const int result = ParseStreamHeader(header, bytes.get(), bytes.get() + size);
        ASSERT_TRUE(result == kStreamHeaderComplete || result == kStreamHeaderNeedsMoreBytes ||
                    result == kStreamHeaderInvalid);
        // header.complete must be set exactly when the result reports a complete header.
        ASSERT_EQ(header.complete, result == kStreamHeaderComplete);
    }
}
