/*
 * Runs the GUI dispatch for the singleton from GetGUIManager. DoGUIEvent applies pending
 * registrations and calls the scripts without automatic layout. It then runs a layout pass that
 * records each laid-out script's reported depth and keyboard interest and sorts by depth. After
 * that comes either an input pass, front to back, that stops at the first use, or a repaint pass,
 * back to front. Managed windows get one turn per pass, next to one chosen script, and the static
 * accessors read and write the singleton's fields while these passes run.
 */
#include "Runtime/GUI/GUIManager.h"

#include "Runtime/GUI/GUIScriptHost.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <algorithm>

namespace
{
// The last queued event; all zero, without command name, until then.
InputEvent& LastEvent()
{
    // Init is called, then the type and both rays are set explicitly; Repaint and GetLastEvent
    // read this value before any event is queued.
    static InputEvent lastEvent = [] {
        InputEvent zero;
        zero.Init();
        zero.type = InputEvent::kMouseDown;
        zero.ray = zero.secondRay = InputEventRay{};
        return zero;
    }();
    return lastEvent;
}

bool IsMouseButtonEvent(int type)
{
    return type == InputEvent::kMouseDown || type == InputEvent::kMouseUp;
}
} // namespace

GUIManager& GetGUIManager()
{
    static GUIManager manager;
    return manager;
}

void GUIManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore)
        return;
    // Mouse button and key-down events restart the cursor flash clock at the current real time;
    // without a time manager the old value stays.
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp ||
        event.type == InputEvent::kKeyDown)
        if (const TimeManager* time = GetTimeManagerPtr())
            m_CursorFlashTime = static_cast<float>(time->GetRealtime());
    // Stored before queuing, so Repaint uses the newest queued event even if it has not been
    // dispatched yet.
    LastEvent() = event;
    m_Queue.push_back(event);
}

void GUIManager::SendQueuedEvents()
{
    while (!m_Queue.empty())
    {
        // Handlers may queue more events; the front stays put until its dispatch is over.
        InputEvent event = m_Queue.front();
        // Events queued by handlers are appended behind this one and delivered by this same loop.
        DoGUIEvent(event, true);
        m_Queue.pop_front();
    }
}

void GUIManager::Repaint()
{
    InputEvent event = LastEvent();
    event.type = InputEvent::kRepaint;
    DoGUIEvent(event, false);
}

void GUIManager::AddGUIScript(int32_t scriptInstanceID)
{
    // The request is only recorded: m_Scripts changes only in ApplyPendingRegistrations, so an add
    // and then a remove of the same ID before a dispatch are applied in that order.
    m_PendingRegistrations.emplace_back(true, scriptInstanceID);
}

void GUIManager::RemoveGUIScript(int32_t scriptInstanceID)
{
    m_PendingRegistrations.emplace_back(false, scriptInstanceID);
}

void GUIManager::SetScriptHost(GUIScriptHost* host)
{
    m_Host = host;
}

void GUIManager::ApplyPendingRegistrations()
{
    for (const auto& [add, instanceID] : m_PendingRegistrations)
    {
        if (add)
            m_Scripts.insert(instanceID);
        else
            m_Scripts.erase(instanceID);
    }
    m_PendingRegistrations.clear();
}

bool GUIManager::BeginWindows(const InputEvent& event, int argument)
{
    m_WindowsAteLastEvent = false;
    // A null host means the script runtime's host; every host lookup in this file follows this
    // rule.
    GUIScriptHost& host = m_Host != nullptr ? *m_Host : GetScriptRuntimeGUIHost();
    return host.BeginWindows(event, argument);
}

bool GUIManager::CallGUI(const SortedScript& entry, InputEvent& event, bool windows)
{
    // Set before the null check, so focus queries during and after the call see this entry's ID.
    m_CurrentScript = entry.script.GetInstanceID();
    MonoBehaviour* script = entry.script;
    if (script == nullptr)
        return false;
    GUIScriptHost& host = m_Host != nullptr ? *m_Host : GetScriptRuntimeGUIHost();
    return host.DoGUI(*script, event, true, true, windows, 0);
}

