/*
 * Records level-load requests from scripts and carries them out when the player loop calls
 * LoadLevelIfWanted through the service slot at frame start. A request is either a build index or,
 * for a name absent from the build settings, a late-bound serialized file. At most one request is
 * pending, and a later one in the same frame replaces it. A non-additive load destroys the world,
 * sparing the objects passed to DontDestroyOnLoad and what they reference. It then loads the
 * level, reactivates the spared game objects and sends OnLevelWasLoaded. The module initialiser
 * declares the three script messages.
 */
#include "Runtime/Misc/LevelLoading.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/CollectPPtrs.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <vector>

MessageIdentifier kLevelWasLoaded;
MessageIdentifier kPlayerPause;
MessageIdentifier kPlayerQuit;

namespace
{
const char* const kSourceFile = "Runtime/Misc/Player";
const int kGameObjectClassID = 1;

LevelLoading gLoadLevel;

// Empty when there are no build settings, which makes every request fail as a missing level.
std::string LevelPathName(int index)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelPathName(index) : std::string();
}

std::string LateBoundLevelFile(const std::string& name)
{
    return Format("BuildPlayer-%s", name.c_str());
}

void SetKeepMark(Object& object, bool keep)
{
    // Only this object's own mark: a game object's SetHideFlags would pass it on to its components,
    // which carry marks of their own.
    const int flags = object.GetHideFlags();
    object.Object::SetHideFlags(keep ? flags | Object::kHideFlagKeepAcrossLevelLoad
                                     : flags & ~Object::kHideFlagKeepAcrossLevelLoad);
}

bool HasKeepMark(const Object& object)
{
    return (object.GetHideFlags() & Object::kHideFlagKeepAcrossLevelLoad) != 0;
}

void ReportMissingLevel(const std::string& message, int line)
{
    DebugStringToFile(message + " couldn't be loaded because it is not added to the build settings.\n"
                                "To add a level to the build settings use the menu File->Build Settings...",
                      0, kSourceFile, line, kLogModeError);
}
} // namespace

void LevelLoading::SetDelayLoadLevel(int index, bool additive)
{
    const std::string path = LevelPathName(index);
    if (!path.empty() && IsFileCreated(path))
    {
        // Clearing the late-bound path keeps a single pending request, since LoadLevelIfWanted
        // uses the path only when the index is -1.
        m_PendingLevelPath.clear();
        m_PendingLevelIndex = index;
        m_Additive = additive;
        return;
    }
    ReportMissingLevel(Format("Level %d", index), 180);
}

void LevelLoading::SetDelayLoadLevel(const std::string& name, bool additive)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    const int index = settings != nullptr ? settings->GetLevelIndex(name) : -1;
    const std::string path = LevelPathName(index);
    if (!path.empty() && IsFileCreated(path))
    {
        m_PendingLevelPath.clear();
        m_PendingLevelIndex = index;
        m_Additive = additive;
        return;
    }
    // The late-bound file is tried only when the name has no build path at all; a listed scene
    // whose file is missing is reported with no fallback.
    if (path.empty() && SetDelayLoadLateBoundLevel(name, additive))
        return;
    ReportMissingLevel(Format("Level %s", name.c_str()), 244);
}

bool LevelLoading::SetDelayLoadLateBoundLevel(const std::string& name, bool additive)
{
    if (!GetHasDelayLoadLateBoundLevel(name))
        return false;
    m_PendingLevelPath = LateBoundLevelFile(name);
    m_PendingLevelIndex = -1;
    m_Additive = additive;
    return true;
}

bool LevelLoading::GetHasDelayLoadLateBoundLevel(const std::string& name)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return false;
    // The lookup runs under the persistent manager's lock; a missing manager means no late-bound
    // level.
    persistent->Lock();
    const bool known = persistent->GetSerializedFileInternal(LateBoundLevelFile(name)) != nullptr;
    persistent->Unlock();
    return known;
}

void LevelLoading::LoadLevelIfWanted()
{
    if (m_PendingLevelIndex == -1 && m_PendingLevelPath.empty())
        return;
    const int index = m_PendingLevelIndex;
    // An index request re-reads its path from the build settings, while a late-bound request has
    // index -1 and uses the stored file name.
    const std::string path = index == -1 ? m_PendingLevelPath : LevelPathName(index);
    const bool additive = m_Additive;
    // Requests made while loading wait for the next frame.
    m_PendingLevelIndex = -1;
    m_PendingLevelPath.clear();

    // An additive load skips the world teardown, the keep set and the loaded-index update.
    if (additive)
        GameReleaseLoadLevelAdditive(path);
    else
        LoadLevel(index, path);
}

