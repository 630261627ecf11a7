#pragma once

#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Support/EngineSetup.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A script host standing in for the script runtime: each fake script has a depth, a layout flag,
// a wish for the keyboard and the event types it uses; every call is logged as
// "<name>:<type>[L][W]" (L layout call, W windows flag) and windows as "windows:<type>".
struct FakeGUIHost final : GUIScriptHost
{
    struct Script
    {
        explicit Script(std::string scriptName = "") : name(std::move(scriptName)) {}
        Script& Depth(int value) { depth = value; return *this; }
        Script& WithoutLayout() { useLayout = false; return *this; }
        Script& WantsKeyboard() { wantsKeyboard = true; return *this; }
        Script& Uses(int type) { uses.push_back(type); return *this; }

        std::string name;
        int depth = 1;
        bool useLayout = true;
        bool wantsKeyboard = false;
        std::vector<int> uses;
        // Runs inside the script's input or repaint call.
        std::function<void()> onCall;
    };

    std::map<int32_t, Script> scripts;
    std::vector<int> windowsUse;
    std::vector<std::string> log;
    // Off for benchmarks, which time the manager and not the log.
    bool record = true;

    bool GetUseGUILayout(MonoBehaviour& script) override { return scripts[script.GetInstanceID()].useLayout; }

    bool DoGUI(MonoBehaviour& behaviour, InputEvent& event, bool layout, bool endLayout, bool windows,
               int argument) override
    {
        const Script& script = scripts[behaviour.GetInstanceID()];
        if (record)
            log.push_back(script.name + ":" + std::to_string(event.type) +
                          (layout && event.type == InputEvent::kLayout ? "L" : "") + (windows ? "W" : ""));
        if (event.type == InputEvent::kLayout)
        {
            GUIManager::SetCurrentDepth(script.depth);
            if (script.wantsKeyboard)
                GUIManager::SetHasKeyboardControl(true);
            return false;
        }
        if (script.onCall)
            script.onCall();
        for (int type : script.uses)
            if (type == event.type)
                return true;
        return false;
    }

    bool BeginWindows(const InputEvent& event, int argument) override
    {
        if (record)
            log.push_back("windows:" + std::to_string(event.type));
        for (int type : windowsUse)
            if (type == event.type)
                return true;
        return false;
    }

    std::string TakeLog()
    {
        std::string joined;
        for (const std::string& entry : log)
            joined += (joined.empty() ? "" : " ") + entry;
        log.clear();
        return joined;
    }
};

// Script components without a script runtime, registered with the GUI manager as the script host
// registers scripts that have OnGUI; the fake host answers for them.
class FakeGUIScripts
{
public:
    FakeGUIHost host;

    FakeGUIScripts()
    {
        EnsureClassesRegistered();
        GetGUIManager().SetScriptHost(&host);
    }
    ~FakeGUIScripts()
    {
        for (int32_t id : m_Created)
        {
            GetGUIManager().RemoveGUIScript(id);
            if (Object* object = Object::IDToPointer(id))
                DestroyObject(object);
        }
        // Applies the removals, leaving the manager without scripts for the next user.
        InputEvent event;
        event.type = InputEvent::kMouseMove;
        GetGUIManager().DoGUIEvent(event, true);
        GetGUIManager().SetScriptHost(nullptr);
        GUIManager::SetKeyboardDirection(0);
        GUIManager::SetKeyboardScriptInstanceID(0);
    }
    FakeGUIScripts(const FakeGUIScripts&) = delete;
    FakeGUIScripts& operator=(const FakeGUIScripts&) = delete;

    // Scripts in ascending instance-ID order, the order the manager keeps them in (new objects take
    // ever lower IDs, so creation order is not it).
    std::vector<MonoBehaviour*> AddAll(const std::vector<FakeGUIHost::Script>& list)
    {
        std::vector<MonoBehaviour*> behaviours;
        for (size_t i = 0; i < list.size(); ++i)
            behaviours.push_back(new MonoBehaviour(kCreateObjectDefault));
        std::sort(behaviours.begin(), behaviours.end(),
                  [](MonoBehaviour* a, MonoBehaviour* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        for (size_t i = 0; i < list.size(); ++i)
            Register(*behaviours[i], list[i]);
        return behaviours;
    }

    MonoBehaviour& Add(const FakeGUIHost::Script& script)
    {
        auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
        Register(*behaviour, script);
        return *behaviour;
    }

private:
    void Register(MonoBehaviour& behaviour, const FakeGUIHost::Script& script)
    {
        m_Created.push_back(behaviour.GetInstanceID());
        host.scripts[behaviour.GetInstanceID()] = script;
        GetGUIManager().AddGUIScript(behaviour.GetInstanceID());
    }

    std::vector<int32_t> m_Created;
};

inline InputEvent MakeGUIEvent(int type, float x = 0.0F, float y = 0.0F)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}
