/*
 * Adapts the physics manager to the PhysicsServices interface and hands out one file-local
 * instance by reference. Each forwarding method looks the manager up on every call and does
 * nothing when there is none, so calls made before loading have no effect. IsLoaded checks the
 * dynamics SDK and scene rather than the manager.
 */
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
// The player loop's physics slot: the loaded physics manager, or nothing before the managers load.
struct PhysicsManagerServices final : PhysicsServices
{
    // Reports loaded only when both the SDK and its scene exist; if either is null it reports
    // false.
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
    // Goes straight to the static controller update, with no manager lookup, so it runs even when
    // no manager exists.
    void UpdateCharacterControllers() override { CharacterController::UpdateControllers(); }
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
// The single instance that GetPhysicsManagerServices returns; it lives for the whole program.
PhysicsManagerServices gPhysicsManagerServices;
} // namespace

PhysicsServices& GetPhysicsManagerServices()
{
    return gPhysicsManagerServices;
}
