// The graphics calls of scripts against plain native work of the same size, in the embedded runtime
// on the offscreen device. Each script loop (GraphicsBindingBench.cs) runs after its native peer and
// reports "binding/peer", its time over the peer's, and the bytes it allocates where that matters.

#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The square pixel block the pixels peer converts is 1024 x 1024 = 1,048,576 colours.
constexpr int kTextureSize = 1024;
// The number of Vector3f values the mesh peer copies in and again out per operation.
constexpr int kMeshVertices = 65000;
// The number of 16 x 16 rectangles the draw peer draws in one operation.
constexpr int kRectsPerFrame = 500;

// The managers a level holds and the offscreen device, made once before the runtime starts.
const MonoTestRuntime& Runtime()
{
    // The lambda runs once per process, before the runtime starts. It registers classes and
    // messages, installs the render, render-settings and quality managers, sets the GLES caps and
    // screen size, opens a surface and sets the device.
    static const bool prepared = [] {
        EnsureClassesRegistered();
        Tavik::GameObject::InitializeMessageIdentifiers();
        MonoBehaviour::InitializeClass();
        Tavik::GameObject::InitializeMessageHandlers();
        RegisterDefaultTagsAndLayerMasks();
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kRenderManager] = new RenderManager(kCreateObjectDefault);
        context.m_Managers[ManagerContext::kRenderSettings] = new RenderSettings(kCreateObjectDefault);
        context.m_Managers[ManagerContext::kQualitySettings] = new QualitySettings(kCreateObjectDefault);
        gGraphicsCaps.InitGLES();
        GetScreenManager().SetResolution(kDeviceScreenWidth, kDeviceScreenHeight, true, 0);
        // SDL reads SDL_VIDEODRIVER, so the variable is set before the surface is opened in order
        // to select the offscreen driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        int width = 0;
        int height = 0;
        if (!OpenEAGL_TavikCallback(&width, &height))
            return false;
        SetGfxDevice(new GfxDevice());
        return true;
    }();
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
    // A missing surface is only reported after the runtime has started, and the process then
    // aborts because no benchmark can draw without it.
    if (!prepared)
    {
        std::fprintf(stderr, "no offscreen surface\n");
        std::abort();
    }
    return runtime;
}

int64_t RunLoop(const char* method, int count)
{
    void* arguments[] = {&count};
    // This calls the static script method TavikBench.GraphicsBinding.<method>(count) and unboxes
    // its result as a 64-bit integer. Callers treat that integer as bytes allocated, and a null
    // result gives 0.
    MonoObject* result = Runtime().InvokeStatic("TavikBench", "GraphicsBinding", method, arguments);
    return result != nullptr ? *static_cast<int64_t*>(mono_object_unbox(result)) : 0;
}

// Nanoseconds per operation of the last native peer run, by name.
std::unordered_map<std::string, double> gPeerNanoseconds;

// Times count-operation batches of the body; returns nanoseconds per operation.
template <class Body>
double TimeBatches(benchmark::State& state, int count, Body body)
{
    // The clock spans the whole state loop, so per-iteration overhead is counted. For example, 100
    // iterations of 1000 reads taking 5 ms give 5,000,000 / 100,000 = 50 ns per read.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(state.iterations() * count);
    return elapsed.count() / (static_cast<double>(state.iterations()) * count);
}

void ReportAgainstPeer(benchmark::State& state, const char* peer, double nanoseconds)
{
    // A ratio is reported only if the named peer has already run in this process; otherwise the
    // counter is left out.
    if (const auto found = gPeerNanoseconds.find(peer); found != gPeerNanoseconds.end())
        state.counters["binding/peer"] = nanoseconds / found->second;
}

// Camera.main with ten tagged objects, the enabled camera last: time and bytes per read.
void MainCamera(benchmark::State& state)
{
    // The ten cameras are made once through the script, however many times the benchmark function
    // runs.
    static const bool made = [] {
        int count = 10;
        void* arguments[] = {&count};
        Runtime().InvokeStatic("TavikBench", "GraphicsBinding", "MakeMainCameras", arguments);
        return true;
    }();
    // Using the flag keeps the one-time setup from being dropped as unused.
    benchmark::DoNotOptimize(made);
    constexpr int kReads = 1000;
    // An untimed run first, so one-time work in the script stays out of the measurement.
    RunLoop("MainCameraReads", kReads);
    int64_t allocated = 0;
    TimeBatches(state, kReads, [&] { allocated = RunLoop("MainCameraReads", kReads); });
    // allocated holds the last batch's bytes, divided over its 1000 reads.
    state.counters["bytes/read"] = static_cast<double>(allocated) / kReads;
}

