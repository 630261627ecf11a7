/*
 * Brings the engine up and moves scenes between serialized files and memory. Two one-time
 * initializers, each guarded by its own flag, set up classes and then the graphics-dependent
 * parts. The player fills the manager context's slots in stages: a few global managers are
 * preloaded from the settings file, then all global managers are loaded or created, and
 * ResetManagerContextFromLoaded finally binds every slot to the single live instance of its class.
 * Loading a level fills the per-level slots from the file's leading managers or live ones, reads
 * the file and detaches its objects from it, and DestroyWorld tears down scene objects and level
 * managers.
 */
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <map>

namespace
{
// File name given to the log with each error reported from here.
const char* const kSourceFile = "Runtime/Misc/SaveAndLoadHelper";

// The global managers preloaded before the graphics device exists, in load order.
const int kPreloadedSlots[] = {
    ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings,
    ManagerContext::kRenderManager,  ManagerContext::kQualitySettings,
};

// Class IDs read once at static initialization, used by the derivation checks below.
const int kEditorExtensionClassID = EditorExtension::GetClassIDStatic();
const int kGameManagerClassID = GameManager::GetClassIDStatic();
const int kGlobalGameManagerClassID = GlobalGameManager::GetClassIDStatic();
const int kLevelGameManagerClassID = LevelGameManager::GetClassIDStatic();
const int kGameObjectClassID = Tavik::GameObject::GetClassIDStatic();

// Set only after every step of its initializer has run; while false the whole set-up runs again on
// the next call.
bool gEngineInitialized = false;
bool gEngineGraphicsInitialized = false;

Object* Dereference(int32_t instanceID)
{
    return PPtr<Object>::FromInstanceID(instanceID);
}

// A class ID counts as known only when runtime type information is registered for it.
bool IsKnownClass(int classID)
{
    return Object::ClassIDToRTTI(classID) != nullptr;
}

// Logs an error under this file's name at the given line.
void ReportError(const std::string& message, int line)
{
    DebugStringToFile(message, 0, kSourceFile, line, kLogModeError);
}

// File IDs of the file's leading run of managers, passing over classes the player does not know;
// the first known non-manager ends the run. Returns the index of the first object after the run.
size_t LeadingManagers(const std::vector<int32_t>& fileIDs, const std::string& path, std::vector<int32_t>* managers)
{
    PersistentManager& persistent = GetPersistentManager();
    size_t start = 0;
    // Example: stored classes [manager, unknown, manager, GameObject, manager] give managers at 0
    // and 2 and return 3; the unknown class does not end the run, and the manager after the
    // GameObject is never reached.
    for (size_t i = 0; i < fileIDs.size(); ++i)
    {
        const int32_t instanceID = persistent.GetInstanceIDFromPathAndFileID(path, fileIDs[i]);
        const int classID = persistent.GetSerializedClassID(instanceID);
        if (!IsKnownClass(classID))
            continue;
        if (!Object::IsDerivedFromClassID(classID, kGameManagerClassID))
            break;
        if (managers != nullptr)
            managers->push_back(instanceID);
        // start follows the last manager seen, so an unknown class after it stays in the
        // remainder.
        start = i + 1;
    }
    return start;
}
} // namespace

bool InitializeEngineNoGraphics()
{
    if (gEngineInitialized)
        return true;
    Object::InitializeAllClasses();
    Tavik::GameObject::InitializeMessageIdentifiers();
    GetManagerContext().InitializeClasses();
    RegisterDefaultTagsAndLayerMasks();
    gEngineInitialized = true;
    return true;
}

bool InitializeEngineGraphics(bool)
{
    if (gEngineGraphicsInitialized)
        return true;
    EngineServices& services = GetEngineServices();
    Brisol::InitBrisol();
    Object::CallInitializeClass();
    Tavik::GameObject::InitializeMessageHandlers();
    GetBuiltinResourceManager().InitializeResources();
    services.shaders->CreateDefaultShader();
    gEngineGraphicsInitialized = true;
    return true;
}

