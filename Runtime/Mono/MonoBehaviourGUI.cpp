// OnGUI calls of a script component: one managed event per call, framed by the managed GUI utility.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstring>

namespace
{
// Source path passed with each log call in this file.
const char* const kBehaviourFile = "Runtime/Mono/MonoBehaviour";

// A managed field name paired with the byte offset of its counterpart inside the native
// InputEvent.
struct EventField
{
    const char* name;
    size_t offset;
};

// The managed event's fields that native code relies on, at the native record's offsets.
const EventField kEventFields[] = {
    {"m_Type", offsetof(InputEvent, type)},
    {"m_MousePosition", offsetof(InputEvent, mousePosition)},
    {"m_Delta", offsetof(InputEvent, delta)},
    {"m_MouseRay", offsetof(InputEvent, ray)},
    {"m_SecondRay", offsetof(InputEvent, secondRay)},
    {"m_Button", offsetof(InputEvent, button)},
    {"m_Modifiers", offsetof(InputEvent, modifiers)},
    {"m_Pressure", offsetof(InputEvent, pressure)},
    {"m_ClickCount", offsetof(InputEvent, clickCount)},
    {"m_AuxiliaryValue", offsetof(InputEvent, spare)},
    {"m_Character", offsetof(InputEvent, character)},
    {"m_KeyCode", offsetof(InputEvent, keycode)},
    {"m_CommandName", offsetof(InputEvent, commandName)},
};

// Checked once per event class (a reload brings a new one); a mismatch is reported every time.
bool EventClassMatches(MonoClass* eventClass)
{
    // Only a class that passed the check is cached. A failing class is therefore checked again on
    // each call.
    static MonoClass* checked = nullptr;
    if (eventClass == checked)
        return true;
    if (!ManagedEventMatchesInputEvent(eventClass))
    {
        DebugStringToFile("The managed Event class does not have the layout of the native input event", 0,
                          kBehaviourFile, 1210, kLogModeError);
        return false;
    }
    checked = eventClass;
    return true;
}
// A new managed event holding a copy of the native one, pinned while native code holds its fields.
// Its zeroed fields held no command name to release before the copy; the command name it receives is a
// copy of its own, which the managed event's finalizer releases.
struct ManagedEventCopy
{
    // Stays null when the caches are missing, the layout check fails or creation fails. Every
    // caller tests this field before using the copy.
    MonoObject* object = nullptr;
    // Points into the managed object's own field memory. Script changes to the event, such as
    // marking it used, therefore show up through this pointer.
    InputEvent* copy = nullptr;
    // A pinned GC handle that keeps the object from moving while copy points into it.
    uint32_t pin = 0;

    explicit ManagedEventCopy(const InputEvent& event)
    {
        const CommonMonoClasses* common = GetCommonMonoClasses();
        MonoClassCache* cache = GetMonoClassCachePtr();
        if (common == nullptr || cache == nullptr || !EventClassMatches(common->event))
            return;
        object = cache->CreateInstance("Event", "TavikEngine");
        if (object == nullptr)
            return;
        // Pinning happens before the field address is taken, so the address cannot be invalidated
        // by the object moving.
        pin = mono_gchandle_new(object, true);
        // EventClassMatches has confirmed that the field area has the InputEvent layout, so one
        // struct assignment fills every listed managed field.
        copy = static_cast<InputEvent*>(GetManagedFieldArea(object));
        *copy = event;
    }
    // The handle is freed only when an object was created; otherwise pin was never set.
    ~ManagedEventCopy()
    {
        if (object != nullptr)
            mono_gchandle_free(pin);
    }
    // Copying is disabled so the handle is freed exactly once.
    ManagedEventCopy(const ManagedEventCopy&) = delete;
    ManagedEventCopy& operator=(const ManagedEventCopy&) = delete;
};

// BeginGUI, the method, then EndGUI or EndGUIFromException; whether a control consumed the event.
bool CallInputEventMethod(MonoBehaviour* behaviour, MonoMethod* method, MonoObject* managedEvent,
                          const InputEvent& copy, int guiArgument, void* result, void** arguments, bool layout,
                          bool endLayout, bool endWindows)
{
    // This is not null-checked here: the only caller reaches this point after ManagedEventCopy
    // succeeded, which requires the common classes.
    const CommonMonoClasses* common = GetCommonMonoClasses();
    MonoObject* instance = behaviour->GetInstance();

    // The flags are converted to MonoBoolean so the pointed-to values have the runtime's boolean
    // size.
    MonoBoolean layoutFlag = layout;
    int32_t instanceID = behaviour->GetInstanceID();
    // BeginGUI receives the event object directly and the value arguments by address, in this
    // order.
    void* beginArguments[] = {managedEvent, &guiArgument, &instanceID, &layoutFlag};
    CallStaticMonoMethod(common->beginGUI, beginArguments);

    MonoObject* exception = nullptr;
    MonoObject* returned = InvokeScriptMethod(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        void* endArguments[] = {exception};
        // EndGUIFromException reports whether the managed side handled the exception. An unhandled
        // one is logged against the behaviour and counts as not consumed.
        if (!MonoObjectToBool(CallStaticMonoMethod(common->endGUIFromException, endArguments)))
        {
            LogException(reinterpret_cast<MonoException*>(exception), behaviour, std::string());
            return false;
        }
    }
    else
    {
        MonoBoolean endLayoutFlag = endLayout;
        MonoBoolean endWindowsFlag = endWindows;
        void* endArguments[] = {&endLayoutFlag, &endWindowsFlag};
        CallStaticMonoMethod(common->endGUI, endArguments);
        // The result is copied only on a normal return with both a buffer and a returned object.
        // In that case true is returned whatever the event's state.
        if (result != nullptr && returned != nullptr)
        {
            // The buffer holds a value of the method's return type.
            std::memcpy(result, GetManagedFieldArea(returned),
                        static_cast<size_t>(mono_class_value_size(mono_object_get_class(returned), nullptr)));
            return true;
        }
    }
    // This reads the managed event's own memory, so it reflects whether the script marked the
    // event used.
    return copy.type == InputEvent::kUsed;
}
} // namespace

