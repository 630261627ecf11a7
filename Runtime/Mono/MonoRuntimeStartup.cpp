/*
 * Starts the embedded script runtime. It points the runtime at the system's installation, joins
 * the runtime and assembly folders into the search path and creates the root domain from the
 * domain loader. It then runs each binding unit's registration. Every embedding call goes through
 * a MonoStartupCalls record, and while the registrations run gActiveCalls points at that record,
 * so RegisterInternalCall reaches the calls start-up was given. The real start-up then sets the
 * invariant culture.
 */
#include "Runtime/Mono/MonoRuntimeStartup.h"

#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptEntryCheck.h"
#include "Runtime/Mono/ScriptRuntimeOutput.h"
#include "Runtime/Mono/ScriptThreadExceptions.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdlib>
#include <cstring>

// Exported by the runtime without a public declaration.
extern "C" void mono_set_defaults(int verboseLevel, uint32_t optimizations);
extern "C" uint32_t mono_parse_default_optimizations(const char* options);

void ExportBaseClass();
void ExportAnimations();
void ExportGraphics();
void ExportGUI();
void ExportGUIUtility();
void ExportHandles();
void ExportMath();
void ExportNetworking();
void ExportNewDynamics();
void ExportScriptAssets();
void ExportUtils();
void ExportiPhoneInput();

// Entry 2 is never written, so the array stays null-terminated for SetAssemblySearchPath.
char* gAssemblyPaths[3] = {nullptr, nullptr, nullptr};
std::string gTavikEngineDLL;
std::string gMonoDomainLoadDLL;
MonoDomain* gCreatedDomain = nullptr;
std::vector<InternalCallRegistration>* gRegisterInternalCalls = nullptr;

// InitializeMonoWith runs the first count entries by index, so the trailing null is not what ends
// its loop.
const InternalCallRegistration sMonoBindingsRegistration[kMonoBindingsRegistrationCount + 1] = {
    &ExportBaseClass, &ExportAnimations, &ExportGraphics,     &ExportGUI,          &ExportGUIUtility,
    &ExportHandles,   &ExportMath,       &ExportNetworking,   &ExportNewDynamics,  &ExportScriptAssets,
    &ExportUtils,     &ExportiPhoneInput, nullptr,
};

namespace
{
// The system's runtime installation: its class library lies under /usr/lib/mono, its configuration
// (which maps the class library's native libraries) under /etc/mono.
const char* const kSystemAssemblyDirectory = "/usr/lib";
const char* const kSystemConfigDirectory = "/etc";
const char* const kRuntimeVersion = "v4.0.30319";

void SetDirsOfSystemRuntime(const char* assemblyDirectory, const char* configDirectory)
{
    mono_set_dirs(assemblyDirectory, configDirectory);
    mono_config_parse(nullptr);
}

// The runtime takes the search path as one string of folders.
void SetAssemblySearchPath(char** paths)
{
    std::string joined;
    // Example: {"/r", "/a", null} gives "/r:/a"; an empty first folder adds no separator, so {"",
    // "/a"} gives "/a".
    for (int i = 0; paths[i] != nullptr; ++i)
    {
        if (!joined.empty())
            joined += ':';
        joined += paths[i];
    }
    mono_set_assemblies_path(joined.c_str());
}

void SetDefaultOptions(int verbosity)
{
    mono_set_defaults(verbosity, mono_parse_default_optimizations(nullptr));
}

MonoDomain* InitJit(const char* domainFile)
{
    // Preemptive suspension is what the runs are tested with; an explicit setting wins.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
    // Output routing, the entry check and the thread exception log are installed before the domain
    // exists, and the overflow trap only once it does.
    RouteScriptRuntimeOutput();
    // Line numbers in managed stack traces need the symbol reader before any image loads.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    InstallScriptEntryCheck();
    InstallScriptThreadExceptionLog();
    // Null here makes InitializeMonoWith return false before any internal call is registered.
    MonoDomain* domain = mono_jit_init_version(domainFile, kRuntimeVersion);
    if (domain != nullptr)
        InstallScriptOverflowTrap();
    return domain;
}

void AddInternalCall(const char* managedName, const void* function)
{
    mono_add_internal_call(managedName, function);
}

const MonoStartupCalls kEmbeddingCalls = {
    &SetDirsOfSystemRuntime, &SetAssemblySearchPath, &SetDefaultOptions, &InitJit, &AddInternalCall,
};

// Outside start-up, RegisterInternalCall goes straight to the real runtime through this.
const MonoStartupCalls* gActiveCalls = &kEmbeddingCalls;

char* CopyString(const std::string& text)
{
    // The copy is released with std::free in InitializeMonoWith, which matches strdup's
    // allocation.
    return strdup(text.c_str());
}

// The domain starts with the invariant culture, so managed number formatting does not follow the
// machine's locale.
void UseInvariantCulture()
{
    MonoImage* corlib = mono_get_corlib();
    MonoClass* cultureClass = mono_class_from_name(corlib, "System.Globalization", "CultureInfo");
    MonoClass* threadClass = mono_class_from_name(corlib, "System.Threading", "Thread");
    if (cultureClass == nullptr || threadClass == nullptr)
        return;
    // Each lookup names the parameter count. A class or method that is not found leaves the
    // culture unchanged.
    MonoMethod* getInvariant = mono_class_get_method_from_name(cultureClass, "get_InvariantCulture", 0);
    MonoMethod* setDefault = mono_class_get_method_from_name(cultureClass, "set_DefaultThreadCurrentCulture", 1);
    MonoMethod* getCurrentThread = mono_class_get_method_from_name(threadClass, "get_CurrentThread", 0);
    MonoMethod* setCulture = mono_class_get_method_from_name(threadClass, "set_CurrentCulture", 1);
    if (getInvariant == nullptr || setDefault == nullptr || getCurrentThread == nullptr || setCulture == nullptr)
        return;
    MonoObject* exception = nullptr;
    // The static getters and setters take a null instance. DefaultThreadCurrentCulture applies to
    // threads created later, and CurrentCulture applies to the calling thread.
    MonoObject* invariant = mono_runtime_invoke(getInvariant, nullptr, nullptr, &exception);
    if (invariant == nullptr || exception != nullptr)
        return;
    void* arguments[] = {invariant};
    mono_runtime_invoke(setDefault, nullptr, arguments, &exception);
    MonoObject* thread = mono_runtime_invoke(getCurrentThread, nullptr, nullptr, &exception);
    if (thread != nullptr && exception == nullptr)
        mono_runtime_invoke(setCulture, thread, arguments, &exception);
}
} // namespace

