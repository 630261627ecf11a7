#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The runtime's object header in front of every managed object's fields: the run-time type and
// the lock word.
constexpr size_t kManagedObjectHeaderSize = 2 * sizeof(void*);

// The first fields of a managed engine object (TavikEngine.Object): the bound native object's
// instance ID (0 = not bound) and its address (null when none is cached).
struct ManagedObjectFields
{
    int32_t instanceID;
    Object* nativeObject;
};

inline ManagedObjectFields& GetManagedObjectFields(MonoObject* object)
{
    return *reinterpret_cast<ManagedObjectFields*>(reinterpret_cast<char*>(object) + kManagedObjectHeaderSize);
}

// The field area of a managed object: a boxed value, or the first field of a handle class.
inline void* GetManagedFieldArea(MonoObject* object)
{
    return reinterpret_cast<char*>(object) + kManagedObjectHeaderSize;
}

// The native record that a handle class holds in its first field (null when it has none), and
// storing a new one there. The field is a plain pointer, not a managed reference.
template <class T>
T* GetHandleRecord(MonoObject* object)
{
    T* record = nullptr;
    std::memcpy(&record, GetManagedFieldArea(object), sizeof(record));
    return record;
}

template <class T>
void SetHandleRecord(MonoObject* object, T* record)
{
    std::memcpy(GetManagedFieldArea(object), &record, sizeof(record));
}
