// A menu frame of 20 controls through the managed GUI (GUIMenuBench.cs: a script's layout and repaint
// passes with a box, two labels, twelve buttons and five toggles), CPU side over the null GL table. The
// frame must stay within 1 ms of the 33 ms frame budget; a mean of 1 ms or more fails the benchmark.
// The packaged immediate-mode GUI library, when installed, builds the same 20 controls into its draw
// lists as the peer (nine-slicing the same picture where the engine does), which reports "engine/peer",
// the engine's frame time over its own.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Runtime/GUI/GUIBenchSupport.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#ifdef TAVIK_BENCH_WITH_IMGUI
#include "Tests/Runtime/GUI/GUIBenchPeer.h"

#include <vector>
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
// The peer's menu: the same 20 controls at the same places, each drawn as the engine's styles draw
// them: the box, the buttons and the toggles nine-slice one 16 x 16 picture (borders 6, 6 and 4) under
// their label, aligned inside the padding; the two labels are text alone. Buttons and toggles are items
// with a hit test (a toggle flips on a click), the box and the labels items without.
struct PeerMenu
{
    PeerMenu()
    {
        StartPeerContext(ImVec2(320, 480));
        for (int i = 0; i < 12; ++i)
            buttons[i] = "Menu entry " + std::to_string(i);
        for (int i = 0; i < 5; ++i)
            options[i] = "Option " + std::to_string(i);
    }
    ~PeerMenu() { ImGui::DestroyContext(); }
    PeerMenu(const PeerMenu&) = delete;
    PeerMenu& operator=(const PeerMenu&) = delete;

    // A styled control at (x, y, width, height): its item, then its picture (without a border, none) and label.
    void Control(const char* label, float x, float y, float width, float height, bool interactive, float border,
                 const ImVec2& align, bool* toggled = nullptr)
    {
        ImGui::SetCursorPos(ImVec2(x, y));
        if (interactive)
        {
            if (ImGui::InvisibleButton(label, ImVec2(width, height)) && toggled != nullptr)
                *toggled = !*toggled;
        }
        else
            ImGui::Dummy(ImVec2(width, height));
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        if (border > 0)
            NineSlice(*ImGui::GetWindowDrawList(), picture, min, max, border, kPictureSize, IM_COL32_WHITE);
        AlignedLabel(label, min, max, ImVec2(border, border), align);
    }

    void Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("menu", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        Control("Custom match", 10, 10, 300, 460, false, 6, ImVec2(0.5F, 0));
        Control("Rocks per round", 20, 36, 280, 20, false, 0, ImVec2(0, 0));
        for (int i = 0; i < 12; ++i)
            Control(buttons[i].c_str(), 20.0F + static_cast<float>(i % 2) * 140, 60.0F + static_cast<float>(i / 2) * 40,
                    130, 32, true, 6, ImVec2(0.5F, 0.5F));
        Control("Options", 20, 300, 280, 20, false, 0, ImVec2(0, 0));
        for (int i = 0; i < 5; ++i)
            Control(options[i].c_str(), 20, 324.0F + static_cast<float>(i) * 28, 200, 24, true, 4, ImVec2(0, 0.5F),
                    &toggles[i]);
        ImGui::End();
        ImGui::Render();
    }

    static constexpr float kPictureSize = 16;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(16 * 16 * 4, 160);
    ImTextureID picture = static_cast<ImTextureID>(pixels.data());
    std::string buttons[12];
    std::string options[5];
    bool toggles[5] = {};
};

void BM_MenuFrame20Controls_Peer(benchmark::State& state)
{
    PeerMenu peer;
    peer.Frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        peer.Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    if (gEngineFrameSeconds > 0)
        state.counters["engine/peer"] = gEngineFrameSeconds / seconds;
}
BENCHMARK(BM_MenuFrame20Controls_Peer)->Unit(benchmark::kMicrosecond);
#endif
} // namespace