const MonoStartupCalls& GetMonoEmbeddingStartupCalls()
{
    return kEmbeddingCalls;
}

void SetRegisterInternalCalls(InternalCallRegistration registration)
{
    // A null-initialised pointer is set before any dynamic initialisation, so binding units may
    // append from their static initialisers in any order.
    if (gRegisterInternalCalls == nullptr)
        gRegisterInternalCalls = new std::vector<InternalCallRegistration>();
    gRegisterInternalCalls->push_back(registration);
}

bool InitializeMonoWith(const MonoStartupCalls& calls, const InternalCallRegistration* registrations, int count,
                        const std::string& runtimeFolder, const std::string& assemblyFolder)
{
    // The directories, the search path and the defaults are all set before the JIT starts.
    calls.setDirs(kSystemAssemblyDirectory, kSystemConfigDirectory);

    for (int i = 0; i < 2; ++i)
    {
        // A repeat call releases the previous copies, and std::free of the initial nulls does
        // nothing.
        std::free(gAssemblyPaths[i]);
        gAssemblyPaths[i] = nullptr;
    }
    gAssemblyPaths[0] = CopyString(runtimeFolder);
    gAssemblyPaths[1] = CopyString(assemblyFolder);
    calls.setAssemblyPaths(gAssemblyPaths);

    gTavikEngineDLL = AppendPathName(assemblyFolder, "TavikEngine.dll");
    gMonoDomainLoadDLL = AppendPathName(runtimeFolder, "TavikDomainLoad.exe");

    calls.setDefaults(0);
    if (calls.jitInit(gMonoDomainLoadDLL.c_str()) == nullptr)
        return false;

    // Registrations call RegisterInternalCall, which uses gActiveCalls. Pointing it at calls sends
    // them through the same record, and the old value comes back afterwards.
    const MonoStartupCalls* previous = gActiveCalls;
    gActiveCalls = &calls;
    calls.addInternalCall("TavikEngine.TavikDomainLoad::RegisterDomainAndLoadAssemblies",
                          reinterpret_cast<const void*>(&RegisterDomainAndLoadAssemblies));
    for (int i = 0; i < count; ++i)
        registrations[i]();
    gActiveCalls = previous;
    return true;
}

bool InitializeMonoFromMain(const std::string& runtimeFolder, const std::string& assemblyFolder, int, const char**)
{
    if (!InitializeMonoWith(kEmbeddingCalls, sMonoBindingsRegistration, kMonoBindingsRegistrationCount,
                            runtimeFolder, assemblyFolder))
        return false;
    // Only the real start-up switches the culture; InitializeMonoWith on its own leaves it.
    UseInvariantCulture();
    return true;
}

bool IsScriptRuntimeRunning()
{
    return mono_get_root_domain() != nullptr;
}

void FinalizeManagedObjectsBeforeExit()
{
    MonoDomain* root = mono_get_root_domain();
    if (root == nullptr)
        return;
    // The runtime's finalizer thread runs them; a finalizer that never returns is given up on.
    constexpr uint32_t kFinalizeMilliseconds = 10000;
    mono_domain_finalize(root, kFinalizeMilliseconds);
    // Releases that finalizers queued are carried out here, on the calling thread.
    RunQueuedMainThreadReleases();
}

void RegisterInternalCall(const char* managedName, const void* function)
{
    gActiveCalls->addInternalCall(managedName, function);
}

void RegisterDomainAndLoadAssemblies(int)
{
    // Called from the managed domain loader, so the current domain is the one it runs in.
    gCreatedDomain = mono_domain_get();
}

void DoUnloadDomain(MonoDomain* domain)
{
    if (domain == nullptr || domain == mono_get_root_domain())
        return;
    // Scripts never run in another domain, so there is nothing else to unload.
}