std::vector<PPtr<MonoBehaviour>> GUIManager::CallScriptsWithoutLayout(InputEvent& event)
{
    // Copied: a handler's registrations wait in the pending list, but the walk must not depend on it.
    const std::vector<int32_t> scripts(m_Scripts.begin(), m_Scripts.end());
    std::vector<PPtr<MonoBehaviour>> laidOut;
    for (int32_t instanceID : scripts)
    {
        const PPtr<MonoBehaviour> reference = PPtr<MonoBehaviour>::FromInstanceID(instanceID);
        MonoBehaviour* script = reference;
        if (script == nullptr)
            continue;
        GUIScriptHost& host = m_Host != nullptr ? *m_Host : GetScriptRuntimeGUIHost();
        if (host.GetUseGUILayout(*script))
        {
            laidOut.push_back(reference);
            continue;
        }
        m_CurrentDepth = 1;
        m_HasKeyboardControl = false;
        host.DoGUI(*script, event, false, false, false, 0);
    }
    return laidOut;
}

void GUIManager::LayoutPass(InputEvent& event, const std::vector<PPtr<MonoBehaviour>>& laidOut)
{
    event.type = InputEvent::kLayout;
    BeginWindows(event, 0);
    m_SortedScripts.clear();
    size_t called = 0;
    for (const PPtr<MonoBehaviour>& reference : laidOut)
    {
        MonoBehaviour* script = reference;
        if (script == nullptr)
            continue;
        m_HasKeyboardControl = false;
        m_CurrentDepth = 1;
        ++called;
        GUIScriptHost& host = m_Host != nullptr ? *m_Host : GetScriptRuntimeGUIHost();
        // The last argument is true only on the call that brings the count of resolved scripts up
        // to laidOut.size().
        host.DoGUI(*script, event, true, true, called == laidOut.size(), 0);
        // Depth and keyboard interest are whatever the script reported through the static setters
        // during its layout call.
        m_SortedScripts.push_back({m_CurrentDepth, reference, m_HasKeyboardControl});
    }
    // The sort is stable, so scripts of equal depth keep their instance-ID order.
    std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(),
                     [](const SortedScript& a, const SortedScript& b) { return a.depth < b.depth; });

    const bool focusListed = std::any_of(m_SortedScripts.begin(), m_SortedScripts.end(), [&](const SortedScript& s) {
        return s.script.GetInstanceID() == m_KeyboardScript && static_cast<MonoBehaviour*>(s.script) != nullptr;
    });
    // If the focused script is not listed or no longer resolves, focus falls to the lowest-depth
    // entry, or to 0 when there is none.
    if (!focusListed)
        m_KeyboardScript = m_SortedScripts.empty() ? 0 : m_SortedScripts.front().script.GetInstanceID();
}

void GUIManager::InputPass(InputEvent& event)
{
    const int type = event.type;
    if (IsMouseButtonEvent(type))
        m_MouseUsed = false;
    bool used = false;
    bool windowsDone = false;
    // Counted, not iterated: a handler's own registrations never reach this list mid-pass, but the
    // list is read by index so that nothing dangles if it did.
    for (size_t i = 0; i < m_SortedScripts.size(); ++i)
    {
        const SortedScript entry = m_SortedScripts[i];
        bool windows = false;
        // Windows run once, before the first entry of positive depth or, if no entry has positive
        // depth, before the last entry; with depths -1, 1, 2 that is before the depth-1 script. A
        // window that uses the event stops the pass before that script runs.
        if (!windowsDone && (entry.depth > 0 || i + 1 == m_SortedScripts.size()))
        {
            used = BeginWindows(event, 0);
            if (used)
                break;
            windowsDone = true;
            windows = true;
        }
        used = CallGUI(entry, event, windows);
        // This runs after every call, so a requested tab direction moves focus from this entry
        // even when the event was used.
        MoveKeyboardFocusBetweenScripts(i);
        if (used)
            break;
    }
    if (IsMouseButtonEvent(type))
        m_MouseUsed = m_MouseUsed || used;
}