// Slot n's manager is read at file ID n + 1, so slot 0 sits at file ID 1. The first slot whose
// object is absent or not of the slot's class ends the loop with an error, leaving earlier slots
// filled and later ones untouched.
std::string PlayerLoadSettingsAndInput(const std::string& path)
{
    ManagerContext& context = GetManagerContext();
    PersistentManager& persistent = GetPersistentManager();
    for (const int slot : kPreloadedSlots)
    {
        Object* manager = Dereference(persistent.GetInstanceIDFromPathAndFileID(path, slot + 1));
        if (manager == nullptr || !manager->IsDerivedFrom(context.m_ManagerClassIDs[slot]))
            return Format("Could not preload global game manager #%i", slot);
        context.m_Managers[slot] = manager;
    }
    return std::string();
}

// Each global slot is read at file ID slot + 1. A slot with class ID -1 is emptied; a stored
// global manager must derive from the slot's class or loading fails at once; anything else is
// replaced by a new manager, with an error logged unless the stored class ID is -1.
std::string PlayerLoadGlobalManagers(const std::string& path)
{
    ManagerContext& context = GetManagerContext();
    PersistentManager& persistent = GetPersistentManager();
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int32_t instanceID = persistent.GetInstanceIDFromPathAndFileID(path, slot + 1);
        const int storedClassID = persistent.GetSerializedClassID(instanceID);
        const int slotClassID = context.m_ManagerClassIDs[slot];
        if (slotClassID == -1)
            context.m_Managers[slot] = nullptr;
        else if (Object::IsDerivedFromClassID(storedClassID, kGlobalGameManagerClassID))
        {
            Object* manager = Dereference(instanceID);
            if (manager == nullptr || !manager->IsDerivedFrom(slotClassID))
                return Format("Could not load global game manager #%i\n", slot);
            // A loaded global manager that does not derive from GameManager leaves its slot empty
            // here.
            context.m_Managers[slot] = manager->IsDerivedFrom(kGameManagerClassID) ? manager : nullptr;
        }
        else
        {
            // An object the file holds here that is no global manager (a class this player does not
            // know, for one) is damage: said aloud, then the slot gets a default manager.
            if (storedClassID != -1)
                ReportError(Format("Could not load global game manager #%i", slot), __LINE__);
            // A null result, from a class that cannot be produced, is later reported as missing by
            // the rebuild unless another live instance of that class exists.
            context.m_Managers[slot] = CreateManager(slotClassID);
        }
    }
    // The rebuild replaces every slot filled above and also fills the per-level slots, so the
    // context ends up pointing at the one live instance of each class.
    const std::string error = ResetManagerContextFromLoaded();
    return error.empty() ? std::string() : Format("PlayerLoadGlobalManagers: %s\n", error.c_str());
}

// Clears each slot and binds it to the one live object derived from its class. Global slots, those
// below kGlobalManagerCount, add an error for zero or several instances; per-level slots simply
// stay empty then. Example: two live instances of a global class append " Too many instances of "
// and the class name, each message starting with a space so they run together.
std::string ResetManagerContextFromLoaded()
{
    ManagerContext& context = GetManagerContext();
    std::string error;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        context.m_Managers[slot] = nullptr;
        const int classID = context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        std::vector<int32_t> instances;
        Object::FindAllDerivedObjects(classID, &instances);
        const bool global = slot < ManagerContext::kGlobalManagerCount;
        if (instances.size() == 1)
            context.m_Managers[slot] = Object::IDToPointer(instances.front());
        else if (instances.empty() && global)
            error += " Missing " + Object::ClassIDToString(classID);
        else if (global)
            error += " Too many instances of " + Object::ClassIDToString(classID);
    }
    return error;
}

