#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoDomain MonoDomain;

// A binding unit's registration function: registers the unit's internal calls by managed name.
using InternalCallRegistration = void (*)();

// The runtime's assembly search path: [0] the runtime folder, [1] the assembly folder, [2] null.
// Entries 0 and 1 are heap copies owned by the array.
extern char* gAssemblyPaths[3];
// Full paths of the engine assembly and of the domain loader; empty until start-up runs.
extern std::string gTavikEngineDLL;
extern std::string gMonoDomainLoadDLL;
// The domain recorded by the domain loader's internal call.
extern MonoDomain* gCreatedDomain;

constexpr int kMonoBindingsRegistrationCount = 12;
// The binding units' registration functions in the order start-up runs them, then a null entry.
extern const InternalCallRegistration sMonoBindingsRegistration[kMonoBindingsRegistrationCount + 1];

// Registration functions the binding units queue from their static initialisation; start-up does
// not consult it. Created on first append.
extern std::vector<InternalCallRegistration>* gRegisterInternalCalls;
void SetRegisterInternalCalls(InternalCallRegistration registration);

// The embedding calls start-up makes, in a record so that a test can watch their order.
struct MonoStartupCalls
{
    void (*setDirs)(const char* assemblyDirectory, const char* configDirectory);
    void (*setAssemblyPaths)(char** paths);
    void (*setDefaults)(int verbosity);
    MonoDomain* (*jitInit)(const char* domainFile);
    void (*addInternalCall)(const char* managedName, const void* function);
};

// The real embedding calls of the system's script runtime.
const MonoStartupCalls& GetMonoEmbeddingStartupCalls();

// Starts the script runtime once per process and registers every internal call. The runtime's own
// files come from the system's installation; the two folders name the search path, the engine
// assembly and the domain loader. The count and vector are not used. False when no root domain
// could be made, before anything is registered.
bool InitializeMonoFromMain(const std::string& runtimeFolder, const std::string& assemblyFolder, int argc,
                            const char** argv);
// The same steps through the given calls and registration functions (count entries).
bool InitializeMonoWith(const MonoStartupCalls& calls, const InternalCallRegistration* registrations, int count,
                        const std::string& runtimeFolder, const std::string& assemblyFolder);

// Whether the process's script runtime has been started.
bool IsScriptRuntimeRunning();
// For a process about to exit: runs the finalizer of every managed object, reachable or not, and
// carries out the native releases they queue. Scripts must not run afterwards. Nothing without a runtime.
void FinalizeManagedObjectsBeforeExit();

// Body of "TavikEngine.TavikDomainLoad::RegisterDomainAndLoadAssemblies": records the current domain.
void RegisterDomainAndLoadAssemblies(int unused);
// Scripts run in the root domain, which is never unloaded: null and the root domain do nothing.
void DoUnloadDomain(MonoDomain* domain);

// Registers one internal call with the started runtime; the binding units' Export functions use it.
void RegisterInternalCall(const char* managedName, const void* function);
