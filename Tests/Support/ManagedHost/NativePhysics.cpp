// TavikTests.NativePhysics: the physics manager of the test host and the fixed steps that move its
// bodies and send its collision messages.
#include "Tests/Support/ManagedHost/NativePhysics.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/PhysicsRecords.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{
// The fixed part of the player loop: fixed behaviours (constant forces among them), then one step.
void NativePhysics_Step(int32_t count)
{
    // Each pass is one fixed step of the player loop. A count of zero or less runs nothing, so a
    // test decides how many steps pass between its checks.
    for (int32_t i = 0; i < count; ++i)
    {
        // The fixed behaviour manager may be absent in the test host, and then only the physics
        // step runs. Behaviours update before the step, so forces they add this pass act in the
        // same step.
        if (FixedBehaviourManager* behaviours = GetFixedBehaviourManagerPtr())
            behaviours->Update();
        GetPhysicsManager().FixedUpdate();
    }
}

// False while the common managed classes are not cached yet. Otherwise true only when the managed
// collision type's layout agrees with the native record.
MonoBoolean NativePhysics_CollisionLayoutMatches()
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    return common != nullptr && ManagedCollisionMatchesLayout(common->collision);
}
} // namespace

void InitializePhysicsClasses()
{
    Rigidbody::InitializeClass();
    Collider::InitializeClass();
    RaycastCollider::InitializeClass();
    BoxCollider::InitializeClass();
    SphereCollider::InitializeClass();
    CapsuleCollider::InitializeClass();
    MeshCollider::InitializeClass();
    CharacterController::InitializeClass();
}

void InstallPhysics()
{
    // The manager wakes from load before it is stored in its slot, so later lookups through the
    // context find a manager that has already woken.
    auto* manager =
        static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = manager;
}

void RegisterNativePhysics()
{
    // The names must match the extern methods of the managed TavikTests.NativePhysics class, or
    // the managed calls find no native function.
    mono_add_internal_call("TavikTests.NativePhysics::Step", reinterpret_cast<const void*>(&NativePhysics_Step));
    mono_add_internal_call("TavikTests.NativePhysics::CollisionLayoutMatches",
                           reinterpret_cast<const void*>(&NativePhysics_CollisionLayoutMatches));
}
