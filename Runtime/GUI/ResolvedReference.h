#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

// A reference's object as last found: while no object has been destroyed since, the same instance ID
// still names the same live object, so the look-up is skipped. Only found objects are kept, so a
// reference that does not resolve is looked up (and reported) every time, as a plain dereference is.
template <class T>
class ResolvedReference
{
public:
    T* Resolve(PPtr<T> reference)
    {
        const int32_t instanceID = reference.GetInstanceID();
        const uint64_t destroyedCount = Object::GetDestroyedCount();
        if (m_Object != nullptr && m_InstanceID == instanceID && m_DestroyedCount == destroyedCount)
            return m_Object;
        T* const object = reference;
        m_InstanceID = instanceID;
        m_DestroyedCount = destroyedCount;
        m_Object = object;
        return object;
    }

private:
    int32_t m_InstanceID = 0;
    uint64_t m_DestroyedCount = 0;
    T* m_Object = nullptr;
};
