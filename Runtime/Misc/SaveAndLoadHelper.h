#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Object;

// One-time class and message set-up; always true.
bool InitializeEngineNoGraphics();
// One-time graphics-dependent set-up; always true.
bool InitializeEngineGraphics(bool batchMode);
// Preloads the player settings, input manager, build settings, render manager and quality
// settings from the file; returns an error text, empty on success.
std::string PlayerLoadSettingsAndInput(const std::string& path);
// Loads all global managers into the manager context; returns an error text, empty on success.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Rebuilds every context slot from the live objects; returns an error text, empty on success.
std::string ResetManagerContextFromLoaded();
Object* CreateManager(int classID);
// Fills the context for the scene and reads every object of the file; 0 on success.
int LoadSceneCompletely(const std::string& path);
// The complete load of a level: its objects leave the file and live on in memory. loadedIDs, when
// given, receives the instance IDs of all the level's objects.
void GameReleaseLoadLevel(const std::string& path, std::set<int32_t>* loadedIDs, bool notFirstLevel);
// Adds a level's objects, without its managers, to the current world.
void GameReleaseLoadLevelAdditive(const std::string& path);
// Destroys the current scene: its objects and the per-level managers.
void DestroyWorld();
void CollectOnDemandSceneObjects(std::vector<int32_t>* out);
void CollectCoreSceneObjects(std::vector<int32_t>* out);
void CleanupAfterLoad();
