/*
 * Owns the script assemblies and reloads them. A reload releases every script component's managed
 * instance and every cached managed wrapper, and unloads the current domain. It then loads the
 * assemblies a bitmask selects, reports the ones that failed, rebuilds the class cache from the
 * engine image, rebinds every script to its class and finally rebuilds the released instances. The
 * name, identifier and image arrays run in parallel by slot, and slot 0 is the engine assembly;
 * m_Scripts is the set searched for runtime scripts by class name or class.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Mono/MonoAssemblyLoading.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

template class TransferRedirects<MonoManager, GlobalGameManager>;

namespace
{
const char* const kManagerFile = "Runtime/Mono/MonoManager";
const char* const kEngineAssemblyIdentifier = "Tavik Engine Special";
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kMonoScriptClassID = 115;

bool HasImage(const std::vector<MonoImage*>& images, size_t index)
{
    return index < images.size() && images[index] != nullptr;
}
} // namespace

MonoManager::MonoManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

MonoManager::~MonoManager()
{
    m_HasCompileErrors = false;
}

int MonoManager::GetClassID() const
{
    return GetClassIDStatic();
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Slot 0 gets the engine assembly before loading, since LoadAllNecessaryAssemblies always
    // requests slot 0 when there is any name.
    SetAssemblyName(0, gTavikEngineDLL, kEngineAssemblyIdentifier);
    LoadAllNecessaryAssemblies();
}

void MonoManager::LoadAllNecessaryAssemblies()
{
    dynamic_bitset mask(m_AssemblyNames.size());
    if (!mask.empty())
        mask[0] = true;
    // Slot 1 is never requested here, and later slots only when their file exists. Example: four
    // names with only slot 3's file on disk give the mask {0, 3}.
    for (size_t index = 2; index < m_AssemblyNames.size(); ++index)
        if (IsFileCreated(GetAssemblyPath(static_cast<int>(index))))
            mask[index] = true;
    ReloadAssembly(mask);
}

int MonoManager::ReloadAssembly(dynamic_bitset mask)
{
    // Clears the stored load-failure messages that an earlier reload logged under this manager's
    // instance ID.
    RemoveErrorWithIdentifierFromConsole(GetInstanceID());
    // Loaded images mean an earlier reload ran; this is logged, and the reload still goes on.
    if (!m_ScriptImages.empty())
        DebugStringToFile("Reload Assembly may not be called multiple times in the player", 0, kManagerFile, 664,
                          kLogModeError);

    // The IDs are kept so that, once the new assemblies are loaded, the same behaviours get new
    // instances.
    std::vector<int32_t> behaviours;
    Object::FindAllDerivedObjects(MonoBehaviour::GetClassIDStatic(), &behaviours);
    for (const int32_t instanceID : behaviours)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID)))
            behaviour->ReleaseMonoInstance();

    // The cached managed wrappers of the objects found are cleared before the domain they were
    // made in is unloaded.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(0, &objects);
    for (Object* object : objects)
        if (object->GetCachedMonoObject() != nullptr)
            object->SetCachedMonoObject(nullptr);

    DoUnloadDomain(mono_domain_get());
    MonoDomain* domain = mono_domain_get();
    // With no current domain after unloading, nothing is loaded and the engine-assembly failure
    // code is returned.
    if (domain == nullptr)
        return kFailedLoadingEngineAssembly;

    LoadAssemblies(mask);
    int result = kEverythingLoaded;
    ReportAssemblyLoadFailures(mask, &result);
    mono_gc_collect(mono_gc_max_generation());

    // The class cache is created on the first reload and reused after that.
    if (m_ClassCache == nullptr)
        m_ClassCache = std::make_unique<MonoClassCache>();
    // Without the engine image every slot is cleared and the cache is rebuilt empty, so class
    // lookups give null until a later reload succeeds.
    if (!HasImage(m_ScriptImages, 0))
    {
        std::fill(m_ScriptImages.begin(), m_ScriptImages.end(), nullptr);
        m_ClassCache->SetImages(m_ScriptImages, m_AssemblyIdentifiers);
        m_ClassCache->RebuildClassIDToMonoClass(nullptr, nullptr);
        m_ClassCache->RebuildCommonMonoClasses();
        return kFailedLoadingEngineAssembly;
    }

    m_ClassCache->SetImages(m_ScriptImages, m_AssemblyIdentifiers);
    // The class-ID table comes from the engine image, plus slot 1's image when that one loaded.
    m_ClassCache->RebuildClassIDToMonoClass(m_ScriptImages[0], HasImage(m_ScriptImages, 1) ? m_ScriptImages[1] : nullptr);
    m_ClassCache->RebuildCommonMonoClasses();

    std::vector<Object*> scripts;
    Object::FindObjectsOfType(kMonoScriptClassID, &scripts);
    for (Object* object : scripts)
    {
        auto& script = static_cast<MonoScript&>(*object);
        // Each script looks up its class by name, namespace and assembly identifier; when none is
        // found, Rebuild receives null.
        MonoClass* klass = GetMonoClassWithAssemblyIdentifier(script.GetScriptClassName(), script.GetNameSpace(),
                                                              script.GetAssemblyIdentifier());
        script.Rebuild(klass, domain, *this);
    }

    for (const int32_t instanceID : behaviours)
    {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
        if (behaviour == nullptr)
            continue;
        behaviour->RebuildMonoInstance(nullptr);
        // The owning game object is marked so that it re-reads the messages its components
        // support.
        if (Tavik::GameObject* gameObject = behaviour->GetGameObjectPtr())
            gameObject->SetSupportedMessagesDirty();
    }
    return result;
}

void MonoManager::ReportAssemblyLoadFailures(const dynamic_bitset& mask, int* result)
{
    for (size_t index = 0; index < m_AssemblyNames.size(); ++index)
    {
        // Only slots that were requested and have no image count as failures; any one failure
        // lowers the result of the whole reload.
        if (index >= mask.size() || !mask.test(index) || HasImage(m_ScriptImages, index))
            continue;
        DebugStringToFile("Loading script assembly \"" + GetAssemblyPath(static_cast<int>(index)) + "\" failed!", 0,
                          kManagerFile, 737, kLogModeStoredMessage, nullptr, GetInstanceID());
        *result = kFailedLoadingScriptAssemblies;
    }
}

void MonoManager::LoadAssemblies(const dynamic_bitset& mask)
{
    LoadReferencedDLLs();
    for (size_t index = 0; index < m_AssemblyNames.size(); ++index)
    {
        if (index < mask.size() && mask.test(index))
        {
            const std::string path = GetAssemblyPath(static_cast<int>(index));
            // The image array grows to cover the slot, and the slot is cleared before loading so
            // that a failed load leaves null.
            if (m_ScriptImages.size() < index + 1)
                m_ScriptImages.resize(index + 1, nullptr);
            m_ScriptImages[index] = nullptr;
            if (MonoAssembly* assembly = LoadAssemblyWrapper(nullptr, 0, path.c_str()))
                m_ScriptImages[index] = mono_assembly_get_image(assembly);
        }
        else if (index < m_ScriptImages.size())
        {
            m_ScriptImages[index] = nullptr;
        }
        // Custom assemblies load after the engine assembly and before the script assemblies.
        if (index == 1)
        {
            // The loop walks a copy, so changes to m_CustomDlls during loading do not affect it;
            // with fewer than two assembly names this point is never reached and no custom
            // assembly loads.
            const std::set<std::string> customDlls = m_CustomDlls;
            for (const std::string& path : customDlls)
                LoadAssemblyWrapper(nullptr, 0, path.c_str());
        }
    }
}

void LoadReferencedDLLs()
{
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return;
    const auto inFolder = [](const char* folder, const char* name) {
        return AppendPathName(folder != nullptr ? folder : "", name);
    };
    // Boo.Lang is tried in folder 1 and, when that fails, in folder 0; a null folder means a bare
    // file name.
    if (mono_domain_assembly_open(domain, inFolder(gAssemblyPaths[1], "Boo.Lang.dll").c_str()) == nullptr)
        mono_domain_assembly_open(domain, inFolder(gAssemblyPaths[0], "Boo.Lang.dll").c_str());
    mono_domain_assembly_open(domain, inFolder(gAssemblyPaths[1], "TavikScript.Lang.dll").c_str());
}

void MonoManager::SetAssemblyName(int index, const std::string& name, const std::string& identifier)
{
    if (index < 0)
        return;
    const size_t position = static_cast<size_t>(index);
    // Both arrays grow together. Example: index 3 on one-entry arrays gives four entries each,
    // with the middle ones empty strings.
    if (position >= m_AssemblyNames.size())
    {
        m_AssemblyNames.resize(position + 1);
        m_AssemblyIdentifiers.resize(position + 1);
    }
    if (position >= m_AssemblyIdentifiers.size())
        m_AssemblyIdentifiers.resize(position + 1);
    m_AssemblyNames[position] = name;
    m_AssemblyIdentifiers[position] = identifier;
}

std::string MonoManager::GetAssemblyPath(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyNames.size())
        return std::string();
    return m_AssemblyNames[static_cast<size_t>(index)];
}

int MonoManager::GetAssemblyIndexFromIdentifier(const std::string& identifier) const
{
    // The first matching slot wins, so a duplicated identifier always maps to the lower index.
    for (size_t index = 0; index < m_AssemblyIdentifiers.size(); ++index)
        if (m_AssemblyIdentifiers[index] == identifier)
            return static_cast<int>(index);
    return -1;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    // Empty slots hold null, so a null image matches the first empty slot.
    for (size_t index = 0; index < m_ScriptImages.size(); ++index)
        if (m_ScriptImages[index] == image)
            return static_cast<int>(index);
    return -1;
}

namespace
{
// Walks the script set in order, erasing references to scripts that no longer exist.
template <class Matches>
MonoScript* FindScript(std::set<PPtr<MonoScript>>& scripts, MonoManager& manager, Matches matches)
{
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        MonoScript* script = *it;
        // Dead references are erased as the walk reaches them, and the manager is marked dirty.
        if (script == nullptr)
        {
            it = scripts.erase(it);
            manager.SetDirty();
            continue;
        }
        // The first match in set order is returned, and entries after it, dead or not, are not
        // checked.
        if (matches(*script))
            return script;
        ++it;
    }
    return nullptr;
}
} // namespace

MonoScript* MonoManager::FindRuntimeScript(const std::string& className)
{
    return FindScript(m_Scripts, *this,
                      [&](const MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoManager::FindRuntimeScript(MonoClass* klass)
{
    return FindScript(m_Scripts, *this, [&](const MonoScript& script) { return script.GetClass() == klass; });
}

MonoClass* MonoManager::ClassIDToMonoClass(int classID) const
{
    if (m_ClassCache == nullptr || classID < 0 || classID >= m_ClassCache->GetClassTableSize())
        return nullptr;
    return m_ClassCache->ClassIDToMonoClass(classID);
}

MonoClass* MonoManager::GetMonoClassWithAssemblyIdentifier(const std::string& className,
                                                           const std::string& classNamespace,
                                                           const std::string& identifier) const
{
    return m_ClassCache != nullptr
               ? m_ClassCache->GetMonoClassWithAssemblyIdentifier(className, classNamespace, identifier)
               : nullptr;
}

const CommonMonoClasses* MonoManager::GetCommonClasses() const
{
    return m_ClassCache != nullptr ? m_ClassCache->GetCommonClasses() : nullptr;
}

void MonoManager::RegisterClass()
{
    RegisterClassWithBase<MonoManager>("MonoManager", false);
}

Object* MonoManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MonoManager>(mode);
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetManagerPtrFromContext(ManagerContext::kMonoManager));
}

MonoManager& GetMonoManager()
{
    // Unlike GetMonoManagerPtr this has no null case; the manager must exist.
    return *GetMonoManagerPtr();
}

bool IsActiveSceneObject(Object& object)
{
    // Persistent objects are never active scene objects; game objects follow their own active
    // state.
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom(kGameObjectClassID))
        return static_cast<Tavik::GameObject&>(object).IsActive();
    // Objects that are neither game objects nor components count as active whenever they are not
    // persistent.
    if (!object.IsDerivedFrom(kComponentClassID))
        return true;
    if (object.GetClassID() == MonoBehaviour::GetClassIDStatic())
    {
        MonoScript* script = static_cast<MonoBehaviour&>(object).GetScript();
        // A script component whose script derives from ScriptableObject counts as active without
        // its active state being checked.
        if (script != nullptr && script->GetScriptType() == MonoScript::kScriptTypeScriptableObjectDerived)
            return true;
    }
    return static_cast<Tavik::Component&>(object).IsActive();
}

void ForceInclude_MonoManager()
{
}

namespace
{
void InitializeMonoManagerModule()
{
    RegisterInitializeClassCallback(MonoManager::GetClassIDStatic(), &MonoManager::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gMonoManagerModule("MonoManager", &InitializeMonoManagerModule);
} // namespace
