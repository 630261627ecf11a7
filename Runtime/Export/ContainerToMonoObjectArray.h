#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"

#include <type_traits>

// A new managed array of the managed class mapped to classID (0: TavikEngine.Object) holding each
// item's wrapper in container order; an item that is null, cannot be loaded or has no managed class
// becomes a null element. Items are native object pointers or references by instance ID.
template <class Container>
MonoArray* ContainerToMonoObjectArray(const Container& items, int classID)
{
    MonoClassCache* cache = GetMonoClassCachePtr();
    MonoClass* elementClass = cache != nullptr && classID >= 0 && classID < cache->GetClassTableSize()
                                  ? cache->ClassIDToMonoClass(classID)
                                  : nullptr;
    if (elementClass == nullptr)
        elementClass = mono_get_object_class();
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, items.size());
    uintptr_t index = 0;
    for (const auto& item : items)
    {
        Object* object = nullptr;
        if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>)
            object = item;
        else
            object = static_cast<Object*>(item);
        mono_array_setref(array, index, ObjectToMonoObjectImpl2(object, classID));
        ++index;
    }
    return array;
}
