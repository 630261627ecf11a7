/*
 * Finds or creates the managed wrapper of a native object, and at static initialisation installs
 * the handle and pointer functions objects use on their wrappers. A new wrapper is allocated from
 * the vtable registered for the object's class ID and bound through SetWrappedPtr, which caches it
 * in the object so later calls return the same wrapper.
 */
#include "Runtime/Mono/MonoWrapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptWrapperSeam.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
constexpr int kMonoBehaviourClassID = 114;

uint32_t CreatePinnedHandle(MonoObject* wrapper)
{
    // true asks for a pinned handle, so the wrapper keeps its address while the handle lives.
    return mono_gchandle_new(wrapper, true);
}

void FreeHandle(uint32_t handle)
{
    mono_gchandle_free(handle);
}

void ClearNativePointer(MonoObject* wrapper)
{
    GetManagedObjectFields(wrapper).nativeObject = nullptr;
}

// Objects reach their wrappers through these from before main: a wrapper exists only while the
// runtime runs, so they are never called without one.
const bool gScriptWrapperFunctionsInstalled = [] {
    SetScriptWrapperFunctions({&CreatePinnedHandle, &FreeHandle, &ClearNativePointer});
    return true;
}();
} // namespace

MonoObject* ObjectToMonoObjectImpl(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (MonoObject* cached = object->GetCachedMonoObject())
        return cached;
    const int classID = object->GetClassID();
    // gClassIDToVTable is null until the table is built, so no wrapper can be made before then.
    if (classID == kMonoBehaviourClassID || gClassIDToVTable == nullptr)
        return nullptr;
    MonoVTable* vtable = gClassIDToVTable[classID];
    if (vtable == nullptr)
        return nullptr;
    // mono_object_new_specific runs no constructor.
    return SetWrappedPtr(mono_object_new_specific(vtable), object);
}

MonoObject* ObjectToMonoObjectImpl2(Object* object, int)
{
    return ObjectToMonoObjectImpl(object);
}

MonoObject* TransferPPtrToMonoObject(int instanceID, MonoClass*, int, MonoClassField*, MonoObject*)
{
    if (instanceID == 0)
        return nullptr;
    return ObjectToMonoObjectImpl(PPtr<Object>::FromInstanceID(instanceID));
}
