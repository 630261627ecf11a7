/*
 * Defines the class hooks of the master-server manager. A module initialiser registers them at
 * start-up by handing the class ID and RegisterClass to RegisterInitializeClassCallback.
 */
#include "Runtime/BaseClasses/MasterServerInterface.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

MasterServerInterface::MasterServerInterface(ObjectCreationMode mode) : GlobalGameManager(mode)
{
}

MasterServerInterface::~MasterServerInterface() = default;

int MasterServerInterface::GetClassID() const
{
    return GetClassIDStatic();
}

void MasterServerInterface::RegisterClass()
{
    RegisterClassWithBase<MasterServerInterface>("MasterServerInterface", false);
}

Object* MasterServerInterface::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MasterServerInterface>(mode);
}

MasterServerInterface* GetMasterServerInterface()
{
    // A plain static_cast of whatever object occupies the slot, and null when the slot is empty.
    return static_cast<MasterServerInterface*>(GetManagerFromContext(ManagerContext::kMasterServerInterface));
}

void ForceInclude_MasterServerInterface()
{
}

namespace
{
void InitializeMasterServerInterfaceModule()
{
    RegisterInitializeClassCallback(MasterServerInterface::GetClassIDStatic(), &MasterServerInterface::RegisterClass,
                                    nullptr, nullptr);
}

// Constructed during static initialisation, which is how InitializeMasterServerInterfaceModule is
// handed over without any explicit call.
const ModuleInitializerRegistration gMasterServerInterfaceModule("MasterServerInterface",
                                                                 &InitializeMasterServerInterfaceModule);
} // namespace
