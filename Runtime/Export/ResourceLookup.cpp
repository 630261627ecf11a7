/*
 * Decides which stored objects answer a script's typed lookup. IsOfType checks the class of the
 * object's managed wrapper against the wanted class, interfaces included; ComponentOfType asks a
 * game object for its component of the type. FirstMatchOfType prefers the object over its
 * component, while CollectMatchesOfType can append both for one game object.
 */
#include "Runtime/Export/ResourceLookup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

namespace
{
bool IsOfType(Object& object, const TypedLookup& lookup)
{
    // An object with no managed wrapper never matches by class.
    MonoObject* managed = ObjectToMonoObjectImpl(&object);
    if (managed == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(managed);
    return klass == lookup.wanted || mono_class_is_subclass_of(klass, lookup.wanted, true);
}

MonoObject* ComponentOfType(Object& object, const TypedLookup& lookup)
{
    auto* gameObject = dynamic_cast<Tavik::GameObject*>(&object);
    return gameObject != nullptr ? MonoGetComponentImplementation(*gameObject, lookup.type, false) : nullptr;
}
} // namespace

TypedLookup TypedLookupOf(MonoObject* type)
{
    if (type == nullptr)
        RaiseNullException(type);
    return {type, mono_reflection_type_get_class(type)};
}

MonoObject* FirstMatchOfType(Object& object, const TypedLookup& lookup)
{
    if (IsOfType(object, lookup))
        return ObjectToMonoObjectImpl(&object);
    return ComponentOfType(object, lookup);
}

void CollectMatchesOfType(Object& object, const TypedLookup& lookup, std::vector<Object*>& matches)
{
    if (IsOfType(object, lookup))
        matches.push_back(&object);
    if (MonoObject* component = ComponentOfType(object, lookup))
        matches.push_back(GetManagedObjectFields(component).nativeObject);
}

MonoArray* MatchesToMonoArray(const std::vector<Object*>& matches)
{
    return ContainerToMonoObjectArray(matches, 0);
}
