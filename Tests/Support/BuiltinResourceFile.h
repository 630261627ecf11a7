#pragma once

#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <set>
#include <string>

// Opens the sample bundle's built-in resource file as the player does: a new path-name persistent
// manager maps the resource path to it, and the built-in resource table is registered once. Close
// with CloseSampleBuiltinResources, or destroy what was read and then the manager.
inline PersistentManager& OpenSampleBuiltinResources()
{
    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);
    persistent.SetPathRemap("library/tavik default resources",
                            std::string(TAVIK_BINARY_DIR) + "/bundle/Data/tavik default resources");
    static const bool registered = [] {
        GetBuiltinResourceManager().InitializeResources();
        return true;
    }();
    (void)registered;
    return persistent;
}

// The instance ID of the built-in resource at that file ID.
inline int32_t BuiltinResourceID(int32_t fileID)
{
    return GetPersistentManager().GetInstanceIDFromPathAndFileID(kResourcePath, fileID);
}

// Destroys every object still read from the built-in resource file, then the persistent manager: a
// later manager hands out the same instance IDs again, which live objects of this one would answer.
inline void CloseSampleBuiltinResources()
{
    std::set<int32_t> loaded;
    GetPersistentManager().GetLoadedObjectIDsAtPath(kResourcePath, &loaded);
    for (const int32_t instanceID : loaded)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObject(object);
    DestroyPathNamePersistentManager();
}
