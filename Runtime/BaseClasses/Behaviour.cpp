/*
 * Keeps each Behaviour in or out of the BehaviourManager as its enabled and active state changes,
 * registers the behaviour and manager classes, and gives the player loop a slot that runs the
 * managers. UpdateEnabledState alone decides membership. m_AddedToManager mirrors whether the
 * behaviour was added, so add and remove calls happen only on a change. CommonUpdate applies
 * delayed membership changes, then calls the given member function on each member that is still
 * added. The module initializer registers each class's registration callback, and
 * GetBehaviourManagerServices returns the single slot instance.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/EngineServices.h"

// An explicit instantiation, so TransferRedirects' members for Behaviour over Tavik::Component are
// emitted in this file.
template class TransferRedirects<Behaviour, Tavik::Component>;

Behaviour::Behaviour(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Behaviour::~Behaviour() = default;

void Behaviour::AwakeFromLoad(AwakeFromLoadMode)
{
    // After a load, membership follows the current active state combined with the loaded enabled
    // flag.
    UpdateEnabledState(IsActive());
}

int Behaviour::GetClassID() const
{
    return GetClassIDStatic();
}

void Behaviour::Activate()
{
    // Activation passes true, but UpdateEnabledState still adds the behaviour only when it is
    // enabled.
    UpdateEnabledState(true);
}

void Behaviour::Deactivate(Tavik::DeactivateOperation)
{
    UpdateEnabledState(false);
}

void Behaviour::Update()
{
}

void Behaviour::FixedUpdate()
{
}

void Behaviour::LateUpdate()
{
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // The new value must be stored first, because UpdateEnabledState reads GetEnabled.
    m_Enabled = enabled;
    // The ID is captured before scripts run. After OnEnable or OnDisable the object may be
    // deleted, so its members cannot be read to find out.
    const int32_t self = GetInstanceID();
    UpdateEnabledState(IsActive());
    // OnEnable or OnDisable may have destroyed this component.
    if (IsInstanceAlive(self))
        SetDirty();
}

bool Behaviour::ShouldDisplayEnabled()
{
    return true;
}

void Behaviour::AddToManager()
{
    if (BehaviourManager* manager = GetBehaviourManagerPtr())
    {
        // The manager receives a PPtr built from this object rather than the raw pointer.
        PPtr<Behaviour> self(this);
        manager->AddBehaviour(self);
    }
}

void Behaviour::RemoveFromManager()
{
    if (BehaviourManager* manager = GetBehaviourManagerPtr())
    {
        PPtr<Behaviour> self(this);
        manager->RemoveBehaviour(self);
    }
}

// Example: an enabled behaviour turning active gives enabled true while not yet added, so it is
// added. Turning inactive while added removes it. A repeated activation finds both values equal
// and returns early, so it is never added twice.
void Behaviour::UpdateEnabledState(bool active)
{
    const bool enabled = active && GetEnabled();
    if (enabled == IsAddedToManager())
        return;
    // The flag is set before the manager call, and stays set even when no BehaviourManager exists.
    m_AddedToManager = enabled;
    if (enabled)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::RegisterClass()
{
    RegisterClassWithBase<Behaviour>("Behaviour", true);
}

// Behaviour is registered as abstract and makes no object, so Object::Produce returns null for it.
Object* Behaviour::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

BaseBehaviourManager::BaseBehaviourManager(ObjectCreationMode mode) : LevelGameManager(mode)
{
}

BaseBehaviourManager::~BaseBehaviourManager() = default;

int BaseBehaviourManager::GetClassID() const
{
    return GetClassIDStatic();
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    // Pending membership changes are applied before the walk starts.
    m_Behaviours.apply_delayed();
    m_Updating = true;
    for (const PPtr<Behaviour>& member : m_Behaviours.members())
    {
        Behaviour* behaviour = member;
        // Members that are null or no longer added are skipped.
        if (behaviour != nullptr && behaviour->IsAddedToManager())
            (behaviour->*call)();
    }
    m_Updating = false;
}

void BaseBehaviourManager::RegisterClass()
{
    RegisterClassWithBase<BaseBehaviourManager>("BaseBehaviourManager", true);
}

Object* BaseBehaviourManager::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

void BehaviourManager::RegisterClass()
{
    RegisterClassWithBase<BehaviourManager>("BehaviourManager", false);
}

Object* BehaviourManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<BehaviourManager>(mode);
}

void FixedBehaviourManager::RegisterClass()
{
    RegisterClassWithBase<FixedBehaviourManager>("FixedBehaviourManager", false);
}

Object* FixedBehaviourManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<FixedBehaviourManager>(mode);
}

void LateBehaviourManager::RegisterClass()
{
    RegisterClassWithBase<LateBehaviourManager>("LateBehaviourManager", false);
}

Object* LateBehaviourManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<LateBehaviourManager>(mode);
}

void UpdateManager::RegisterClass()
{
    RegisterClassWithBase<UpdateManager>("UpdateManager", false);
}

Object* UpdateManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<UpdateManager>(mode);
}

BehaviourManager* GetBehaviourManagerPtr()
{
    // The static_cast assumes the context's slot holds this manager type. The result is null when
    // no manager is set.
    return static_cast<BehaviourManager*>(GetManagerPtrFromContext(ManagerContext::kBehaviourManager));
}

FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return static_cast<FixedBehaviourManager*>(GetManagerPtrFromContext(ManagerContext::kFixedBehaviourManager));
}

LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    return static_cast<LateBehaviourManager*>(GetManagerPtrFromContext(ManagerContext::kLateBehaviourManager));
}

UpdateManager* GetUpdateManagerPtr()
{
    return static_cast<UpdateManager*>(GetManagerPtrFromContext(ManagerContext::kUpdateManager));
}

void ForceInclude_Behaviour()
{
}

void ForceInclude_BaseBehaviourManager()
{
}

void ForceInclude_BehaviourManager()
{
}

void ForceInclude_FixedBehaviourManager()
{
}

void ForceInclude_LateBehaviourManager()
{
}

void ForceInclude_UpdateManager()
{
}

namespace
{
// The player loop's behaviour slot: the level's managers, or nothing before a level loads.
struct BehaviourManagerSlot final : BehaviourServices
{
    template <class Manager>
    static void Run(Manager* manager)
    {
        // A null manager is skipped, so the player loop may call these before a level provides
        // managers.
        if (manager != nullptr)
            manager->Update();
    }
    void FixedUpdateBehaviours() override { Run(GetFixedBehaviourManagerPtr()); }
    void UpdateBehaviours() override { Run(GetBehaviourManagerPtr()); }
    void LateUpdateBehaviours() override { Run(GetLateBehaviourManagerPtr()); }
    void UpdateUpdateManager() override { Run(GetUpdateManagerPtr()); }
};
// GetBehaviourManagerServices hands out this one instance by reference.
BehaviourManagerSlot gBehaviourManagerSlot;

void InitializeBehaviourModule()
{
    // The RegisterClass functions are passed as callbacks for later, not called here. The two null
    // arguments are left empty for every class.
    RegisterInitializeClassCallback(Behaviour::GetClassIDStatic(), &Behaviour::RegisterClass, nullptr, nullptr);
    RegisterInitializeClassCallback(BaseBehaviourManager::GetClassIDStatic(), &BaseBehaviourManager::RegisterClass,
                                    nullptr, nullptr);
    RegisterInitializeClassCallback(BehaviourManager::GetClassIDStatic(), &BehaviourManager::RegisterClass, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(FixedBehaviourManager::GetClassIDStatic(), &FixedBehaviourManager::RegisterClass,
                                    nullptr, nullptr);
    RegisterInitializeClassCallback(UpdateManager::GetClassIDStatic(), &UpdateManager::RegisterClass, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(LateBehaviourManager::GetClassIDStatic(), &LateBehaviourManager::RegisterClass,
                                    nullptr, nullptr);
}

// This static registration hooks InitializeBehaviourModule, under the name "Behaviour", into
// module initialization.
const ModuleInitializerRegistration gBehaviourModule("Behaviour", &InitializeBehaviourModule);
} // namespace

BehaviourServices& GetBehaviourManagerServices()
{
    return gBehaviourManagerSlot;
}
