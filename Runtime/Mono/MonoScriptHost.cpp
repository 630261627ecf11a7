#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"

namespace
{
// The script runtime's part of the script-host slot. Built-in script assets are made by the script
// manager, which is not built yet.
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
    void CollectGarbage() override
    {
        if (IsRunning())
            mono_gc_collect(mono_gc_max_generation());
    }
    Object* CreateBuiltinScript(const std::string& className, const std::string& assemblyName,
                                bool isEditorScript) override
    {
        return CreateBuiltinScriptScriptManagerNotBuilt(className, assemblyName, isEditorScript);
    }

    static bool IsRunning() { return mono_get_root_domain() != nullptr; }
    static Object* CreateBuiltinScriptScriptManagerNotBuilt(const std::string&, const std::string&, bool)
    {
        return nullptr;
    }
};
ScriptHostSlot gScriptHostSlot;

void InitializeScriptHostModule()
{
    GetEngineServices().scriptHost = &gScriptHostSlot;
}

const ModuleInitializerRegistration gScriptHostModule("MonoScriptHost", &InitializeScriptHostModule);
} // namespace
