#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
// Character controllers are not built yet: there is none to move.
void UpdateCharacterControllersNotBuilt()
{
}

// The player loop's physics slot: the loaded physics manager, or nothing before the managers load.
struct PhysicsManagerServices final : PhysicsServices
{
    bool IsLoaded() override { return GetDynamicsSDK() != nullptr && GetDynamicsScene() != nullptr; }
    void ResetInterpolatedTransformPosition() override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->ResetInterpolatedTransformPosition();
    }
    void FixedUpdate() override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->FixedUpdate();
    }
    void DynamicUpdate() override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->DynamicUpdate();
    }
    void UpdateCharacterControllers() override { UpdateCharacterControllersNotBuilt(); }
    void AwakeFromLevelLoad() override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void RecreateScene() override
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RecreateScene();
    }
};
PhysicsManagerServices gPhysicsManagerServices;
} // namespace

PhysicsServices& GetPhysicsManagerServices()
{
    return gPhysicsManagerServices;
}
