/*
 * Measures how fast fifty fields are written and then read back, for a script component and for a
 * native struct laid out the same way, so the two rates can be compared directly. The script
 * benchmark sends the component through the vector write and read helpers. The native benchmark
 * runs the struct's Transfer through a streamed writer and then a streamed reader over one shared
 * byte vector. Both benchmarks report items as fields moved, which is one write and one read per
 * field in each iteration.
 */
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Tests/Runtime/Mono/ScriptFields/ScriptFieldsTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// Fields per second of a fifty-field script written and read through the script-field walker,
// against a native class with the same fields in the same order.
namespace
{
using namespace script_fields_test;

// Shared by the struct's layout, its name table and the items-processed count, so all three must
// change together.
constexpr int kFieldCount = 50;

// The native twin of FiftyFields: int, float, Vector3, bool, int, repeated.
struct FiftyNativeFields
{
    // Each group of five fields uses two ints, which makes 20 ints in total; the other arrays hold
    // one value per group.
    int32_t ints[20] = {};
    float floats[10] = {};
    Vector3f vectors[10];
    uint8_t flags[10] = {};

    // Reports the script's class name, so the native stream carries the same type name as the
    // script stream.
    static const char* GetTypeString() { return "FiftyFields"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Group g uses the names starting at index g*5; for example, group 3 uses f15 to f19.
        static const char* const kNames[kFieldCount] = {
            "f0",  "f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",  "f9",  "f10", "f11", "f12",
            "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24", "f25",
            "f26", "f27", "f28", "f29", "f30", "f31", "f32", "f33", "f34", "f35", "f36", "f37", "f38",
            "f39", "f40", "f41", "f42", "f43", "f44", "f45", "f46", "f47", "f48", "f49"};
        for (int group = 0; group < 10; ++group)
        {
            const char* const* names = &kNames[group * 5];
            transfer.Transfer(ints[group * 2], names[0], 0x800);
            transfer.Transfer(floats[group], names[1], 0x800);
            transfer.Transfer(vectors[group], names[2], 0x800);
            // The bool is the only field with a different meta flag. It is one byte, so the Align
            // that follows pads the stream before the second int.
            transfer.Transfer(flags[group], names[3], 0x900);
            transfer.Align();
            transfer.Transfer(ints[group * 2 + 1], names[4], 0x800);
        }
    }
};

void ScriptFieldsWriteAndRead(benchmark::State& state)
{
    Scripts scripts(TAVIK_BENCH_MANAGED_ASSEMBLY);
    MonoBehaviour& component = scripts.Component("FiftyFields");
    // Without a managed instance there is nothing to serialize, so the benchmark is reported as
    // skipped instead of timing empty work.
    if (component.GetInstance() == nullptr)
    {
        state.SkipWithError("the script has no instance");
        return;
    }
    std::vector<uint8_t> bytes;
    for (auto _ : state)
    {
        WriteObjectToVector(component, bytes, 0);
        ReadObjectFromVector(component, bytes, 0);
        // Keeps the buffer observable, so the optimizer cannot drop the write and read as dead
        // work.
        benchmark::DoNotOptimize(bytes.data());
    }
    // Each iteration writes and reads all 50 fields, so 1,000 iterations count as 100,000 items.
    state.SetItemsProcessed(state.iterations() * kFieldCount * 2);
}

void NativeFieldsWriteAndRead(benchmark::State& state)
{
    FiftyNativeFields fields;
    std::vector<uint8_t> bytes;
    for (auto _ : state)
    {
        // Clearing the vector keeps each iteration writing from an empty buffer, so the stream
        // does not grow across iterations.
        bytes.clear();
        MemoryCacher cache(bytes);
        StreamedBinaryWrite<false> writer;
        writer.InitWrite(cache, 0);
        fields.Transfer(writer);
        writer.End();
        StreamedBinaryRead<false> reader;
        // The read is bounded by exactly the number of bytes this iteration's write produced.
        reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
        fields.Transfer(reader);
        reader.End();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kFieldCount * 2);
}
} // namespace

BENCHMARK(ScriptFieldsWriteAndRead);
BENCHMARK(NativeFieldsWriteAndRead);
