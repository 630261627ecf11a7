/*
 * Serves two engine-service interfaces backed by the Mono runtime, MonoManager, MonoScript and
 * MonoBehaviour. Each interface is implemented by one namespace-scope object, and both getters
 * return references to these same two objects. Host calls check that the root domain exists before
 * touching the garbage collector or the engine image. Component calls downcast the engine objects
 * with dynamic_cast and fetch the manager on each call, so a wrong object type or a missing
 * manager yields null, false or an empty result instead of a failure.
 */
#include "Runtime/Mono/MonoScriptHost.h"

#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/ControllerHitMessages.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
bool IsRunning()
{
    // The root domain exists only once the runtime has started, and every host call that needs the
    // runtime checks it here.
    return mono_get_root_domain() != nullptr;
}

struct ScriptHostSlot final : ScriptHostServices
{
    bool InitializeMonoFromMain(const std::string& runtimeFolder, const std::string& dataFolder, int argc,
                                const char** argv) override
    {
        return ::InitializeMonoFromMain(runtimeFolder, dataFolder, argc, argv);
    }
    // Before the runtime runs (or in a process that never starts it) there is no heap.
    long long GetGCUsedSize() override { return IsRunning() ? mono_gc_get_used_size() : 0; }
    long long GetGCHeapSize() override { return IsRunning() ? mono_gc_get_heap_size() : 0; }
    // Collecting up to the oldest generation makes this a full collection; before start-up it does
    // nothing.
    void CollectGarbage() override
    {
        if (IsRunning())
            mono_gc_collect(mono_gc_max_generation());
    }
    Object* CreateBuiltinScript(const std::string& className, const std::string& assemblyName,
                                bool isEditorScript) override
    {
        // Returns null when production fails. Otherwise the new script is reset, then initialized
        // with empty text and the given names, which also dirties it; no class is bound here.
        auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::GetClassIDStatic(), 0,
                                                                kCreateObjectDefault));
        if (script == nullptr)
            return nullptr;
        script->Reset();
        script->Init("", 0, className, assemblyName, isEditorScript);
        return script;
    }
    bool IsEngineAssemblyMissing() override
    {
        // Reports false before the runtime starts, and true once it runs but there is no manager
        // or no engine image.
        if (!IsRunning())
            return false;
        MonoManager* manager = GetMonoManagerPtr();
        return manager == nullptr || manager->GetEngineImage() == nullptr;
    }
    void ReleaseFinalizedObjects() override { RunQueuedMainThreadReleases(); }
    bool SendControllerColliderHit(Tavik::Component& controller, const MessageIdentifier& message,
                                   const ControllerColliderHitRecord& hit) override
    {
        return ::SendControllerColliderHit(controller, message, hit);
    }
};

MonoScript* AsScript(Object& object)
{
    // Null for any object that is not a MonoScript.
    return dynamic_cast<MonoScript*>(&object);
}

MonoBehaviour* AsBehaviour(Tavik::Component& component)
{
    return dynamic_cast<MonoBehaviour*>(&component);
}

struct ScriptComponentSlot final : ScriptComponentServices
{
    int GetScriptType(Object& script) override
    {
        MonoScript* asset = AsScript(script);
        // Non-script objects report NotInitialized, the same value as a script never bound.
        return asset != nullptr ? asset->GetScriptType() : MonoScript::kScriptTypeNotInitialized;
    }
    bool IsEditorScript(Object& script) override
    {
        MonoScript* asset = AsScript(script);
        return asset != nullptr && asset->IsEditorScript();
    }
    MonoClass* GetScriptAssetClass(Object& script) override
    {
        MonoScript* asset = AsScript(script);
        return asset != nullptr ? asset->GetClass() : nullptr;
    }
    bool HasCompileErrors() override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr && manager->HasCompileErrors();
    }
    Object* FindRuntimeScript(const std::string& className) override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->FindRuntimeScript(className) : nullptr;
    }
    Object* FindRuntimeScript(MonoClass* klass) override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->FindRuntimeScript(klass) : nullptr;
    }
    void SetScript(Tavik::Component& behaviour, Object* script) override
    {
        // Components that are not MonoBehaviours are ignored, and an object that is not a script
        // is set as a null script.
        if (MonoBehaviour* component = AsBehaviour(behaviour))
            component->SetScript(PPtr<MonoScript>(script != nullptr ? AsScript(*script) : nullptr), nullptr);
    }
    void SetupAwake(Tavik::Component& behaviour) override
    {
        if (MonoBehaviour* component = AsBehaviour(behaviour))
            component->SetupAwake();
    }
    Object* GetScript(Tavik::Component& behaviour) override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        return component != nullptr ? component->GetScript() : nullptr;
    }
    MonoClass* GetScriptClass(Tavik::Component& behaviour) override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        return component != nullptr ? component->GetScriptClass() : nullptr;
    }
    MonoClass* GetInstanceClass(Tavik::Component& behaviour) override
    {
        MonoBehaviour* component = AsBehaviour(behaviour);
        // Null both when the component is not a MonoBehaviour and when it has no managed instance.
        MonoObject* instance = component != nullptr ? component->GetInstance() : nullptr;
        return instance != nullptr ? mono_object_get_class(instance) : nullptr;
    }
    MonoClass* ClassIDToMonoClass(int classID) override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? manager->ClassIDToMonoClass(classID) : nullptr;
    }
    std::vector<MonoClass*> GetRequiredComponents(MonoClass* scriptClass) override
    {
        std::vector<MonoClass*> required;
        MonoManager* manager = GetMonoManagerPtr();
        const CommonMonoClasses* common = manager != nullptr ? manager->GetCommonClasses() : nullptr;
        // Any missing piece (no script class, no common classes, or no required-components method)
        // yields an empty list.
        if (scriptClass == nullptr || common == nullptr || common->getRequiredComponents == nullptr)
            return required;
        // The static managed method is called with the script's reflection type object, and each
        // element of the returned array is turned back into its class.
        MonoObject* type = reinterpret_cast<MonoObject*>(
            mono_type_get_object(mono_domain_get(), mono_class_get_type(scriptClass)));
        auto* types = reinterpret_cast<MonoArray*>(
            CallMethodChecked(mono_method_get_class(common->getRequiredComponents), nullptr,
                              common->getRequiredComponents, type, nullptr));
        const int count = mono_array_length_safe(types);
        for (int index = 0; index < count; ++index)
            required.push_back(mono_reflection_type_get_class(mono_array_get(types, MonoObject*, index)));
        return required;
    }
    std::string GetClassName(MonoClass* klass) override { return klass != nullptr ? mono_class_get_name(klass) : ""; }
    std::string GetClassNamespace(MonoClass* klass) override
    {
        return klass != nullptr ? mono_class_get_namespace(klass) : "";
    }
    bool IsAbstract(MonoClass* klass) override
    {
        // Reads the abstract bit of the class flags; null counts as not abstract.
        return klass != nullptr && (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0;
    }
    bool IsSubclassOf(MonoClass* klass, MonoClass* parent) override
    {
        // A class counts as a subclass of itself; a null on either side gives false.
        return klass != nullptr && parent != nullptr &&
               (klass == parent || mono_class_is_subclass_of(klass, parent, true));
    }
};

// The two service objects live for the whole program, so the references the getters return never
// dangle.
ScriptHostSlot gScriptHostSlot;
ScriptComponentSlot gScriptComponentSlot;
} // namespace

ScriptHostServices& GetScriptHostServices()
{
    return gScriptHostSlot;
}

ScriptComponentServices& GetScriptComponentServices()
{
    return gScriptComponentSlot;
}
