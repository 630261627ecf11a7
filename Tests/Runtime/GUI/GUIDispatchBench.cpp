// The GUI manager's own cost per script call: 20 laid-out scripts through the layout and input passes
// of a queued event, and through the layout and repaint passes, with a fake host whose calls do next
// to nothing. Reported as time per script call (items are script calls).
#include "Tests/Runtime/GUI/GUITestHost.h"

#include <benchmark/benchmark.h>

namespace
{
const int kScripts = 20;

void AddScripts(FakeGUIScripts& scripts)
{
    scripts.host.record = false;
    for (int i = 0; i < kScripts; ++i)
        scripts.Add(FakeGUIHost::Script("S").Depth(i % 5 - 2));
}

void BM_InputDispatch(benchmark::State& state)
{
    FakeGUIScripts scripts;
    AddScripts(scripts);
    GUIManager& manager = GetGUIManager();
    InputEvent down = MakeGUIEvent(InputEvent::kMouseDown, 10.0F, 10.0F);
    for (auto _ : state)
    {
        manager.QueueEvent(down);
        manager.SendQueuedEvents();
    }
    // Layout and input call each script once per event.
    state.SetItemsProcessed(state.iterations() * kScripts * 2);
}
BENCHMARK(BM_InputDispatch);

void BM_RepaintDispatch(benchmark::State& state)
{
    FakeGUIScripts scripts;
    AddScripts(scripts);
    GUIManager& manager = GetGUIManager();
    for (auto _ : state)
    {
        manager.Repaint();
    }
    state.SetItemsProcessed(state.iterations() * kScripts * 2);
}
BENCHMARK(BM_RepaintDispatch);
} // namespace
