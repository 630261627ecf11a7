/*
 * Supplies the default GUIScriptHost, a function-local static made on the first call. It forwards
 * the layout query and OnGUI calls to the MonoBehaviour and the windows' turn to
 * CallManagedBeginWindows, passing every argument through unchanged.
 */
#include "Runtime/GUI/GUIScriptHost.h"

#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
struct ScriptRuntimeGUIHost final : GUIScriptHost
{
    bool GetUseGUILayout(MonoBehaviour& script) override { return script.GetUseGUILayout(); }
    bool DoGUI(MonoBehaviour& script, InputEvent& event, bool layout, bool endLayout, bool windows,
               int argument) override
    {
        return script.DoGUI(event, layout, endLayout, windows, argument);
    }
    bool BeginWindows(const InputEvent& event, int argument) override
    {
        return CallManagedBeginWindows(event, argument);
    }
};
} // namespace

GUIScriptHost& GetScriptRuntimeGUIHost()
{
    static ScriptRuntimeGUIHost host;
    return host;
}
