/*
 * Owns the single process-wide manager context and the slot-to-class-name table, and gives checked
 * access to the slots. Every access by slot number goes through IsValidSlot, which logs an error
 * and makes the caller fall back to an empty name or null.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Entry i names the class of enum slot i, so a slot added to the enum needs its name at the same
// position.
const char* const kSlotClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",     "InputManager",    "TagManager",          "AudioManager",
    "ScriptMapper",       "MonoManager",     "RenderManager",       "TimeManager",
    "AnimationManager",   "DelayedCallManager", "PhysicsManager",   "BuildSettings",
    "NotificationManager", "QualitySettings", "ResourceManager",    "NetworkManager",
    "MasterServerInterface", "Scene",        "BehaviourManager",    "FixedBehaviourManager",
    "LateBehaviourManager", "UpdateManager", "PipelineManager",     "RenderSettings",
    "HaloManager",        "LightmapSettings",
};

// All pointers null and class IDs 0 until start-up initialises them.
ManagerContext gContext;

bool IsValidSlot(int slot)
{
    if (slot >= 0 && slot < ManagerContext::kManagerCount)
        return true;
    ErrorString("Manager context slot " + std::to_string(slot) + " is out of range");
    return false;
}
} // namespace

const char* GetManagerContextSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

void ManagerContext::InitializeClasses()
{
    for (int& classID : m_ManagerClassIDs)
        classID = -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = Object::StringToClassID(kSlotClassNames[slot]);
}

// The source location defaults at the caller, so the logged error points at the code that wanted
// the manager.
void ReportEmptyManagerSlot(int slot, const char* operation, std::source_location where)
{
    ErrorString(std::string(operation) + ": no " + GetManagerContextSlotClassName(slot) + " is loaded; ignored", where);
}

ManagerContext& GetManagerContext()
{
    return gContext;
}

Object* GetManagerFromContext(int slot)
{
    return IsValidSlot(slot) ? gContext.m_Managers[slot] : nullptr;
}

Object* GetManagerPtrFromContext(int slot)
{
    return GetManagerFromContext(slot);
}

// Checks every slot rather than stopping at the first match, so a manager placed in several slots
// leaves none behind.
void RemoveManagerFromContext(const Object* manager)
{
    for (Object*& slot : gContext.m_Managers)
        if (slot == manager)
            slot = nullptr;
}
