// The internal calls of TavikEngine.AssetUtility: engine objects made by class name, objects read by
// their position in a data file, and the editor's asset writing, which the player refuses.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>
#include <set>

namespace
{
const char* const kBaseClassBindingsFile = "Runtime/Export/Generated/BaseClass";

void RefuseInThePlayer(const char* message, int line)
{
    DebugStringToFile(message, 0, kBaseClassBindingsFile, line, kLogModeError);
}
} // namespace

MonoObject* AssetUtility_CUSTOM_CreateEngineObject(MonoString* className)
{
    // The class name is mapped to a class ID, and an object of that class is produced. If nothing
    // is produced, the script gets null.
    Object* object = Object::Produce(Object::StringToClassID(MonoStringToCpp(className)), 0, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // The new object is reset before the script can see it.
    object->Reset();
    return ObjectToMonoObjectImpl(object);
}

void AssetUtility_CUSTOM_CreateAsset(Reference<Object>, MonoString*, MonoString*)
{
    // The three asset-writing calls only log an error, and their object and path arguments are
    // ignored.
    RefuseInThePlayer("SaveAsset is not supported in the player!", __LINE__);
}

void AssetUtility_CUSTOM_AddAssetToSameFile(Reference<Object>, Reference<Object>)
{
    RefuseInThePlayer("AddAssetToSameFile is not supported in the player!", __LINE__);
}

void AssetUtility_CUSTOM_SaveAsset(Reference<Object>)
{
    RefuseInThePlayer("SaveAsset is not supported in the player!", __LINE__);
}

MonoObject* AssetUtility_CUSTOM_LoadWithPathAndFileID(MonoString* path, int32_t index)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return nullptr;
    std::set<int32_t> instanceIDs;
    // Instance IDs go into a std::set, so they come out in ascending order and the index is a
    // position in that order. With IDs 5, 9 and 12, index 1 gives 9 and index 3 gives null.
    persistent->GetObjectIDsAtPath(MonoStringToCpp(path), &instanceIDs);
    // A negative index, taken as unsigned, lies past the end.
    if (static_cast<uint32_t>(index) >= instanceIDs.size())
        return nullptr;
    const int32_t instanceID = *std::next(instanceIDs.begin(), index);
    return ObjectToMonoObjectImpl(PPtr<Object>::FromInstanceID(instanceID));
}

int32_t AssetUtility_CUSTOM_GetObjectCountAtPath(MonoString* path)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Zero when there is no persistent manager.
    return persistent != nullptr ? persistent->CountObjectIDsAtPath(MonoStringToCpp(path)) : 0;
}
