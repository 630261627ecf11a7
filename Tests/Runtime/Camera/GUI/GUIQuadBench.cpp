// 500 textured GUI rectangles a frame, nine-sliced, through the 2-D GUI material, on the CPU side: the
// device works over the null GL table and the dynamic buffer is a fixed block that counts its
// chunks. Every rectangle must take exactly one chunk and no draw may allocate: the counters
// "chunks_per_rect" and "allocations" are checked, and a wrong value fails the benchmark.
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUIShaders.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
constexpr int kRects = 500;

// A dynamic buffer over one fixed block: the chunk of a GUI rectangle always fits.
class CountingBuffer : public DynamicVBO
{
public:
    bool GetChunk(uint32_t, uint32_t vertices, uint32_t indices, RenderMode, void** outVertices,
                  void** outIndices) override
    {
        ++chunks;
        if (vertices > m_Vertices.size() || indices > m_Indices.size())
            return false;
        *outVertices = m_Vertices.data();
        *outIndices = m_Indices.data();
        return true;
    }
    void ReleaseChunk(uint32_t, uint32_t) override {}
    void DrawChunk(const Brisol::ChannelAssigns&) override { ++draws; }

    long chunks = 0;
    long draws = 0;

private:
    std::array<GUIVertex, kGUIQuadVertexCount> m_Vertices{};
    std::array<uint16_t, kGUIQuadIndexCount> m_Indices{};
};

void BM_DrawGUITexture500(benchmark::State& state)
{
    EnsureClassesRegistered();
    SetGLFunctions(&GetNullGLFunctions());
    gGraphicsCaps.InitGLES();
    auto* device = new GfxDevice();
    SetGfxDevice(device);
    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    texture->InitTexture(100, 50, kTexFormatARGB32, false, 1);
    CountingBuffer buffer;
    const ColorRGBA32 white(255, 255, 255, 255);
    auto frame = [&] {
        for (int i = 0; i < kRects; ++i)
        {
            const Rectf rect(static_cast<float>(i % 20) * 16.0F, static_cast<float>(i / 20) * 19.3F, 40, 24);
            DrawGUITexture(buffer, rect, texture, Rectf(0, 0, 1, 1), GUIBorders{4, 4, 3, 3}, white, nullptr);
        }
    };
    frame();
    buffer.chunks = 0;
    buffer.draws = 0;
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        frame();
        allocations += gAllocations.load() - before;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRects);
    state.counters["chunks_per_rect"] = static_cast<double>(buffer.chunks) / (iterations * kRects);
    state.counters["draws_per_rect"] = static_cast<double>(buffer.draws) / (iterations * kRects);
    state.counters["allocations"] = static_cast<double>(allocations) / iterations;
    if (buffer.chunks != state.iterations() * kRects)
        state.SkipWithError("a rectangle did not take exactly one chunk");
    else if (allocations != 0)
        state.SkipWithError("drawing allocated");
    DestroyObject(texture);
    SetGfxDevice(nullptr);
    delete device;
}
BENCHMARK(BM_DrawGUITexture500);
} // namespace