// The plain conversion of a 1024 x 1024 block to bytes and back.
void PixelsPeer(benchmark::State& state)
{
    std::vector<ColorRGBAf> colors(static_cast<size_t>(kTextureSize) * kTextureSize);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorRGBAf((i & 255) / 255.0F, ((i >> 8) & 255) / 255.0F, 0.5F, 1.0F);
    std::vector<ColorRGBA32> bytes(colors.size());
    std::vector<ColorRGBAf> back(colors.size());
    // One operation is the whole block converted to bytes and back to floats.
    gPeerNanoseconds["pixels"] = TimeBatches(state, 1, [&] {
        for (size_t i = 0; i < colors.size(); ++i)
            bytes[i].Set(colors[i]);
        for (size_t i = 0; i < bytes.size(); ++i)
            back[i] = bytes[i];
        benchmark::DoNotOptimize(back.data());
    });
}

void Pixels(benchmark::State& state)
{
    RunLoop("PixelsRoundTrip", 1);
    ReportAgainstPeer(state, "pixels", TimeBatches(state, 1, [] { RunLoop("PixelsRoundTrip", 1); }));
}

// A property id found by its name in a string-keyed table.
void PropertyPeer(benchmark::State& state)
{
    std::unordered_map<std::string, int> table;
    for (const char* name : {"_Color", "_MainTex", "_Gloss", "_Shininess", "_BumpMap", "_Cube"})
        table.emplace(name, static_cast<int>(table.size()));
    constexpr int kLookups = 1000;
    int sum = 0;
    gPeerNanoseconds["property"] = TimeBatches(state, kLookups, [&] {
        for (int n = 0; n < kLookups; ++n)
            sum += table.find(std::string("_Gloss"))->second;
        benchmark::DoNotOptimize(sum);
    });
}

void PropertyByName(benchmark::State& state)
{
    constexpr int kSets = 1000;
    // An untimed warm-up run, as in the other bindings.
    RunLoop("SetFloatByName", kSets);
    int64_t allocated = 0;
    ReportAgainstPeer(state, "property",
                      TimeBatches(state, kSets, [&] { allocated = RunLoop("SetFloatByName", kSets); }));
    state.counters["bytes/set"] = static_cast<double>(allocated) / kSets;
}

// The vertex channel's bytes copied in and out.
void MeshPeer(benchmark::State& state)
{
    std::vector<Vector3f> source(kMeshVertices, Vector3f(1, 2, 3));
    std::vector<Vector3f> channel(kMeshVertices);
    std::vector<Vector3f> result(kMeshVertices);
    gPeerNanoseconds["mesh"] = TimeBatches(state, 1, [&] {
        // One operation is two full copies of the 65,000 vectors, into the channel and back out.
        std::memcpy(channel.data(), source.data(), source.size() * sizeof(Vector3f));
        std::memcpy(result.data(), channel.data(), channel.size() * sizeof(Vector3f));
        benchmark::DoNotOptimize(result.data());
    });
}

void MeshChannel(benchmark::State& state)
{
    RunLoop("MeshChannelRoundTrip", 1);
    ReportAgainstPeer(state, "mesh", TimeBatches(state, 1, [] { RunLoop("MeshChannelRoundTrip", 1); }));
    // The script reports the extra bytes over 10 reads, averaged here per read.
    state.counters["extra bytes/read"] = static_cast<double>(RunLoop("MeshGetterExtraBytes", 10)) / 10;
}

// The frame's draws made natively, without the binding.
void DrawTexturePeer(benchmark::State& state)
{
    // Runtime() makes sure the managers and the device exist before the texture is produced and
    // drawn.
    Runtime();
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
    texture->InitTexture(16, 16, kTexFormatARGB32, false, 1);
    GfxDevice& device = *GetGfxDevice();
    // The MVP matrices are pushed before the pixel matrix for a 320 x 480 area is loaded, and
    // popped afterwards to restore them.
    device.PushMVPMatrices();
    LoadPixelMatrix(Rectf(0, 0, 320, 480), device, true, true);
    gPeerNanoseconds["draw"] = TimeBatches(state, 1, [&] {
        for (int i = 0; i < kRectsPerFrame; ++i)
            DrawGUITexture(Rectf(static_cast<float>((i * 7) % 300), static_cast<float>((i * 13) % 460), 16, 16), texture,
                           ColorRGBA32(128, 128, 128, 128), nullptr);
    });
    device.PopMVPMatrices();
}

void DrawTextureFrame(benchmark::State& state)
{
    RunLoop("DrawTextures", 1);
    const double nanoseconds = TimeBatches(state, 1, [] { RunLoop("DrawTextures", 1); });
    ReportAgainstPeer(state, "draw", nanoseconds);
    // This is the share of the script frame not covered by the native draws: 400 µs against a 300
    // µs peer gives 0.25.
    if (const auto peer = gPeerNanoseconds.find("draw"); peer != gPeerNanoseconds.end())
        state.counters["binding share"] = (nanoseconds - peer->second) / nanoseconds;
}

// Each peer is registered before its binding, so in the default run order its time is stored
// before the binding reads it.
BENCHMARK(MainCamera);
BENCHMARK(PixelsPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixels)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertyPeer);
BENCHMARK(PropertyByName);
BENCHMARK(MeshPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshChannel)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTexturePeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTextureFrame)->Unit(benchmark::kMicrosecond);
} // namespace
