#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <set>
#include <string>

class Object;

// Level loads that scripts request: recorded now, performed at the start of the next frame. Also
// keeps the objects marked to survive level loads and the index of the level loaded last.
class LevelLoading
{
public:
    LevelLoading() = default;

    // Requests the level of the build index; a missing level file is reported and not requested.
    void SetDelayLoadLevel(int index, bool additive);
    // Requests the level of that scene name, or else the late-bound level of that name.
    void SetDelayLoadLevel(const std::string& name, bool additive);
    // Requests the file "BuildPlayer-" + name when the persistent manager knows it.
    bool SetDelayLoadLateBoundLevel(const std::string& name, bool additive);
    static bool GetHasDelayLoadLateBoundLevel(const std::string& name);

    // Performs the pending request, if any.
    void LoadLevelIfWanted();
    // Replaces the world by the level, keeping the survivors and what they reference.
    void LoadLevel(int index, const std::string& path);

    void DontDestroyOnLoad(Object& object);
    // The state before the first level: nothing requested or kept, level 0 loaded.
    void ResetForFirstLevel();

    int GetLoadedLevelIndex() const { return m_LoadedLevelIndex; }
    int GetPendingLevelIndex() const { return m_PendingLevelIndex; }
    const std::string& GetPendingLevelPath() const { return m_PendingLevelPath; }
    bool GetPendingAdditive() const { return m_Additive; }
    const std::set<PPtr<Object>>& GetKeepOnLoad() const { return m_KeepOnLoad; }

private:
    int m_PendingLevelIndex = -1;
    std::string m_PendingLevelPath;
    bool m_Additive = false;
    int m_LoadedLevelIndex = -1;
    std::set<PPtr<Object>> m_KeepOnLoad;
};

// The process's instance.
LevelLoading& GetLevelLoading();

void PlayerLoadLevel(int index, bool additive);
void PlayerLoadLevel(const std::string& name, bool additive);
bool GetHasDelayLoadLateBoundLevel(const std::string& name);
void DontDestroyOnLoad(Object& object);
int PlayerGetLoadedLevel();
// The scene name of the loaded level, empty when its index is not in the build settings.
std::string PlayerGetLoadedLevelName();
// Whether a level is requested by index (a late-bound request alone does not count).
bool IsLoadingLevel();
int PlayerGetLevelCount();

// "OnLevelWasLoaded" with the level index, sent to every active game object after a load.
extern MessageIdentifier kLevelWasLoaded;
// Declared for scripts; nothing in this player sends them.
extern MessageIdentifier kPlayerPause;
extern MessageIdentifier kPlayerQuit;

struct LevelLoadServices;
// Level loading's service slot: requests made by scripts, performed at frame start.
LevelLoadServices& GetLevelLoadingServices();
