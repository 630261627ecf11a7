// The GUI's service slot: the player loop's event and repaint passes, the emulated mouse's events and
// the scripts that join and leave the GUI, and the cache of laid-out texts.
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
struct GUISlot final : GUIServices
{
    void SendQueuedEvents() override { GetGUIManager().SendQueuedEvents(); }
    void Repaint() override { GetGUIManager().Repaint(); }
    void GarbageCollectTextLayouts() override { TextMeshGenerator2::GarbageCollect(); }
    void FlushTextLayouts() override { TextMeshGenerator2::Flush(); }
    void QueueEvent(const InputEvent& event) override { GetGUIManager().QueueEvent(event); }
    void AddGUIScript(int32_t scriptInstanceID) override { GetGUIManager().AddGUIScript(scriptInstanceID); }
    void RemoveGUIScript(int32_t scriptInstanceID) override { GetGUIManager().RemoveGUIScript(scriptInstanceID); }
};
} // namespace

GUIServices& GetGUIServices()
{
    static GUISlot slot;
    return slot;
}
