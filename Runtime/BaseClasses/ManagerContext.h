#pragma once

#include <source_location>

class Object;

// The fixed table through which the engine's managers are reached: one slot per manager class.
struct ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kRenderManager,
        kTimeManager,
        kAnimationManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kNotificationManager,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        kGlobalManagerCount,

        kScene = kGlobalManagerCount,
        kBehaviourManager,
        kFixedBehaviourManager,
        kLateBehaviourManager,
        kUpdateManager,
        kPipelineManager,
        kRenderSettings,
        kHaloManager,
        kLightmapSettings,
        kManagerCount,
    };

    // Sets every slot's class ID from its class name (-1 when the class is not registered).
    // Leaves the manager pointers alone.
    void InitializeClasses();

    Object* m_Managers[kManagerCount];
    int m_ManagerClassIDs[kManagerCount];
};

// The class name each slot is bound to.
const char* GetManagerContextSlotClassName(int slot);

// Reports that the operation needs the manager of the slot, which is not loaded; the caller then
// does nothing.
void ReportEmptyManagerSlot(int slot, const char* operation,
                            std::source_location where = std::source_location::current());

ManagerContext& GetManagerContext();

// The manager in the slot, null when the slot is empty or out of range.
Object* GetManagerFromContext(int slot);
Object* GetManagerPtrFromContext(int slot);

// Empties every slot that holds the manager; a destroyed manager calls it.
void RemoveManagerFromContext(const Object* manager);
