#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class MonoScript;
typedef struct _MonoImage MonoImage;

// The global manager of script hosting: the assembly list with its loaded images, the project's
// script assets and the bridge between native and managed classes. Loading it loads the assemblies
// and binds every script.
class MonoManager : public TransferRedirects<MonoManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    // Result of ReloadAssembly.
    enum ReloadResult
    {
        kEverythingLoaded = 0,
        kFailedLoadingScriptAssemblies = 1,
        kFailedLoadingEngineAssembly = 2,
    };

    explicit MonoManager(ObjectCreationMode mode);
    ~MonoManager() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Scripts, "m_Scripts", 0x20000);
        transfer.Transfer(m_HasCompileErrors, "m_HasCompileErrors");
        transfer.Align();
        transfer.Transfer(m_EngineDllModDate, "m_EngineDllModDate");
        transfer.Transfer(m_CustomDlls, "m_CustomDlls");
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
        transfer.Transfer(m_AssemblyIdentifiers, "m_AssemblyIdentifiers");
    }

    void LoadAllNecessaryAssemblies();
    int ReloadAssembly(dynamic_bitset mask);
    void LoadAssemblies(const dynamic_bitset& mask);

    void SetAssemblyName(int index, const std::string& name, const std::string& identifier);
    std::string GetAssemblyPath(int index) const;
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    int GetAssemblyIndexFromIdentifier(const std::string& identifier) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;
    MonoImage* GetEngineImage() const { return m_ScriptImages.empty() ? nullptr : m_ScriptImages[0]; }
    const std::vector<MonoImage*>& GetScriptImages() const { return m_ScriptImages; }

    MonoScript* FindRuntimeScript(const std::string& className);
    MonoScript* FindRuntimeScript(MonoClass* klass);
    void AddRuntimeScript(PPtr<MonoScript> script) { m_Scripts.insert(script); }
    const std::set<PPtr<MonoScript>>& GetRuntimeScripts() const { return m_Scripts; }

    // The class tables and the common cache; the tables are empty until the first reload.
    MonoClass* ClassIDToMonoClass(int classID) const;
    MonoClass* GetMonoClassWithAssemblyIdentifier(const std::string& className, const std::string& classNamespace,
                                                  const std::string& identifier) const;
    const CommonMonoClasses* GetCommonClasses() const;
    bool HasCompileErrors() const { return m_HasCompileErrors; }

    static int GetClassIDStatic() { return 116; }
    static const char* GetTypeString() { return "MonoManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void ReportAssemblyLoadFailures(const dynamic_bitset& mask, int* result);

    std::vector<MonoImage*> m_ScriptImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_AssemblyIdentifiers;
    std::set<std::string> m_CustomDlls;
    DateTime m_EngineDllModDate;
    std::set<PPtr<MonoScript>> m_Scripts;
    // Made by the first reload, so that a manager that never loads leaves the process's current
    // class cache alone.
    std::unique_ptr<MonoClassCache> m_ClassCache;
    bool m_HasCompileErrors = false;
};

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();

// Whether an object counts as a live object of the running scene.
bool IsActiveSceneObject(Object& object);

// Opens the script language's support assemblies in the current domain; failures are ignored.
void LoadReferencedDLLs();

void ForceInclude_MonoManager();
