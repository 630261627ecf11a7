#pragma once

#include <cstdint>

class Object;

// What the object model asks of the persistent manager. The persistent manager installs its
// functions at start-up; until then the defaults below stand in: nothing is loadable from a file.
struct PersistentManagerFunctions
{
    Object* (*readObject)(int32_t instanceID);
    bool (*isObjectAvailable)(int32_t instanceID);
    // Mode 1 marks the object destroyed in its file, mode 0 only detaches it.
    void (*makeObjectUnpersistent)(int32_t instanceID, int mode);
    void (*fileIDToMemoryID)(int32_t localFileIndex, int32_t fileID, int32_t* instanceID);
    bool (*memoryIDToFileID)(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID);
};

// Defaults used while no persistent manager is installed: they load nothing, know no file and
// convert every stored reference to null.
Object* ReadObjectPersistentManagerNotBuilt(int32_t instanceID);
bool IsObjectAvailablePersistentManagerNotBuilt(int32_t instanceID);
void MakeObjectUnpersistentPersistentManagerNotBuilt(int32_t instanceID, int mode);
void FileIDToMemoryIDPersistentManagerNotBuilt(int32_t localFileIndex, int32_t fileID, int32_t* instanceID);
bool MemoryIDToFileIDPersistentManagerNotBuilt(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID);

void SetPersistentManagerFunctions(const PersistentManagerFunctions& functions);
// Puts the not-built defaults back.
void ResetPersistentManagerFunctions();
const PersistentManagerFunctions& GetPersistentManagerFunctions();
