#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <list>
#include <string>
#include <type_traits>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
class Collision;
struct Coroutine;
struct InputEvent;

// Installed by the physics integration: the managed Collision handed to the collision messages of
// scripts. Null until then, and the scripts receive null.
using ContactMessageConverter = MonoObject* (*)(Collision* collision);
extern ContactMessageConverter gContactMessageConverter;

// The script component: ties a script asset to one instance of the script's managed class, joins
// the update lists its script's methods ask for and calls the script's life-cycle methods.
class MonoBehaviour : public TransferRedirects<MonoBehaviour, Behaviour>,
                      public Renderable,
                      public CameraRenderable,
                      public ImageFilter
{
public:
    using Super = Behaviour;

    explicit MonoBehaviour(ObjectCreationMode mode);
    ~MonoBehaviour() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    const std::string& GetName() const override;
    void SetName(const std::string& name) override;
    int GetClassID() const override;
    // The stored fields depend on the script.
    bool GetNeedsPerObjectTypeTree() const override { return true; }
    int CalculateSupportedMessages() override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    bool ShouldDisplayEnabled() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The engine data, then (readers and the remapper) the script assigned, then the instance's fields.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        const PPtr<MonoScript> script = TransferEngineData(transfer);
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead> ||
                      std::is_same_v<TransferFunction, StreamedBinaryRead<false>> ||
                      std::is_same_v<TransferFunction, StreamedBinaryRead<true>> ||
                      std::is_same_v<TransferFunction, RemapPPtrTransfer>)
            SetScript(script, nullptr);
        if (m_ManagedInstance != nullptr)
            TransferWithInstance(transfer);
    }

    // The Behaviour part, "m_Script" and "m_Name"; returns the script reference as transferred.
    template <class TransferFunction>
    PPtr<MonoScript> TransferEngineData(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script", 0x22);
        transfer.Transfer(m_Name, "m_Name", 1);
        return script;
    }

    // The managed instance's serialized fields, walked with the script class.
    template <class TransferFunction>
    void TransferWithInstance(TransferFunction& transfer)
    {
        TransferScriptInstance data{m_ManagedInstance, m_ScriptClass, CalculateTransferPrivateVariables(m_ScriptClass),
                                    GetCommonMonoClasses()};
        TransferScriptRoot(data, transfer);
    }

    void RebuildMonoInstance(MonoObject* instance);
    void ReleaseMonoInstance();
    void SetInstanceNULLAndCreateBackup();
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance);

    void SetupAwake();
    void Start();
    static void DelayedAwakeCall(Object* object, void* userData);
    static void DelayedStartCall(Object* object, void* userData);

    // Calls the method without arguments when the game object is active; exceptions are logged.
    // False when the script destroyed this component during the call.
    bool CallMethod(MonoMethod* method, const ScriptThunk& thunk = {});
    // Calls the parameterless instance method of that name in the script class or a base, whether or
    // not the game object is active; false when there is none.
    bool CallMethodIfAvailable(const char* methodName);

    // Engine messages: the script's method for the message, with the message's argument converted.
    static void HandleNotifications(Object* receiver, int messageID, MessageData& data);
    static bool CanHandleNotifications(Object* receiver, int messageID, MessageData& data);
    // The script's instance method of that name; null without an instance or method.
    MonoMethod* FindMethod(const char* name) const;
    // Calls a method chosen by name with no argument or one (which may be null), converted to the
    // parameter's type where it can be; the coroutine the call started while it runs, else null.
    Coroutine* InvokeMethodOrCoroutineChecked(MonoMethod* method, MonoObject* argument);
    // Starts a coroutine when the method returned an enumerator; the coroutine while it runs.
    Coroutine* HandleCoroutineReturnValue(MonoMethod* method, MonoObject* returned);

    // Runs OnGUI for one event; true when a control consumed it.
    bool DoGUI(InputEvent& event, bool layout, bool endLayout, bool endWindows, int guiArgument);
    // The general form: result buffer and argument list may be null.
    static bool DoCallInputEventMethod(MonoBehaviour* behaviour, MonoMethod* method, InputEvent& event,
                                       int guiArgument, void* result, void** arguments, bool layout,
                                       bool endLayout, bool endWindows);
    void SetUseGUILayout(bool use) { m_UsesGUILayout = use; }
    bool GetUseGUILayout() const { return m_UsesGUILayout; }

    void RenderRenderable(int renderQueue, Shader* replacementShader, const std::string& replacementTag) override;
    void PreCull() override;
    void PreRender(Shader* replacementShader, const std::string& replacementTag) override;
    void PostRender(Shader* replacementShader, const std::string& replacementTag) override;
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination) override;
    // The component's position on its game object; -1 when it is not on one.
    int GetImageFilterSortIndex() override;

    MonoScript* GetScript() const { return m_Script; }
    PPtr<MonoScript> GetScriptReference() const { return m_Script; }
    MonoObject* GetInstance() const { return m_ManagedInstance; }
    MonoClass* GetScriptClass() const { return m_ScriptClass; }
    // The cached method of a slot of the script's method cache; null without instance or method.
    MonoMethod* GetMethod(int slot) const
    {
        if (m_MethodCache == nullptr || static_cast<size_t>(slot) >= m_MethodCache->size())
            return nullptr;
        return (*m_MethodCache)[static_cast<size_t>(slot)];
    }
    // The native entry of that slot's method, whose method is the slot's; one without method or
    // entry when there is none.
    const ScriptThunk& GetThunk(int slot) const
    {
        if (m_ThunkCache == nullptr || static_cast<size_t>(slot) >= m_ThunkCache->size())
            return kNoThunk;
        return (*m_ThunkCache)[static_cast<size_t>(slot)];
    }
    bool IsAwakeCalled() const { return m_AwakeCalled; }
    bool IsStartCalled() const { return m_StartCalled; }

    // Coroutines (MonoBehaviourCoroutines.cpp). The starts return the coroutine while it still runs.
    Coroutine* StartCoroutine(const char* methodName, MonoObject* value);
    MonoObject* StartCoroutineManaged(const char* methodName, MonoObject* value);
    MonoObject* StartCoroutineManaged2(MonoObject* enumerator);
    void StopCoroutine(const char* methodName);
    void StopAllCoroutines();
    // Called by a coroutine whose last reference went.
    void RemoveRunningCoroutine(Coroutine& coroutine);
    size_t GetRunningCoroutineCount() const { return m_RunningCoroutines.size(); }

    static int GetClassIDStatic() { return 114; }
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    static const ScriptThunk kNoThunk;

    void CallUpdateMethod(int slot);
    Coroutine* CreateAndRunCoroutine(MonoObject* enumerator, MonoMethod* startMethod, MonoMethod* moveNext,
                                     MonoMethod* currentGetter);
    // Render-queue registration of OnRenderObject and OnPreCullObject; the camera image-filter chain
    // of OnRenderImage. Removal takes both, whether or not they were made.
    void AddRenderHooks();
    void AddImageFilter();
    void RemoveRenderHooks();
    // A method on the instance without arguments and without the activity check. False when the
    // script destroyed this component during the call: nothing of it may be used then.
    bool InvokeDirectly(MonoMethod* method, const ScriptThunk& thunk = {});

    PPtr<MonoScript> m_Script;
    MonoObject* m_ManagedInstance = nullptr;
    std::string m_Name;
    MonoClass* m_ScriptClass = nullptr;
    // The script asset's cache and map: set exactly when there is an instance.
    const MonoScript::MethodCache* m_MethodCache = nullptr;
    const MonoScript::ThunkCache* m_ThunkCache = nullptr;
    const MonoScript::MethodsByName* m_MethodsByName = nullptr;
    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    bool m_UsesGUILayout = true;
    // Plain pointers: the records own themselves and leave the list when they end.
    std::list<Coroutine*> m_RunningCoroutines;
};

// The managed event class holds the native input event's fields at its offsets.
bool ManagedEventMatchesInputEvent(MonoClass* eventClass);
// The managed windows' turn with a copy of the event ("BeginWindows" of "GUI", with the skin mode);
// true when a window used it. False without the managed method.
bool CallManagedBeginWindows(const InputEvent& event, int skinMode);

void ForceInclude_MonoBehaviour();
