/*
 * Turns one FuzzProbe component's written bytes into 2000 mutated inputs. Each input is read into
 * a fresh component through a plain streamed read, a byte-swapping streamed read or a tolerant
 * read guided by the unmutated type tree, and the result is then written again. The fixed
 * generator seed makes the input sequence repeat on every run. Past its first assertion the test
 * checks no results: it fails only if a read or write crashes.
 */
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Tests/Runtime/Mono/ScriptFields/ScriptFieldsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace script_fields_test;

// Flips, overwrites with telling words (counts, signs, sizes), cuts and repeats bytes of the seed.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& random)
{
    std::vector<uint8_t> bytes = seed;
    const uint32_t kWords[] = {0, 1, 3, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1000, 0x10000, 0x40000000u};
    // One to six edits; the loop also stops once a truncation has emptied the buffer, since the
    // next position would be taken modulo zero.
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int edit = 0; edit < edits && !bytes.empty(); ++edit)
    {
        const size_t at = random() % bytes.size();
        switch (random() % 5)
        {
        case 0:
            bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            bytes[at] = static_cast<uint8_t>(random());
            break;
        case 2:
            // The bounds check uses at, but the word lands at at rounded down to a multiple of
            // four, which is never past it: on 13 bytes, at 9 passes and writes bytes 8 to 11.
            if (at + 4 <= bytes.size())
                std::memcpy(&bytes[at & ~size_t(3)], &kWords[random() % std::size(kWords)], 4);
            break;
        case 3:
            bytes.resize(at);
            break;
        default:
        {
            // Repeats up to 16 bytes from at, capped by the bytes left; the chunk is copied out
            // first because vector insert must not take its range from the same vector.
            const size_t length = std::min<size_t>(bytes.size() - at, 1 + random() % 16);
            std::vector<uint8_t> chunk(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
            break;
        }
        }
    }
    return bytes;
}

template<bool kSwap>
void StreamRead(MonoBehaviour& component, std::vector<uint8_t>& bytes)
{
    MemoryCacher cache(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.SetFlags(kSwap ? kSwapEndianess : 0);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    component.VirtualRedirectTransfer(reader);
    reader.End();
}

void ReadByName(MonoBehaviour& component, const TypeTree& stored, const std::vector<uint8_t>& bytes)
{
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    component.VirtualRedirectTransfer(reader);
    reader.End();
}

TEST(ScriptFieldFuzz, MutatedComponentDataReadsWithoutCrashing)
{
    Scripts scripts(TAVIK_TEST_FIXTURE_ASSEMBLY);
    MonoBehaviour& seedComponent = scripts.Component("FuzzProbe");
    ASSERT_NE(seedComponent.GetInstance(), nullptr);
    TypeTree tree;
    // Built once from the unmutated component, so tolerant reads always get the seed's layout
    // whatever the mutated bytes hold.
    GenerateTypeTree(seedComponent, tree, 0);
    std::vector<uint8_t> seed;
    WriteObjectToVector(seedComponent, seed, 0);
    // Offset 12 holds the first word of the stored script reference, after the 8-byte game object
    // reference and the 4-byte aligned enabled flag; the loop writes this ID back there.
    const int32_t scriptID = seedComponent.GetScript()->GetInstanceID();

    std::mt19937 random(33);
    for (int input = 0; input < 2000; ++input)
    {
        std::vector<uint8_t> bytes = Mutate(seed, random);
        // Most inputs keep the script, so that the fields are reached.
        if (bytes.size() >= 16 && random() % 8 != 0)
            std::memcpy(&bytes[12], &scriptID, 4);
        auto* component = new MonoBehaviour(kCreateObjectDefault);
        component->Reset();
        component->SetScript(PPtr<MonoScript>(seedComponent.GetScript()), nullptr);
        CaptureStdout([&] {
            switch (input % 3)
            {
            case 0:
                StreamRead<false>(*component, bytes);
                break;
            case 1:
                StreamRead<true>(*component, bytes);
                break;
            default:
                ReadByName(*component, tree, bytes);
                break;
            }
            // What was read can be written again.
            std::vector<uint8_t> written;
            WriteObjectToVector(*component, written, 0);
        });
        DestroyObject(component);
        // A full collection after each destruction keeps managed garbage from 2000 inputs from
        // piling up.
        mono_gc_collect(mono_gc_max_generation());
    }
}
} // namespace
