#include "Runtime/BaseClasses/PersistentManagerSeam.h"

namespace
{
const PersistentManagerFunctions kNotBuilt = {
    &ReadObjectPersistentManagerNotBuilt,          &IsObjectAvailablePersistentManagerNotBuilt,
    &MakeObjectUnpersistentPersistentManagerNotBuilt, &FileIDToMemoryIDPersistentManagerNotBuilt,
    &MemoryIDToFileIDPersistentManagerNotBuilt,
};

PersistentManagerFunctions gPersistentManagerFunctions = kNotBuilt;
} // namespace

Object* ReadObjectPersistentManagerNotBuilt(int32_t)
{
    return nullptr;
}

bool IsObjectAvailablePersistentManagerNotBuilt(int32_t)
{
    return false;
}

void MakeObjectUnpersistentPersistentManagerNotBuilt(int32_t, int)
{
}

void FileIDToMemoryIDPersistentManagerNotBuilt(int32_t, int32_t, int32_t* instanceID)
{
    *instanceID = 0;
}

bool MemoryIDToFileIDPersistentManagerNotBuilt(int32_t, int32_t* localFileIndex, int32_t* fileID)
{
    *localFileIndex = 0;
    *fileID = 0;
    return false;
}

void SetPersistentManagerFunctions(const PersistentManagerFunctions& functions)
{
    gPersistentManagerFunctions = functions;
}

void ResetPersistentManagerFunctions()
{
    gPersistentManagerFunctions = kNotBuilt;
}

const PersistentManagerFunctions& GetPersistentManagerFunctions()
{
    return gPersistentManagerFunctions;
}