void LevelLoading::LoadLevel(int index, const std::string& path)
{
    // Survivors are the IDs CollectPPtrs gathers from each kept object still alive. Kept objects
    // that were already destroyed are skipped but stay in the set.
    std::set<int32_t> survivors;
    for (const PPtr<Object>& kept : m_KeepOnLoad)
        if (Object* object = Object::IDToPointer(kept.GetInstanceID()))
            CollectPPtrs(*object, survivors);

    std::vector<int32_t> newlyMarked;
    std::vector<int32_t> toReactivate;
    for (const int32_t instanceID : survivors)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        // Referenced objects get the keep mark only for this load, so they carry it during
        // DestroyWorld. newlyMarked records which marks to take back afterwards, so those marks do
        // not outlast this load; objects marked beforehand keep theirs.
        if (!HasKeepMark(*object))
        {
            SetKeepMark(*object, true);
            newlyMarked.push_back(instanceID);
        }
        if (object->IsDerivedFrom(kGameObjectClassID))
        {
            auto* gameObject = static_cast<Tavik::GameObject*>(object);
            // Active survivors are deactivated with the level-load reason for the teardown and
            // load. Afterwards each is reactivated only if it is still inactive, so Activate is
            // never called on an active object.
            if (gameObject->IsActive())
            {
                toReactivate.push_back(instanceID);
                gameObject->Deactivate(Tavik::kDeactivateForLevelLoad);
            }
        }
    }

    DestroyWorld();

    for (const int32_t instanceID : newlyMarked)
        if (Object* object = Object::IDToPointer(instanceID))
            SetKeepMark(*object, false);

    // Set before loading, so code run during the load already reads the new index; a late-bound
    // load records -1.
    m_LoadedLevelIndex = index;
    GameReleaseLoadLevel(path, nullptr, true);

    for (const int32_t instanceID : toReactivate)
    {
        auto* gameObject = static_cast<Tavik::GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject != nullptr && !gameObject->IsActive())
            gameObject->Activate();
    }

    // Sent after reactivation so the kept game objects, which are active again, receive it too,
    // with the index as its argument.
    SendMessageToEveryone(kLevelWasLoaded, MessageData::With(index));

    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingLevel();
}

void LevelLoading::DontDestroyOnLoad(Object& object)
{
    m_KeepOnLoad.insert(PPtr<Object>(&object));
}

void LevelLoading::ResetForFirstLevel()
{
    m_PendingLevelIndex = -1;
    m_PendingLevelPath.clear();
    m_Additive = false;
    m_KeepOnLoad.clear();
    // Level 0 counts as loaded from here on, whereas a freshly constructed instance starts at -1.
    m_LoadedLevelIndex = 0;
}

LevelLoading& GetLevelLoading()
{
    return gLoadLevel;
}

void PlayerLoadLevel(int index, bool additive)
{
    gLoadLevel.SetDelayLoadLevel(index, additive);
}

void PlayerLoadLevel(const std::string& name, bool additive)
{
    gLoadLevel.SetDelayLoadLevel(name, additive);
}

bool GetHasDelayLoadLateBoundLevel(const std::string& name)
{
    return LevelLoading::GetHasDelayLoadLateBoundLevel(name);
}

void DontDestroyOnLoad(Object& object)
{
    gLoadLevel.DontDestroyOnLoad(object);
}

int PlayerGetLoadedLevel()
{
    return gLoadLevel.GetLoadedLevelIndex();
}

std::string PlayerGetLoadedLevelName()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelName(gLoadLevel.GetLoadedLevelIndex()) : std::string();
}

bool IsLoadingLevel()
{
    return gLoadLevel.GetPendingLevelIndex() != -1;
}

int PlayerGetLevelCount()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

namespace
{
// The player loop's level-load slot.
struct LevelLoadingServices final : LevelLoadServices
{
    // Resetting the request also empties the keep set and sets the loaded index to 0.
    void ResetLevelLoadRequest() override { gLoadLevel.ResetForFirstLevel(); }
    void LoadLevelIfWanted() override { gLoadLevel.LoadLevelIfWanted(); }
};
LevelLoadingServices gLevelLoadingServices;

void InitializeLevelLoadingModule()
{
    // The first two messages carry an int and a bool argument to scripts; OnApplicationQuit takes
    // none.
    DeclareMessage(kLevelWasLoaded, "OnLevelWasLoaded", MessageIdentifier::kSendToScripts,
                   MessageParameterTypeName<int>());
    DeclareMessage(kPlayerPause, "OnApplicationPause", MessageIdentifier::kSendToScripts,
                   MessageParameterTypeName<bool>());
    DeclareMessage(kPlayerQuit, "OnApplicationQuit", MessageIdentifier::kSendToScripts);
}

// The player module: its place in the initialisation order is the player's.
const ModuleInitializerRegistration gLevelLoadingModule("Player", &InitializeLevelLoadingModule);
} // namespace

LevelLoadServices& GetLevelLoadingServices()
{
    return gLevelLoadingServices;
}