// Produces a manager of the class, resets it to defaults and names it after its class; null when
// the class cannot be produced.
Object* CreateManager(int classID)
{
    Object* manager = Object::Produce(classID, 0, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->SetName(Object::ClassIDToString(classID));
    return manager;
}

// Clears every slot, then gathers candidates per class ID: the managers stored at the head of the
// file and every GameManager already alive. Each slot takes the lowest instance ID among its
// class's candidates, as std::set is ordered, or a new manager when there is none. Only then is
// the file read, and the result of that read is returned.
int LoadSceneCompletely(const std::string& path)
{
    GetEngineServices().rendering->SetRender2TextureRequired(false);
    ManagerContext& context = GetManagerContext();
    for (Object*& manager : context.m_Managers)
        manager = nullptr;

    PersistentManager& persistent = GetPersistentManager();
    std::vector<int32_t> fileIDs;
    persistent.GetAllFileIDs(path, &fileIDs);
    std::vector<int32_t> storedManagers;
    LeadingManagers(fileIDs, path, &storedManagers);

    // Keyed by each candidate's class; an instance found both in the file and alive counts once in
    // its set.
    std::map<int, std::set<int32_t>> candidates;
    for (const int32_t instanceID : storedManagers)
        candidates[persistent.GetSerializedClassID(instanceID)].insert(instanceID);
    std::vector<Object*> liveManagers;
    Object::FindObjectsOfType(kGameManagerClassID, &liveManagers);
    for (Object* manager : liveManagers)
        candidates[manager->GetClassID()].insert(manager->GetInstanceID());

    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int classID = context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        const auto found = candidates.find(classID);
        // Matching is by exact class ID, so a manager of a subclass does not fill its base class's
        // slot here.
        if (found != candidates.end() && !found->second.empty())
            context.m_Managers[slot] = Dereference(*found->second.begin());
        else
            context.m_Managers[slot] = CreateManager(classID);
    }
    // No list of file IDs is passed here, where the additive load passes one.
    return persistent.LoadFileCompletely(path, nullptr, -1);
}

// Loads the scene, then detaches from the file every object that came from it except live global
// managers. A load failure is only logged and the remaining steps still run. The first level wakes
// physics and runs the after-load delayed calls directly; later levels preload and collect shared
// assets and then run CleanupAfterLoad, which ends with those same two steps. Quality settings are
// applied in both cases.
void GameReleaseLoadLevel(const std::string& path, std::set<int32_t>* loadedIDs, bool notFirstLevel)
{
    if (LoadSceneCompletely(path) != 0)
        ReportError("couldn't load scene: " + path, 647);

    PersistentManager& persistent = GetPersistentManager();
    std::vector<int32_t> ids;
    persistent.GetObjectIDsAtPath(path, &ids);
    std::vector<int32_t> sceneObjects;
    sceneObjects.reserve(ids.size());
    for (const int32_t instanceID : ids)
    {
        Object* object = Object::IDToPointer(instanceID);
        // An ID that resolves to no object is detached too; only a live global manager is kept
        // back.
        if (object == nullptr || !object->IsDerivedFrom(kGlobalGameManagerClassID))
            sceneObjects.push_back(instanceID);
    }
    persistent.MakeObjectsUnpersistent(sceneObjects, kDontDestroyFromFile);
    // loadedIDs is replaced, not merged, and also holds the global managers kept back above.
    if (loadedIDs != nullptr)
        *loadedIDs = std::set<int32_t>(ids.begin(), ids.end());

    GetEngineServices().touchInput->ResetInput();
    if (notFirstLevel)
    {
        PreloadAndGarbageCollectSharedAssets();
        CleanupAfterLoad();
    }
    else
    {
        GetEngineServices().physics->AwakeFromLevelLoad();
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->Update(kAfterLoadingCompleted);
    }
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->Apply(-1);
}

