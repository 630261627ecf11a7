#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>
#include <type_traits>

// Reports a reference whose object is not of the class its pointer type names.
void ReportReferenceOfWrongClass(int32_t instanceID, int actualClassID, int expectedClassID);

// The object with this ID: the live one, else the one the persistent manager loads, else null.
// An object that is not of class T (or derived from it) also gives null, so a stored reference
// cannot hand out an object of the wrong class.
template <class T>
T* ResolveInstanceIDAs(int32_t instanceID, bool reportWrongClass)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = ReadObjectFromPersistentManager(instanceID);
    if (object == nullptr)
        return nullptr;
    if (!object->IsDerivedFrom(T::GetClassIDStatic()))
    {
        if (reportWrongClass)
            ReportReferenceOfWrongClass(instanceID, object->GetClassID(), T::GetClassIDStatic());
        return nullptr;
    }
    return static_cast<T*>(object);
}

// A reference by instance ID (0 = null) that loads its target on first dereference.
template <class T>
class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(int32_t instanceID)
    {
        PPtr reference;
        reference.m_InstanceID = instanceID;
        return reference;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    operator T*() const { return ResolveInstanceIDAs<T>(m_InstanceID, true); }
    T* operator->() const { return *this; }
    T& operator*() const { return *static_cast<T*>(*this); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

private:
    int32_t m_InstanceID = 0;
};

// The object with this ID when it is of class T or derived from it, else null. Loads like PPtr.
template <class TPointer>
TPointer dynamic_instanceID_cast(int32_t instanceID)
{
    using T = std::remove_pointer_t<TPointer>;
    return ResolveInstanceIDAs<T>(instanceID, false);
}
