// 500 styled buttons with text a frame through the native style cache, CPU side (the device works over
// the null GL table), against the packaged immediate-mode GUI library, when installed, building the
// same 500 buttons into its draw lists (the peer reports "engine/peer", the engine's frame time over its
// own); and 200 cached text layouts looked up 1,000 times a frame. Once the layouts are cached no draw
// may allocate: the counter "allocations" (per frame) must read 0, and a lookup frame of 50 us or more
// fails its benchmark.
#include "Runtime/GUI/GUIStyle.h"
#include "Tests/Runtime/GUI/GUIBenchSupport.h"
#include "Tests/Support/CountingNew.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#ifdef TAVIK_BENCH_WITH_IMGUI
#include <imgui.h>
#endif

namespace
{
constexpr int kButtons = 500;
constexpr int kColumns = 5;
constexpr float kButtonWidth = 120;
constexpr float kButtonHeight = 24;
constexpr int kLayouts = 200;
constexpr int kLookups = 1000;

// Seconds per frame of the engine's last run of the 500 buttons, for the peer's ratio.
double gEngineFrameSeconds = 0;

Rectf ButtonRect(int i)
{
    return Rectf(static_cast<float>(i % kColumns) * (kButtonWidth + 4), static_cast<float>(i / kColumns) * 28,
                 kButtonWidth, kButtonHeight);
}

std::string Label(int i)
{
    return "Button " + std::to_string(i);
}

std::vector<UTF16> Utf16(const std::string& text)
{
    return std::vector<UTF16>(text.begin(), text.end());
}

void BM_StyledButtons500(benchmark::State& state)
{
    DrawingSetup setup;
    Font* font = MakeFont();
    GUIStyle style;
    style.m_Font = font;
    style.m_States[GUIStyle::kNormal].background = MakeBackground();
    style.m_States[GUIStyle::kHover].background = MakeBackground();
    style.m_Border = RectOffset{6, 6, 6, 6};
    style.m_Padding = RectOffset{6, 6, 3, 3};
    style.m_Alignment = 4;
    style.m_Clipping = 1;
    std::vector<std::vector<UTF16>> labels;
    for (int i = 0; i < kButtons; ++i)
        labels.push_back(Utf16(Label(i)));
    auto frame = [&] {
        for (int i = 0; i < kButtons; ++i)
        {
            const GUITextSpan text{labels[i].data(), static_cast<int>(labels[i].size())};
            style.Draw(ButtonRect(i), text, nullptr, i % 7 == 0, false, false, false);
        }
        // The frame ends as the player's does: the device frees its drawn buffers at present.
        setup.device->PresentFrame();
    };
    frame();
    long allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        frame();
        allocations += gAllocations.load() - before;
    }
    gEngineFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kButtons);
    if (allocations != 0)
        state.SkipWithError("a styled button allocated once its layout was cached");
}
BENCHMARK(BM_StyledButtons500)->Unit(benchmark::kMicrosecond);

#ifdef TAVIK_BENCH_WITH_IMGUI
// The peer: the same 500 buttons with their labels built into the library's draw lists each frame.
void BM_StyledButtons500_Peer(benchmark::State& state)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kColumns * (kButtonWidth + 4), (kButtons / kColumns) * 28.0F);
    io.DeltaTime = 1.0F / 30.0F;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    std::vector<std::string> labels;
    for (int i = 0; i < kButtons; ++i)
        labels.push_back(Label(i));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground;
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("menu", nullptr, flags);
        for (int i = 0; i < kButtons; ++i)
        {
            const Rectf rect = ButtonRect(i);
            ImGui::SetCursorPos(ImVec2(rect.x, rect.y));
            ImGui::Button(labels[i].c_str(), ImVec2(rect.width, rect.height));
        }
        ImGui::End();
        ImGui::Render();
    };
    frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kButtons);
    if (gEngineFrameSeconds > 0)
        state.counters["engine/peer"] = gEngineFrameSeconds / seconds;
    ImGui::DestroyContext();
}
BENCHMARK(BM_StyledButtons500_Peer)->Unit(benchmark::kMicrosecond);
#endif

// 200 cached layouts, 1,000 lookups a frame: every lookup must hit the cache.
void BM_CachedLayoutLookups(benchmark::State& state)
{
    EnsureClassesRegistered();
    Font* font = MakeFont();
    std::vector<std::vector<UTF16>> texts;
    for (int i = 0; i < kLayouts; ++i)
        texts.push_back(Utf16("Menu entry number " + std::to_string(i)));
    for (const std::vector<UTF16>& text : texts)
        TextMeshGenerator2::Get(text.data(), static_cast<int>(text.size()), font, 4, 0, 4);
    long allocations = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
        {
            const std::vector<UTF16>& text = texts[(i * 37) % kLayouts];
            benchmark::DoNotOptimize(
                &TextMeshGenerator2::Get(text.data(), static_cast<int>(text.size()), font, 4, 0, 4));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += gAllocations.load() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    state.counters["cached"] = TextMeshGenerator2::GetCachedCount();
    state.counters["us_per_frame"] = seconds / frames * 1e6;
    state.SetItemsProcessed(state.iterations() * kLookups);
    if (allocations != 0 || TextMeshGenerator2::GetCachedCount() != kLayouts)
        state.SkipWithError("a lookup missed the cache");
    else if (seconds / frames >= 50e-6)
        state.SkipWithError("1,000 lookups took 50 us or more a frame");
    TextMeshGenerator2::Flush();
}
BENCHMARK(BM_CachedLayoutLookups)->Unit(benchmark::kMicrosecond);
} // namespace