// Skips the file's leading managers so the current scene's managers stay bound, reads the
// remaining file IDs, then detaches the file's objects. Example: with six file IDs whose first two
// are managers, start is 2 and the last four are read.
void GameReleaseLoadLevelAdditive(const std::string& path)
{
    PersistentManager& persistent = GetPersistentManager();
    std::vector<int32_t> fileIDs;
    persistent.GetAllFileIDs(path, &fileIDs);
    const size_t start = LeadingManagers(fileIDs, path, nullptr);
    std::vector<int32_t> rest(fileIDs.begin() + static_cast<std::ptrdiff_t>(start), fileIDs.end());
    persistent.LoadFileCompletely(path, rest.data(), static_cast<int>(rest.size()));

    std::vector<int32_t> ids;
    persistent.GetObjectIDsAtPath(path, &ids);
    persistent.MakeObjectsUnpersistent(ids, kDontDestroyFromFile);
}

// Gathers live EditorExtension-derived objects that came from no file, are not managers and are
// not flagged to survive a level load.
void CollectOnDemandSceneObjects(std::vector<int32_t>* out)
{
    std::vector<int32_t> candidates;
    Object::FindAllDerivedObjects(kEditorExtensionClassID, &candidates);
    for (const int32_t instanceID : candidates)
    {
        const Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || object->IsPersistent() || object->IsDerivedFrom(kGameManagerClassID) ||
            (object->GetHideFlags() & Object::kHideFlagKeepAcrossLevelLoad) != 0)
            continue;
        out->push_back(instanceID);
    }
}

// Only level managers currently bound in the context are gathered; global and unbound managers are
// left out.
void CollectCoreSceneObjects(std::vector<int32_t>* out)
{
    for (Object* manager : GetManagerContext().m_Managers)
        if (manager != nullptr && manager->IsDerivedFrom(kLevelGameManagerClassID))
            out->push_back(manager->GetInstanceID());
}

// Game objects are destroyed in a first pass and all other gathered objects in a second; each ID
// is looked up again, so only those that still resolve are destroyed. Level managers follow, then
// physics is rebuilt, and a final check logs an error if any such object or any level manager is
// still alive.
void DestroyWorld()
{
    EngineServices& services = GetEngineServices();
    services.rendering->FlushCullers();

    std::vector<int32_t> objects;
    CollectOnDemandSceneObjects(&objects);
    for (const int32_t instanceID : objects)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object != nullptr && object->IsDerivedFrom(kGameObjectClassID))
            DestroyObject(object);
    }
    for (const int32_t instanceID : objects)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObject(object);

    std::vector<int32_t> managers;
    CollectCoreSceneObjects(&managers);
    for (const int32_t instanceID : managers)
        if (Object* manager = Object::IDToPointer(instanceID))
            DestroyObject(manager);

    services.physics->RecreateScene();

    std::vector<int32_t> remaining;
    CollectOnDemandSceneObjects(&remaining);
    if (!remaining.empty())
        ReportError("!objects.empty ()", 153);
    std::vector<int32_t> levelManagers;
    Object::FindAllDerivedObjects(kLevelGameManagerClassID, &levelManagers);
    if (!levelManagers.empty())
        ReportError("Object::FindAllDerivedObjects (ClassID (LevelGameManager), NULL)", 154);
}

// Run after a level other than the first has loaded: text layouts, render textures and cached
// graphics state go first, then scripts are garbage collected, then particles and renderers are
// updated, and physics is woken and the after-load delayed calls run last.
void CleanupAfterLoad()
{
    EngineServices& services = GetEngineServices();
    services.gui->FlushTextLayouts();
    services.renderTextures->ReleaseAllRenderTextures();
    services.graphics->InvalidateState();
    services.scriptHost->CollectGarbage();
    services.particles->UpdateAllParticleSystems();
    services.rendering->UpdateAllRenderers();
    services.physics->AwakeFromLevelLoad();
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(kAfterLoadingCompleted);
}
