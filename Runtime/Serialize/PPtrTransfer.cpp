/*
 * Converts between stored references and instance IDs through the manager's wrapper functions; a
 * failed lookup becomes zeros.
 */
#include "Runtime/Serialize/PPtrTransfer.h"

int32_t StoredReferenceToInstanceID(int32_t localFileIndex, int32_t fileID)
{
    int32_t instanceID = 0;
    FileIDToMemoryIDWrapper(localFileIndex, fileID, &instanceID);
    return instanceID;
}

void InstanceIDToStoredReference(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID)
{
    if (!MemoryIDToFileIDWrapper(instanceID, localFileIndex, fileID))
    {
        *localFileIndex = 0;
        *fileID = 0;
    }
}
