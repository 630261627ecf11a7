#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Input/InputEvent.h"

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

class MonoBehaviour;

// How the manager runs a script's OnGUI; the script runtime serves it, tests put a fake in its place.
struct GUIScriptHost
{
    virtual ~GUIScriptHost() = default;
    virtual bool GetUseGUILayout(MonoBehaviour& script) = 0;
    // True when a control of the script used the event.
    virtual bool DoGUI(MonoBehaviour& script, InputEvent& event, bool layout, bool endLayout, bool windows,
                       int argument) = 0;
    // The managed windows' turn with the event; true when a window used it.
    virtual bool BeginWindows(const InputEvent& event, int argument) = 0;
};

// The native half of the immediate-mode GUI: the scripts with OnGUI, the queue of input events and
// the layout, input and repaint passes that run their handlers in depth order, with windows and
// keyboard focus between scripts.
class GUIManager
{
public:
    struct SortedScript
    {
        int depth;
        PPtr<MonoBehaviour> script;
        bool wantsKeyboard;
    };

    // Queued events are delivered in order; an ignored event (type 11) is dropped.
    void QueueEvent(const InputEvent& event);
    void SendQueuedEvents();
    // A repaint pass with the last queued event.
    void Repaint();
    // Take effect at the start of the next dispatch.
    void AddGUIScript(int32_t scriptInstanceID);
    void RemoveGUIScript(int32_t scriptInstanceID);

    // One dispatch: scripts without automatic layout, the layout pass, then the input pass (queued
    // events) or the repaint pass.
    void DoGUIEvent(InputEvent& event, bool inputPass);

    // null puts the script runtime's host back.
    void SetScriptHost(GUIScriptHost* host);
    const std::vector<SortedScript>& GetSortedScripts() const { return m_SortedScripts; }
    size_t GetQueuedEventCount() const { return m_Queue.size(); }

    // What the managed GUI reads and reports through the bindings.
    static void SetCurrentDepth(int depth);
    static int GetCurrentDepth();
    static void SetHasKeyboardControl(bool);
    static void SetKeyboardDirection(int direction);
    static int GetKeyboardDirection();
    static void SetKeyboardScriptInstanceID(int32_t instanceID);
    static int32_t GetKeyboardScriptInstanceID();
    static bool CurrentScriptHasKeyboardFocus();
    static void SetMouseUsed(bool used);
    static bool GetMouseUsed();
    static void SetDidGUIWindowsEatLastEvent(bool ate);
    static bool GetDidGUIWindowsEatLastEvent();
    static float GetCursorFlashTime();
    // A copy of the last queued event (all zero before the first).
    static const InputEvent& GetLastEvent();

private:
    bool BeginWindows(const InputEvent& event, int argument);
    bool CallGUI(const SortedScript& entry, InputEvent& event, bool windows);
    void MoveKeyboardFocusBetweenScripts(size_t entryIndex);
    void ApplyPendingRegistrations();
    // Runs the scripts without automatic layout; the others are returned, in instance-ID order.
    std::vector<PPtr<MonoBehaviour>> CallScriptsWithoutLayout(InputEvent& event);
    void LayoutPass(InputEvent& event, const std::vector<PPtr<MonoBehaviour>>& laidOut);
    void InputPass(InputEvent& event);
    void RepaintPass(InputEvent& event);

    GUIScriptHost* m_Host = nullptr;
    std::set<int32_t> m_Scripts;
    // (add, instance ID) requests in the order they were made.
    std::vector<std::pair<bool, int32_t>> m_PendingRegistrations;
    std::deque<InputEvent> m_Queue;
    std::vector<SortedScript> m_SortedScripts;

    int m_CurrentDepth = 1;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    bool m_HasKeyboardControl = false;
    int m_KeyboardDirection = 0;
    float m_CursorFlashTime = 0.0F;
    int32_t m_KeyboardScript = 0;
    int32_t m_CurrentScript = 0;
};

// The single manager, made on first use and kept for the whole run.
GUIManager& GetGUIManager();

struct GUIServices;
// The GUI service slot.
GUIServices& GetGUIServices();
