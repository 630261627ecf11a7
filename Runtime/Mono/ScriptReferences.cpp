/*
 * Converts between the instance IDs kept for script object-reference fields and their managed
 * wrappers, and tests whether an engine object's managed class, or one of its bases, has a given
 * name. ScriptReferenceToMonoObject loads the wrapper through TransferPPtrToMonoObject and then
 * drops a wrapper of the wrong class with a log line. IsObjectOfManagedClass climbs the parent
 * chain and compares simple names.
 */
#include "Runtime/Mono/ScriptReferences.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

int GetScriptReferenceInstanceID(MonoObject* wrapper)
{
    return wrapper != nullptr ? GetManagedObjectFields(wrapper).instanceID : 0;
}

MonoObject* ScriptReferenceToMonoObject(int instanceID, MonoClass* klass, int classID, MonoClassField* field,
                                        MonoObject* holder)
{
    MonoObject* object = TransferPPtrToMonoObject(instanceID, klass, classID, field, holder);
    // With a null class there is nothing to check against, so the loaded wrapper is returned as it
    // is.
    if (object == nullptr || klass == nullptr || mono_object_isinst(object, klass) != nullptr)
        return object;
    LogString(Format("The object (instance ID %d) referenced by the script field %s is not a %s; the field is set to null.",
                     instanceID, field != nullptr ? mono_field_get_name(field) : "", mono_class_get_name(klass)));
    return nullptr;
}

bool IsObjectOfManagedClass(Object& object, const std::string& className)
{
    MonoClass* klass = nullptr;
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&object))
        klass = behaviour->GetScriptClass();
    else if (MonoClassCache* cache = GetMonoClassCachePtr();
             cache != nullptr && object.GetClassID() >= 0 && object.GetClassID() < cache->GetClassTableSize())
        klass = cache->ClassIDToMonoClass(object.GetClassID());
    // Only the simple name is compared, so classes of that name in different namespaces all match.
    // The walk ends at the root, whose parent is null.
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
        if (className == mono_class_get_name(klass))
            return true;
    return false;
}
