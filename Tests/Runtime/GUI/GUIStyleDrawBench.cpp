// 500 styled buttons with text a frame through the native style cache, CPU side (the device works over
// the null GL table), against the packaged immediate-mode GUI library, when installed, building the
// same 500 buttons into its draw lists: each a nine-sliced background picture (the same 16 x 16 pictures,
// 6-pixel borders, the hover picture every seventh) under its centred label (BM_StyledButtons500_EngineOverPeer
// takes engine and peer frames in turn and reports "engine/peer", the engine's thread CPU time over the
// peer's); and 200 cached text layouts looked up 1,000 times a frame. Once the layouts are cached no draw
// may allocate: the counter "allocations" (per frame) must read 0, and lookups whose fastest frame takes
// 50 us or more of thread CPU time fail their benchmark.
#include "Runtime/GUI/GUIStyle.h"
#include "Tests/Runtime/GUI/GUIBenchSupport.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/CountingNew.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef TAVIK_BENCH_WITH_IMGUI
#include "Tests/Runtime/GUI/GUIBenchPeer.h"
#endif

namespace
{
constexpr int kButtons = 500;
constexpr int kColumns = 5;
constexpr float kButtonWidth = 120;
constexpr float kButtonHeight = 24;
constexpr int kBackgroundSize = 16;
constexpr int kBorder = 6;
constexpr int kLayouts = 200;
constexpr int kLookups = 1000;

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

// The engine's side: one style with a normal and a hover background, 500 labels.
struct EngineButtons
{
    EngineButtons()
    {
        style.m_Font = MakeFont();
        style.m_States[GUIStyle::kNormal].background = MakeBackground();
        style.m_States[GUIStyle::kHover].background = MakeBackground();
        style.m_Border = RectOffset{kBorder, kBorder, kBorder, kBorder};
        style.m_Padding = RectOffset{kBorder, kBorder, 3, 3};
        style.m_Alignment = 4;
        style.m_Clipping = 1;
        for (int i = 0; i < kButtons; ++i)
            labels.push_back(Utf16(Label(i)));
    }

    void Frame()
    {
        for (int i = 0; i < kButtons; ++i)
        {
            const GUITextSpan text{labels[i].data(), static_cast<int>(labels[i].size())};
            style.Draw(ButtonRect(i), text, nullptr, i % 7 == 0, false, false, false);
        }
        // The frame ends as the player's does: the device takes its drawn buffers back at present.
        setup.device->PresentFrame();
    }

    DrawingSetup setup;
    GUIStyle style;
    std::vector<std::vector<UTF16>> labels;
};

void BM_StyledButtons500(benchmark::State& state)
{
    EngineButtons engine;
    engine.Frame();
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        engine.Frame();
        allocations += gAllocations.load() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kButtons);
    if (allocations != 0)
        state.SkipWithError("a styled button allocated once its layout was cached");
}
BENCHMARK(BM_StyledButtons500)->Unit(benchmark::kMicrosecond);

#ifdef TAVIK_BENCH_WITH_IMGUI
// The peer's side: the same 500 buttons, each a button item (hit test, hover) drawn as the nine-sliced
// picture of its state under its label, centred and clipped to the padding as the library's own
// buttons are.
struct PeerButtons
{
    PeerButtons()
    {
        StartPeerContext(ImVec2(kColumns * (kButtonWidth + 4), (kButtons / kColumns) * 28.0F));
        for (int i = 0; i < kButtons; ++i)
            labels.push_back(Label(i));
    }
    ~PeerButtons() { ImGui::DestroyContext(); }
    PeerButtons(const PeerButtons&) = delete;
    PeerButtons& operator=(const PeerButtons&) = delete;

