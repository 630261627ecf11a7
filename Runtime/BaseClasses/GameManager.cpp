/*
 * Defines the three manager base classes and registers each with the class registry when the
 * module initialiser runs. Each one reports its own static class ID, registers under its type name
 * and has a PRODUCE that returns nullptr, so none of them is created directly. The explicit
 * instantiations at the top build the TransferRedirects glue for the two derived managers, whose
 * Transfer forwards to GameManager's. Destroying any manager, of whichever class, first removes it
 * from the manager context.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

template class TransferRedirects<LevelGameManager, GameManager>;

template class TransferRedirects<GlobalGameManager, GameManager>;

GameManager::GameManager(ObjectCreationMode mode) : EditorExtension(mode)
{
}

GameManager::~GameManager()
{
    // This is in the base destructor, so every derived manager runs it too, and no context slot
    // keeps pointing at the object once its memory is gone.
    RemoveManagerFromContext(this);
}

int GameManager::GetClassID() const
{
    return GetClassIDStatic();
}

void GameManager::RegisterClass()
{
    RegisterClassWithBase<GameManager>("GameManager", true);
}

Object* GameManager::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

GlobalGameManager::GlobalGameManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

GlobalGameManager::~GlobalGameManager() = default;

// A manager is named by its registered class name, not by a stored name, so every instance of one
// class reports the same name.
const std::string& GlobalGameManager::GetName() const
{
    return GetClassName();
}

int GlobalGameManager::GetClassID() const
{
    return GetClassIDStatic();
}

void GlobalGameManager::RegisterClass()
{
    RegisterClassWithBase<GlobalGameManager>("GlobalGameManager", true);
}

Object* GlobalGameManager::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

LevelGameManager::LevelGameManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

LevelGameManager::~LevelGameManager() = default;

const std::string& LevelGameManager::GetName() const
{
    return GetClassName();
}

int LevelGameManager::GetClassID() const
{
    return GetClassIDStatic();
}

void LevelGameManager::RegisterClass()
{
    RegisterClassWithBase<LevelGameManager>("LevelGameManager", true);
}

Object* LevelGameManager::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

void ForceInclude_GameManager()
{
}

namespace
{
void InitializeGameManagerModule()
{
    // Each class is registered by its class ID, with only the RegisterClass callback given and the
    // other two arguments left null.
    RegisterInitializeClassCallback(LevelGameManager::GetClassIDStatic(), &LevelGameManager::RegisterClass, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(GlobalGameManager::GetClassIDStatic(), &GlobalGameManager::RegisterClass, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(GameManager::GetClassIDStatic(), &GameManager::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gGameManagerModule("GameManager", &InitializeGameManagerModule);
} // namespace
