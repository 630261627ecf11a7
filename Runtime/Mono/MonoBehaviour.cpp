/*
 * Runs a script component's life. RebuildMonoInstance creates or adopts the managed instance of
 * the assigned script and borrows the script asset's method and thunk caches. AddToManager
 * schedules Start as a delayed call, joins the update, render and GUI lists the cached methods
 * call for, and runs Awake then OnEnable. RemoveFromManager undoes this and calls OnDisable.
 * Script calls go through InvokeDirectly, which watches the instance ID so callers stop once the
 * script has destroyed the component, and m_AwakeCalled and m_StartCalled are set before their
 * calls so neither runs twice.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptCalls.h"

// Explicitly instantiated here, so the redirect code for this pair is compiled in this file.
template class TransferRedirects<MonoBehaviour, Behaviour>;

namespace
{
// Due in the first delayed-call pass after a fixed step, Update, LateUpdate or at frame start.
constexpr int kStartupCallModes = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
// Negative delay times passed to CallDelayed for the deferred Awake and Start; Awake's is the
// lower of the two.
constexpr float kAwakeDelay = -1000.0f;
constexpr float kStartDelay = -10.0f;

// Registers the component with an update manager by persistent pointer; a null manager is skipped.
template <class Manager>
void AddTo(Manager* manager, MonoBehaviour& behaviour)
{
    if (manager == nullptr)
        return;
    PPtr<Behaviour> self(&behaviour);
    manager->AddBehaviour(self);
}

template <class Manager>
void RemoveFrom(Manager* manager, MonoBehaviour& behaviour)
{
    if (manager == nullptr)
        return;
    PPtr<Behaviour> self(&behaviour);
    manager->RemoveBehaviour(self);
}

// The runtime and the editor ScriptableObject-derived kinds both count.
bool IsScriptableObjectType(const MonoScript& script)
{
    return script.GetScriptType() == MonoScript::kScriptTypeScriptableObjectDerived ||
           script.GetScriptType() == MonoScript::kScriptTypeEditorScriptableObjectDerived;
}
} // namespace

MonoBehaviour::MonoBehaviour(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

MonoBehaviour::~MonoBehaviour()
{
    LockObjectCreation();
    ReleaseMonoInstance();
    StopAllCoroutines();
    UnlockObjectCreation();
}

int MonoBehaviour::GetClassID() const
{
    return GetClassIDStatic();
}

// The empty thunk that GetThunk returns by reference for a missing cache or slot.
const ScriptThunk MonoBehaviour::kNoThunk;

// Unbinds the managed object by zeroing the instance ID and native pointer in its engine-object
// fields. The class and caches are cleared even without an instance, which keeps the caches set
// exactly when there is one.
void MonoBehaviour::ReleaseMonoInstance()
{
    if (m_ManagedInstance != nullptr)
    {
        ManagedObjectFields& fields = GetManagedObjectFields(m_ManagedInstance);
        fields.instanceID = 0;
        fields.nativeObject = nullptr;
        if (GetCachedMonoObject() != nullptr)
            SetCachedMonoObject(nullptr);
    }
    m_ManagedInstance = nullptr;
    m_ScriptClass = nullptr;
    m_MethodCache = nullptr;
    m_ThunkCache = nullptr;
    m_MethodsByName = nullptr;
}

// Releases only when there is an instance; otherwise the class and caches stay as they are.
void MonoBehaviour::SetInstanceNULLAndCreateBackup()
{
    if (m_ManagedInstance != nullptr)
        ReleaseMonoInstance();
}

// Starts from a released instance with no coroutines, so every early return leaves no instance and
// null caches. An instance is made only for MonoBehaviour- or ScriptableObject-derived scripts
// whose class resolves.
void MonoBehaviour::RebuildMonoInstance(MonoObject* instance)
{
    ReleaseMonoInstance();
    StopAllCoroutines();
    MonoScript* script = m_Script;
    if (script == nullptr)
        return;
    m_ScriptClass = script->GetClass();
    const int type = script->GetScriptType();
    if (type != MonoScript::kScriptTypeMonoBehaviourDerived && !IsScriptableObjectType(*script))
        return;
    if (m_ScriptClass == nullptr)
        return;
    // An abstract class gets an instance only when build settings exist and report a version below
    // kAbstractRefusedFrom; missing settings refuse it as well.
    if ((mono_class_get_flags(m_ScriptClass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
    {
        // Data of older versions still gets an instance of an abstract class.
        static const int kAbstractRefusedFrom = GetNumericVersion("2.1a1");
        BuildSettings* settings = GetBuildSettingsPtr();
        if (settings == nullptr || settings->GetNumericVersion() >= kAbstractRefusedFrom)
            return;
    }

    // A given instance is adopted without running its constructor. A new one has its wrapped
    // pointer set before its constructor runs, and a constructor exception is logged while the
    // instance is kept.
    if (instance != nullptr)
    {
        m_ManagedInstance = instance;
        SetWrappedPtr(instance, this);
    }
    else
    {
        MonoObject* created = mono_object_new(mono_domain_get(), m_ScriptClass);
        if (created == nullptr)
            return;
        m_ManagedInstance = created;
        SetWrappedPtr(created, this);
        MonoException* exception = nullptr;
        mono_runtime_object_init_exception(created, &exception);
        if (exception != nullptr)
            LogException(exception, this, std::string());
    }
    // Taken only once an instance exists; until then GetMethod returns null and GetThunk returns
    // kNoThunk.
    m_MethodCache = &script->GetMethodCache();
    m_ThunkCache = &script->GetThunkCache();
    m_MethodsByName = &script->GetMethodsByName();
}

// The same script ID changes nothing and keeps the instance. Leaving the managers before the
// rebuild lets OnDisable run on the old instance, and rejoining afterwards picks the lists the new
// script's methods need.
void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
        return;
    m_Script = script;
    if (IsAddedToManager())
        RemoveFromManager();
    RebuildMonoInstance(instance);
    if (IsAddedToManager())
        AddToManager();
}

// Without an instance nothing is joined. The ID is taken first because Awake and OnEnable may
// destroy the component.
void MonoBehaviour::AddToManager()
{
    if (m_ManagedInstance == nullptr)
        return;
    const int32_t self = GetInstanceID();
    if (GetMethod(MonoScript::kCoroutineStart) != nullptr || GetMethod(MonoScript::kCoroutineMain) != nullptr)
        CallDelayed(&DelayedStartCall, PPtr<Object>(this), kStartDelay, nullptr, 0.0f, nullptr, kStartupCallModes);
    if (GetMethod(MonoScript::kUpdate) != nullptr)
        AddTo(GetBehaviourManagerPtr(), *this);
    if (GetMethod(MonoScript::kFixedUpdate) != nullptr)
        AddTo(GetFixedBehaviourManagerPtr(), *this);
    if (GetMethod(MonoScript::kLateUpdate) != nullptr)
        AddTo(GetLateBehaviourManagerPtr(), *this);
    AddRenderHooks();

    // Awake runs here, right before OnEnable, if it has not run yet; a script without OnEnable
    // gets no Awake from this path.
    if (MonoMethod* onEnable = GetMethod(MonoScript::kOnEnable))
    {
        SetupAwake();
        // Awake may have destroyed or disabled the component (which then already left the managers).
        if (!IsInstanceAlive(self) || !GetEnabled())
            return;
        if (!CallMethod(onEnable, GetThunk(MonoScript::kOnEnable)))
            return;
    }
    // Reached only when OnEnable left the component alive, so a destroyed component registers no
    // image filter or GUI script.
    AddImageFilter();
    if (GetMethod(MonoScript::kGUI) != nullptr)
        GetEngineServices().gui->AddGUIScript(GetInstanceID());
}

// Leaves every list whether or not it was joined. OnDisable runs only after Awake has, and a
// component that OnDisable destroyed returns at once.
void MonoBehaviour::RemoveFromManager()
{
    RemoveFrom(GetBehaviourManagerPtr(), *this);
    RemoveFrom(GetFixedBehaviourManagerPtr(), *this);
    RemoveFrom(GetLateBehaviourManagerPtr(), *this);
    RemoveRenderHooks();
    GetEngineServices().gui->RemoveGUIScript(GetInstanceID());
    if (m_ManagedInstance == nullptr)
        return;
    if (MonoMethod* onDisable = GetMethod(MonoScript::kOnDisable); onDisable != nullptr && m_AwakeCalled)
        if (!InvokeDirectly(onDisable, GetThunk(MonoScript::kOnDisable)))
            return;
    if (GetMethod(MonoScript::kCoroutineStart) != nullptr || GetMethod(MonoScript::kCoroutineMain) != nullptr)
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelCallDelayed(PPtr<Object>(this), &DelayedStartCall, nullptr, nullptr);
}

// The flag is set before Awake is called, so a re-entrant call from Awake returns. An inactive
// game object defers Awake until a later call.
void MonoBehaviour::SetupAwake()
{
    if (m_AwakeCalled || m_ManagedInstance == nullptr || !IsActive())
        return;
    m_AwakeCalled = true;
    if (MonoMethod* awake = GetMethod(MonoScript::kAwake))
        CallMethod(awake, GetThunk(MonoScript::kAwake));
}

// The flag is set even without an instance, so Start is tried once only. Main runs before Start,
// and either may return an enumerator that InvokeMethodOrCoroutineChecked starts as a coroutine.
void MonoBehaviour::Start()
{
    if (m_StartCalled)
        return;
    m_StartCalled = true;
    if (m_ManagedInstance == nullptr)
        return;
    const int32_t self = GetInstanceID();
    // Main may have destroyed the component or released the instance.
    if (MonoMethod* main = GetMethod(MonoScript::kCoroutineMain))
    {
        InvokeMethodOrCoroutineChecked(main, nullptr);
        if (!IsInstanceAlive(self))
            return;
    }
    if (MonoMethod* start = GetMethod(MonoScript::kCoroutineStart); start != nullptr && m_ManagedInstance != nullptr)
        InvokeMethodOrCoroutineChecked(start, nullptr);
}

void MonoBehaviour::DelayedAwakeCall(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->SetupAwake();
}

void MonoBehaviour::DelayedStartCall(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->Start();
}

// A skipped call returns true, because the result only tells whether the component survived.
bool MonoBehaviour::CallMethod(MonoMethod* method, const ScriptThunk& thunk)
{
    if (!IsActive() || m_ManagedInstance == nullptr)
        return true;
    return InvokeDirectly(method, thunk);
}

// The watch is taken before the call because the script may destroy this component; an exception
// is then logged with no context object. A thunk is used only when it was made for this very
// method, takes no argument and does not return bool; otherwise the runtime invokes the method.
bool MonoBehaviour::InvokeDirectly(MonoMethod* method, const ScriptThunk& thunk)
{
    const InstanceWatch self(GetInstanceID());
    MonoObject* exception = nullptr;
    // Only a parameterless entry fits this call.
    if (thunk.entry != nullptr && thunk.method == method && thunk.argument == ScriptThunk::Argument::kNone &&
        thunk.result != ScriptThunk::Result::kBool)
        CallScriptThunk(thunk, m_ManagedInstance, nullptr, &exception);
    else
        InvokeScriptMethod(method, m_ManagedInstance, nullptr, &exception);
    const bool alive = self.IsAlive();
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), alive ? this : nullptr, std::string());
    return alive;
}

// The call's own result is ignored, so true means only that a method of that name was found.
bool MonoBehaviour::CallMethodIfAvailable(const char* methodName)
{
    if (m_ManagedInstance == nullptr || m_ScriptClass == nullptr)
        return false;
    MonoMethod* method = FindVoidMethod(m_ScriptClass, methodName);
    if (method == nullptr)
        return false;
    // Invokes run whether or not the game object is active.
    InvokeDirectly(method);
    return true;
}

// Update, FixedUpdate and LateUpdate all come here; Start runs first when its delayed call has not
// arrived yet. The slot's method then runs only while the game object is active.
void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (m_ManagedInstance == nullptr)
        return;
    // Start runs once; only then can it have destroyed the component.
    if (!m_StartCalled)
    {
        const int32_t self = GetInstanceID();
        Start();
        if (!IsInstanceAlive(self))
            return;
    }
    // The slot's thunk holds the slot's method.
    const ScriptThunk& thunk = GetThunk(slot);
    if (thunk.method != nullptr && IsActive())
        InvokeDirectly(thunk.method, thunk);
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(MonoScript::kUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(MonoScript::kFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(MonoScript::kLateUpdate);
}

void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    const int32_t self = GetInstanceID();
    Super::AwakeFromLoad(mode);
    // Enabling ran Awake and OnEnable, which may have destroyed this component.
    if (!IsInstanceAlive(self))
        return;
    Tavik::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SetSupportedMessagesDirty();
    MonoScript* script = m_Script;
    // An active component defers Awake to a delayed call. An inactive ScriptableObject-derived one
    // runs it at once, and other inactive components wait for Activate.
    if (!m_AwakeCalled && m_ManagedInstance != nullptr)
    {
        if (IsActive())
            CallDelayed(&DelayedAwakeCall, PPtr<Object>(this), kAwakeDelay, nullptr, 0.0f, nullptr,
                        kStartupCallModes);
        else if (script != nullptr && IsScriptableObjectType(*script))
        {
            m_AwakeCalled = true;
            if (MonoMethod* awake = GetMethod(MonoScript::kAwake); awake != nullptr && !InvokeDirectly(awake))
                return;
        }
    }
    // OnValidate runs only when the data was not loaded from disk; for a MonoBehaviour-derived
    // script it also needs a game object.
    if ((mode & kDidLoadFromDisk) == 0 && m_ManagedInstance != nullptr)
    {
        MonoMethod* validate = GetMethod(MonoScript::kValidate);
        const bool isBehaviourScript =
            script != nullptr && script->GetScriptType() == MonoScript::kScriptTypeMonoBehaviourDerived;
        if (validate != nullptr && (!isBehaviourScript || gameObject != nullptr))
            InvokeDirectly(validate);
    }
}

void MonoBehaviour::Activate()
{
    const int32_t self = GetInstanceID();
    Super::Activate();
    // OnEnable may have destroyed the component.
    if (IsInstanceAlive(self))
        SetupAwake();
}

// A deactivation for a level load keeps the coroutines running; any other stops them before the
// base class deactivates.
void MonoBehaviour::Deactivate(Tavik::DeactivateOperation operation)
{
    if (operation != Tavik::kDeactivateForLevelLoad)
        StopAllCoroutines();
    Super::Deactivate(operation);
}

// Reset reaches the script only outside play and on an active object.
void MonoBehaviour::Reset()
{
    Super::Reset();
    if (m_ManagedInstance == nullptr || IsWorldPlaying() || !IsActive())
        return;
    CallMethodIfAvailable("Reset");
}

// A component on a game object shares that object's name; m_Name serves only when there is none,
// and only then is this object marked dirty.
const std::string& MonoBehaviour::GetName() const
{
    if (Tavik::GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name;
}

void MonoBehaviour::SetName(const std::string& name)
{
    if (Tavik::GameObject* gameObject = GetGameObjectPtr())
    {
        gameObject->SetName(name);
        return;
    }
    m_Name = name;
    SetDirty();
}

int MonoBehaviour::CalculateSupportedMessages()
{
    if (m_ManagedInstance == nullptr)
        return 0;
    // A message counts when the handler knows its name and the script cache has a method in the
    // slot past the named slots at that ID; for example, ID 3 reads slot kMethodNameCount + 3.
    const auto hasMessage = [this](const char* name) {
        const int messageID = Tavik::GameObject::GetMessageHandler().MessageNameToID(name);
        return messageID >= 0 && GetMethod(MonoScript::kMethodNameCount + messageID) != nullptr;
    };
    int supported = 0;
    // Enter and Exit set the same flag.
    if (hasMessage("OnCollisionEnter") || hasMessage("OnCollisionExit"))
        supported |= 2;
    if (hasMessage("OnCollisionStay"))
        supported |= 1;
    if (hasMessage("OnWillRenderObject"))
        supported |= 16;
    return supported;
}

// Shown as enabled without an instance to check, or when the script defines any of these update,
// render, GUI or start methods.
bool MonoBehaviour::ShouldDisplayEnabled()
{
    if (m_ManagedInstance == nullptr)
        return true;
    const int slots[] = {MonoScript::kUpdate,     MonoScript::kFixedUpdate,   MonoScript::kLateUpdate,
                         MonoScript::kRenderObject, MonoScript::kPreCullObject, MonoScript::kPreRender,
                         MonoScript::kPostRender, MonoScript::kRenderImage,   MonoScript::kGUI,
                         MonoScript::kCoroutineStart, MonoScript::kCoroutineMain};
    for (const int slot : slots)
        if (GetMethod(slot) != nullptr)
            return true;
    return false;
}

void MonoBehaviour::RegisterClass()
{
    RegisterClassWithBase<MonoBehaviour>("MonoBehaviour", false);
}

void MonoBehaviour::InitializeClass()
{
    Tavik::GameObject::RegisterAllMessagesHandler(GetClassIDStatic(), &HandleNotifications, &CanHandleNotifications);
}

Object* MonoBehaviour::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MonoBehaviour>(mode);
}

void ForceInclude_MonoBehaviour()
{
}

class Collision;

namespace
{
// Messages of other modules that scripts answer, declared by the script component's module as well;
// the numbered list keeps one entry per name.
MessageIdentifier kScriptCollisionEnter;
MessageIdentifier kScriptCollisionExit;
MessageIdentifier kScriptCollisionStay;
MessageIdentifier kScriptWillRenderObject;

// Registers the class callbacks and declares the four script messages; the collision ones carry a
// Collision pointer, while OnWillRenderObject carries no parameter.
void InitializeMonoBehaviourModule()
{
    RegisterInitializeClassCallback(MonoBehaviour::GetClassIDStatic(), &MonoBehaviour::RegisterClass,
                                    &MonoBehaviour::InitializeClass, nullptr);
    const char* collision = MessageParameterTypeName<Collision*>();
    DeclareMessage(kScriptCollisionEnter, "OnCollisionEnter", MessageIdentifier::kSendToScripts, collision);
    DeclareMessage(kScriptCollisionExit, "OnCollisionExit", MessageIdentifier::kSendToScripts, collision);
    DeclareMessage(kScriptCollisionStay, "OnCollisionStay", MessageIdentifier::kSendToScripts, collision);
    DeclareMessage(kScriptWillRenderObject, "OnWillRenderObject", MessageIdentifier::kSendToScripts);
}

// Names this module and its initializer for the module system.
const ModuleInitializerRegistration gMonoBehaviourModule("MonoBehaviour", &InitializeMonoBehaviourModule);
} // namespace