    void Frame()
    {
        ImGuiIO& io = ImGui::GetIO();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("menu", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        for (int i = 0; i < kButtons; ++i)
        {
            const Rectf rect = ButtonRect(i);
            ImGui::SetCursorPos(ImVec2(rect.x, rect.y));
            const char* label = labels[i].c_str();
            ImGui::InvisibleButton(label, ImVec2(rect.width, rect.height));
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            NineSlice(list, i % 7 == 0 ? hover : normal, min, max, kBorder, kBackgroundSize, IM_COL32_WHITE);
            AlignedLabel(label, min, max, ImVec2(kBorder, 3), ImVec2(0.5F, 0.5F));
        }
        ImGui::End();
        ImGui::Render();
    }

    // Two pictures of their own, as the engine's normal and hover backgrounds.
    std::vector<unsigned char> normalPicture = std::vector<unsigned char>(kBackgroundSize * kBackgroundSize * 4, 160);
    std::vector<unsigned char> hoverPicture = std::vector<unsigned char>(kBackgroundSize * kBackgroundSize * 4, 160);
    ImTextureID normal = static_cast<ImTextureID>(normalPicture.data());
    ImTextureID hover = static_cast<ImTextureID>(hoverPicture.data());
    std::vector<std::string> labels;
};

void BM_StyledButtons500_Peer(benchmark::State& state)
{
    PeerButtons peer;
    peer.Frame();
    for (auto _ : state)
        peer.Frame();
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_StyledButtons500_Peer)->Unit(benchmark::kMicrosecond);

// Engine and peer frames taken in turn, each on the thread CPU clock, so that the machine's other
// work falls on both alike; "engine/peer" is the engine's time over the peer's.
void BM_StyledButtons500_EngineOverPeer(benchmark::State& state)
{
    EngineButtons engine;
    PeerButtons peer;
    engine.Frame();
    peer.Frame();
    double engineSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        engine.Frame();
        const double middle = CpuSeconds();
        peer.Frame();
        engineSeconds += middle - start;
        peerSeconds += CpuSeconds() - middle;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / frames * 1e6;
    state.counters["peer_us"] = peerSeconds / frames * 1e6;
    state.counters["engine/peer"] = engineSeconds / peerSeconds;
}
BENCHMARK(BM_StyledButtons500_EngineOverPeer)->Unit(benchmark::kMicrosecond);
#endif

// 200 cached layouts, 1,000 lookups a frame on the thread CPU clock: every lookup must hit the cache.
void BM_CachedLayoutLookups(benchmark::State& state)
{
    EnsureClassesRegistered();
    Font* font = MakeFont();
    std::vector<std::vector<UTF16>> texts;
    for (int i = 0; i < kLayouts; ++i)
        texts.push_back(Utf16("Menu entry number " + std::to_string(i)));
    const auto lookUpFrame = [&] {
        for (int i = 0; i < kLookups; ++i)
        {
            const std::vector<UTF16>& text = texts[(i * 37) % kLayouts];
            benchmark::DoNotOptimize(
                &TextMeshGenerator2::Get(text.data(), static_cast<int>(text.size()), font, 4, 0, 4));
        }
    };
    for (const std::vector<UTF16>& text : texts)
        TextMeshGenerator2::Get(text.data(), static_cast<int>(text.size()), font, 4, 0, 4);
    // One untimed frame first: the benchmark's one-frame trial run then times a warm frame as the
    // others, not the first touch of the cache.
    lookUpFrame();
    long allocations = 0;
    double seconds = 0;
    double fastest = 1;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        const double start = CpuSeconds();
        lookUpFrame();
        const double frame = CpuSeconds() - start;
        seconds += frame;
        fastest = std::min(fastest, frame);
        allocations += gAllocations.load() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    state.counters["cached"] = TextMeshGenerator2::GetCachedCount();
    state.counters["us_per_frame"] = seconds / frames * 1e6;
    state.counters["fastest_us"] = fastest * 1e6;
    state.SetItemsProcessed(state.iterations() * kLookups);
    if (allocations != 0 || TextMeshGenerator2::GetCachedCount() != kLayouts)
        state.SkipWithError("a lookup missed the cache");
    // Judged on the fastest frame of a run of 100 or more: on a loaded machine even the thread CPU time
    // of single frames swells (shared cores and caches), while a slower look-up slows every frame.
    else if (frames >= 100 && fastest >= 50e-6)
        state.SkipWithError("1,000 lookups took 50 us or more in every frame");
    TextMeshGenerator2::Flush();
}
BENCHMARK(BM_CachedLayoutLookups)->Unit(benchmark::kMicrosecond);
} // namespace
