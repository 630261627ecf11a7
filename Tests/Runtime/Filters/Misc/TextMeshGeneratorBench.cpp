// Lays out 10,000 characters of a rectangle font (in lines of 50, with spaces, tabs and kerning) into
// caller buffers. The layout must stay under a millisecond of thread CPU time (a loaded machine does
// not count) and must not allocate: the counter "allocations" is what one layout asked of operator
// new, and a non-zero count or a mean time of a millisecond or more fails the benchmark.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{
constexpr int kCharacters = 10000;

void BM_Generate10000Characters(benchmark::State& state)
{
    EnsureClassesRegistered();
    auto* font = new Font(kCreateObjectDefault);
    font->Reset();
    font->m_GridFont = false;
    font->m_LineSpacing = 16;
    for (int code = 32; code < 127; ++code)
    {
        Font::CharacterInfo info;
        info.index = code;
        info.vert = Rectf(0.5F, -1, 7, -12);
        info.uv = Rectf(static_cast<float>(code % 16) / 16, static_cast<float>(code / 16) / 8, 1.0F / 16, 1.0F / 8);
        info.width = 8.25F;
        font->m_CharacterRects.push_back(info);
    }
    font->m_KerningValues = {{{'A', 'V'}, -1}, {{'T', 'o'}, -0.5F}, {{'V', 'A'}, -1}};
    font->AwakeFromLoad(kDidLoadFromDisk);

    std::string text;
    const std::string words = "AVATAR To\tthe quick brown fox jumps over lazy dogs ";
    while (static_cast<int>(text.size()) < kCharacters)
        text += (text.size() % 50 == 49) ? std::string("\n") : std::string(1, words[text.size() % words.size()]);
    TextMeshGenerator generator;
    generator.SetFont(font);
    generator.SetText(text);
    generator.m_LineSpacing = 1;
    generator.m_TabSize = 33;
    generator.m_Alignment = 1;
    generator.m_Anchor = 4;
    generator.m_PixelCorrect = true;
    std::vector<TextMeshGenerator::Vertex> vertices(kCharacters * 4);
    std::vector<uint16_t> indices(kCharacters * 6);

    long allocations = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        int vertexCount = 0;
        int indexCount = 0;
        AABB bounds;
        const long before = gAllocations.load();
        const double start = CpuSeconds();
        generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
        seconds += CpuSeconds() - start;
        allocations += gAllocations.load() - before;
        benchmark::DoNotOptimize(vertexCount);
        benchmark::ClobberMemory();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kCharacters);
    state.counters["allocations"] = static_cast<double>(allocations) / iterations;
    state.counters["ms_per_layout"] = seconds / iterations * 1000.0;
    if (allocations != 0)
        state.SkipWithError("the layout allocated");
    else if (seconds / iterations >= 0.001)
        FailBenchmark(state, "the layout took " + std::to_string(seconds / iterations * 1000.0) + " ms");
    DestroyObject(font);
}
BENCHMARK(BM_Generate10000Characters);
} // namespace
