// A menu frame of 20 controls through the managed GUI (GUIMenuBench.cs: a script's layout and repaint
// passes with a box, two labels, twelve buttons and five toggles), CPU side over the null GL table. The
// frame must stay within 1 ms of the 33 ms frame budget; a mean of 1 ms or more fails the benchmark.
// The packaged immediate-mode GUI library, when installed, builds the same 20 controls into its draw
// lists as the peer, which reports "engine/peer", the engine's frame time over its own.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Runtime/GUI/GUIBenchSupport.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#ifdef TAVIK_BENCH_WITH_IMGUI
#include <imgui.h>
#endif

namespace
{
constexpr double kFrameBudgetSeconds = 1e-3;
double gEngineFrameSeconds = 0;

void BM_MenuFrame20Controls(benchmark::State& state)
{
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_BENCH_MANAGED_ASSEMBLY);
    DrawingSetup setup;
    GUIClip::EndThroughException();
    void* prepareArguments[] = {ObjectToMonoObjectImpl(MakeFont())};
    runtime.InvokeStatic("TavikBench", "GUIMenu", "Prepare", prepareArguments);
    MonoMethod* frame = runtime.TestMethod("TavikBench", "GUIMenu", "Frame", 0);
    auto run = [&] {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(frame, nullptr, nullptr, &exception));
        setup.device->PresentFrame();
        return exception == nullptr;
    };
    if (frame == nullptr || !run())
    {
        state.SkipWithError("the managed menu frame failed");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        run();
    gEngineFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = gEngineFrameSeconds * 1e3;
    if (gEngineFrameSeconds >= kFrameBudgetSeconds)
        state.SkipWithError("a menu frame of 20 controls took 1 ms or more");
}
BENCHMARK(BM_MenuFrame20Controls)->Unit(benchmark::kMicrosecond);

#ifdef TAVIK_BENCH_WITH_IMGUI
void BM_MenuFrame20Controls_Peer(benchmark::State& state)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(320, 480);
    io.DeltaTime = 1.0F / 30.0F;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    bool toggles[5] = {};
    std::string buttons[12];
    for (int i = 0; i < 12; ++i)
        buttons[i] = "Menu entry " + std::to_string(i);
    std::string options[5];
    for (int i = 0; i < 5; ++i)
        options[i] = "Option " + std::to_string(i);
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 460));
        ImGui::Begin("Custom match", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove);
        ImGui::TextUnformatted("Rocks per round");
        for (int i = 0; i < 12; ++i)
        {
            ImGui::SetCursorPos(ImVec2(10.0F + static_cast<float>(i % 2) * 140, 50.0F + static_cast<float>(i / 2) * 40));
            ImGui::Button(buttons[i].c_str(), ImVec2(130, 32));
        }
        ImGui::TextUnformatted("Options");
        for (int i = 0; i < 5; ++i)
            ImGui::Checkbox(options[i].c_str(), &toggles[i]);
        ImGui::End();
        ImGui::Render();
    };
    frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (gEngineFrameSeconds > 0)
        state.counters["engine/peer"] = gEngineFrameSeconds / seconds;
    ImGui::DestroyContext();
}
BENCHMARK(BM_MenuFrame20Controls_Peer)->Unit(benchmark::kMicrosecond);
#endif
} // namespace