// The instance must be large enough for the header plus a whole InputEvent. Each listed field must
// then sit at the header size plus its native offset. Example: with a header of H bytes, m_Type
// must be at H + offsetof(InputEvent, type), or the check fails.
bool ManagedEventMatchesInputEvent(MonoClass* eventClass)
{
    if (eventClass == nullptr || mono_class_instance_size(eventClass) <
                                     static_cast<int32_t>(kManagedObjectHeaderSize + sizeof(InputEvent)))
        return false;
    for (const EventField& field : kEventFields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(eventClass, field.name);
        if (managed == nullptr || mono_field_get_offset(managed) != kManagedObjectHeaderSize + field.offset)
            return false;
    }
    return true;
}

bool MonoBehaviour::DoGUI(InputEvent& event, bool layout, bool endLayout, bool endWindows, int guiArgument)
{
    // With no instance or no OnGUI, nothing runs and false is returned.
    MonoMethod* onGUI = GetMethod(MonoScript::kGUI);
    if (m_ManagedInstance == nullptr || onGUI == nullptr)
        return false;
    Start();
    // No result buffer and no arguments are passed. DoCallInputEventMethod accepts that only for a
    // parameterless OnGUI.
    return DoCallInputEventMethod(this, onGUI, event, guiArgument, nullptr, nullptr, layout, endLayout, endWindows);
}

bool MonoBehaviour::DoCallInputEventMethod(MonoBehaviour* behaviour, MonoMethod* method, InputEvent& event,
                                           int guiArgument, void* result, void** arguments, bool layout,
                                           bool endLayout, bool endWindows)
{
    if (method == nullptr)
        return false;
    // Null arguments for a method that declares parameters is logged as an error instead of being
    // invoked.
    if (arguments == nullptr && mono_signature_get_param_count(mono_method_signature(method)) != 0)
    {
        DebugStringToFile("Trying to call input method with no parameters but method requires parameters", 0,
                          kBehaviourFile, 1224, kLogModeError, behaviour);
        return false;
    }
    MonoObject* instance = behaviour->m_ManagedInstance;
    if (instance == nullptr)
        return false;
    // The copy lives until this function returns, so the pin covers the whole call, including the
    // final read of the event's type.
    ManagedEventCopy managed(event);
    if (managed.object == nullptr)
        return false;
    return CallInputEventMethod(behaviour, method, managed.object, *managed.copy, guiArgument, result, arguments,
                                layout, endLayout, endWindows);
}

// Runs the managed BeginWindows on a pinned copy of the event. The result is whether the managed
// side marked that copy used.
bool CallManagedBeginWindows(const InputEvent& event, int skinMode)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (common == nullptr || common->beginWindows == nullptr)
        return false;
    ManagedEventCopy managed(event);
    if (managed.object == nullptr)
        return false;
    void* arguments[] = {managed.object, &skinMode};
    CallStaticMonoMethod(common->beginWindows, arguments);
    return managed.copy->type == InputEvent::kUsed;
}
