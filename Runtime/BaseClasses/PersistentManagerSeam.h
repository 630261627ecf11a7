#pragma once

#include <cstdint>

class Object;

// What the object model asks of the persistent manager. The persistent manager installs its
// functions when the process starts (with no manager object they load nothing and know no file);
// a test may swap in its own and put the saved table back.
struct PersistentManagerFunctions
{
    Object* (*readObject)(int32_t instanceID);
    bool (*isObjectAvailable)(int32_t instanceID);
    // Mode 1 marks the object destroyed in its file, mode 0 only detaches it.
    void (*makeObjectUnpersistent)(int32_t instanceID, int mode);
    void (*fileIDToMemoryID)(int32_t localFileIndex, int32_t fileID, int32_t* instanceID);
    bool (*memoryIDToFileID)(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID);
};

void SetPersistentManagerFunctions(const PersistentManagerFunctions& functions);
const PersistentManagerFunctions& GetPersistentManagerFunctions();
