#include "Runtime/BaseClasses/PersistentManagerSeam.h"

namespace
{
// Filled by the persistent manager's static initialisation; empty until then.
PersistentManagerFunctions gPersistentManagerFunctions{};
} // namespace

void SetPersistentManagerFunctions(const PersistentManagerFunctions& functions)
{
    gPersistentManagerFunctions = functions;
}

const PersistentManagerFunctions& GetPersistentManagerFunctions()
{
    return gPersistentManagerFunctions;
}