void GUIManager::RepaintPass(InputEvent& event)
{
    m_MouseUsed = false;
    BeginWindows(event, 0);
    bool windowsDone = false;
    // The walk goes back to front, so the highest depth draws first and the lowest depth is drawn
    // last.
    for (size_t i = m_SortedScripts.size(); i-- > 0;)
    {
        const SortedScript entry = m_SortedScripts[i];
        bool windows = false;
        // This picks the same entry as the input pass: with depths -1, 1, 2 the walk flags index
        // 1, whose predecessor has depth -1.
        if (!windowsDone && (i == 0 || m_SortedScripts[i - 1].depth <= 0))
        {
            windows = true;
            windowsDone = true;
        }
        CallGUI(entry, event, windows);
    }
}

void GUIManager::DoGUIEvent(InputEvent& event, bool inputPass)
{
    ApplyPendingRegistrations();
    if (m_Scripts.empty())
    {
        m_MouseUsed = false;
        return;
    }
    const int32_t type = event.type;
    // If every script opts out of automatic layout, no layout, input or repaint pass runs.
    const std::vector<PPtr<MonoBehaviour>> laidOut = CallScriptsWithoutLayout(event);
    if (laidOut.empty())
        return;
    LayoutPass(event, laidOut);
    event.type = type;
    if (inputPass)
        InputPass(event);
    else
        RepaintPass(event);
}

void GUIManager::MoveKeyboardFocusBetweenScripts(size_t entryIndex)
{
    if (m_KeyboardDirection == 0 || m_SortedScripts.empty())
        return;
    const size_t count = m_SortedScripts.size();
    size_t index = entryIndex;
    do
    {
        // Steps one entry forward for direction 1 and backward otherwise, wrapping at the ends.
        // When no other entry wants the keyboard, the walk comes back to entryIndex and focus
        // stays on that entry.
        index = m_KeyboardDirection == 1 ? (index + 1) % count : (index + count - 1) % count;
    } while (index != entryIndex && !m_SortedScripts[index].wantsKeyboard);
    m_KeyboardScript = m_SortedScripts[index].script.GetInstanceID();
}

void GUIManager::SetCurrentDepth(int depth)
{
    GetGUIManager().m_CurrentDepth = depth;
}

int GUIManager::GetCurrentDepth()
{
    return GetGUIManager().m_CurrentDepth;
}

void GUIManager::SetHasKeyboardControl(bool)
{
    // Any call means the script has a control that takes the keyboard.
    GetGUIManager().m_HasKeyboardControl = true;
}

void GUIManager::SetKeyboardDirection(int direction)
{
    GetGUIManager().m_KeyboardDirection = direction;
}

int GUIManager::GetKeyboardDirection()
{
    return GetGUIManager().m_KeyboardDirection;
}

void GUIManager::SetKeyboardScriptInstanceID(int32_t instanceID)
{
    GetGUIManager().m_KeyboardScript = instanceID;
}

int32_t GUIManager::GetKeyboardScriptInstanceID()
{
    return GetGUIManager().m_KeyboardScript;
}

bool GUIManager::CurrentScriptHasKeyboardFocus()
{
    const GUIManager& manager = GetGUIManager();
    // Instance ID 0 stands for no script, so it never counts as focused.
    return manager.m_CurrentScript != 0 && manager.m_CurrentScript == manager.m_KeyboardScript;
}

void GUIManager::SetMouseUsed(bool used)
{
    GetGUIManager().m_MouseUsed = used;
}

bool GUIManager::GetMouseUsed()
{
    return GetGUIManager().m_MouseUsed;
}

void GUIManager::SetDidGUIWindowsEatLastEvent(bool ate)
{
    GetGUIManager().m_WindowsAteLastEvent = ate;
}

bool GUIManager::GetDidGUIWindowsEatLastEvent()
{
    return GetGUIManager().m_WindowsAteLastEvent;
}

float GUIManager::GetCursorFlashTime()
{
    return GetGUIManager().m_CursorFlashTime;
}

const InputEvent& GUIManager::GetLastEvent()
{
    return LastEvent();
}
