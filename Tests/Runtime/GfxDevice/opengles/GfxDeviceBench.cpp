/*
 * Measures what the device itself costs using Google Benchmark, drawing against the null GL table
 * wherever a device is needed so that no driver time is counted. NullDevice installs the null
 * table, initialises the caps, then creates and registers a device, and undoes each step in
 * reverse when it is destroyed. Each benchmark builds its own NullDevice. The three benchmarks
 * time redundant-state filtering, vertex interleaving into a strided buffer, and the dynamic
 * buffer's cycle of getting, releasing and drawing a quad chunk.
 */
#include "External/brisol/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// A device over the null GL table: what the device itself costs, without a driver.
struct NullDevice
{
    std::unique_ptr<GfxDevice> device;
    NullDevice()
    {
        // The table must be in place before the caps are initialised and the device is built; the
        // destructor removes it only after the device is gone.
        SetGLFunctions(&GetNullGLFunctions());
        gGraphicsCaps.InitGLES();
        device = std::make_unique<GfxDevice>();
        SetGfxDevice(device.get());
    }
    ~NullDevice()
    {
        SetGfxDevice(nullptr);
        device.reset();
        SetGLFunctions(nullptr);
    }
};

// A pass's render state applied again and again: the filtering is what is measured.
void BM_RedundantPassState(benchmark::State& state)
{
    // After the first iteration every call repeats identical values, so the loop times the
    // redundancy checks rather than state changes.
    NullDevice null;
    GfxDevice& device = *null.device;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    for (auto _ : state)
    {
        device.SetDepthParams(kDepthWriteOn, kFuncLEqual);
        device.SetBlending(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
        device.SetAlphaTest(kFuncDisabled, 0, false);
        device.SetCulling(kCullBack);
        device.SetColorMaterial(kColorMatDisabled);
        device.SetMaterial(grey, grey, grey, grey, 0.5f);
        device.SetTexture(0, 3, kTexDim2D, false);
        // The unit's own cache fields are passed, so from the second iteration on both words match
        // and nothing is applied.
        ApplyCombinerGLES(device.GetTextureUnitState(0).colorCombiner, device.GetTextureUnitState(0).alphaCombiner,
                          kDefaultColorCombiner, kDefaultAlphaCombiner);
    }
}
BENCHMARK(BM_RedundantPassState);

// Interleaving a 1,000-vertex mesh with positions, normals, colours and one texture coordinate.
void BM_InterleaveMesh(benchmark::State& state)
{
    const int vertexCount = 1000;
    std::vector<float> positions(vertexCount * 3, 1.0f);
    std::vector<float> normals(vertexCount * 3, 0.5f);
    std::vector<unsigned char> colors(vertexCount * 4, 200);
    std::vector<float> uvs(vertexCount * 2, 0.25f);
    VertexBufferData data;
    data.channelData[kShaderChannelVertex] = positions.data();
    data.channelData[kShaderChannelNormal] = normals.data();
    data.channelData[kShaderChannelColor] = colors.data();
    data.channelData[kShaderChannelTexCoord0] = uvs.data();
    data.vertexCount = vertexCount;
    // The output is sized by the layout's own size calculation for these four channels.
    std::vector<unsigned char> out(static_cast<size_t>(CalculateVertexBufferSize(data)));
    for (auto _ : state)
    {
        // DoNotOptimize and ClobberMemory stop the copy and its writes from being optimised away.
        benchmark::DoNotOptimize(CopyVertexDataIntoStridedBuffer(data, out.data()));
        benchmark::ClobberMemory();
    }
    // Throughput counts the whole interleaved buffer once per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_InterleaveMesh);

// One GUI-sized quad chunk of the dynamic buffer per iteration, drawn against the null table.
void BM_DynamicQuadChunk(benchmark::State& state)
{
    NullDevice null;
    GfxDevice& device = *null.device;
    Brisol::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    int frame = 0;
    for (auto _ : state)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        DynamicVBO& dynamic = device.GetDynamicVBO();
        // 64 vertices and no indices; no vertex data is written, so only the chunk bookkeeping and
        // the draw are measured.
        dynamic.GetChunk(mask, 64, 0, DynamicVBO::kDrawQuads, &vertices, &indices);
        dynamic.ReleaseChunk(64, 0);
        dynamic.DrawChunk(channels);
        // Every 32nd iteration counts as a frame, so retired chunks do not pile up over the whole
        // run.
        if (++frame % 32 == 0)
            device.PresentFrame(); // retired chunks are freed once the frame is shown
    }
}
BENCHMARK(BM_DynamicQuadChunk);
} // namespace
