#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

// A one-word reference: either a T* (bit 0 clear) or, until first use, the target's instance ID
// with bit 0 set. The first dereference replaces the ID by the resolved pointer, or by null when
// the target cannot be resolved. Instance IDs are even and objects are at least 2-byte aligned,
// so bit 0 tells the two apart; the ID is kept in the low 32 bits of the word.
template <class T>
class ImmediatePtr
{
public:
    ImmediatePtr() = default;
    ImmediatePtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}
    ImmediatePtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    // Stores the target's ID, resolved on first use (0 stores null).
    void SetInstanceID(int32_t instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<uint32_t>(instanceID)) | 1u);
    }
    int32_t GetInstanceID() const
    {
        if (IsTagged())
            return TaggedInstanceID();
        const T* object = reinterpret_cast<const T*>(m_Word);
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    bool IsTagged() const { return (m_Word & 1u) != 0; }
    // The raw word: a pointer, or the instance ID with bit 0 set.
    uintptr_t GetStoredWord() const { return m_Word; }

    T* Get() const
    {
        static_assert(alignof(T) >= 2, "bit 0 of an object address must be free for the ID tag");
        if (IsTagged())
            m_Word = reinterpret_cast<uintptr_t>(ResolveInstanceIDAs<T>(TaggedInstanceID(), true));
        return reinterpret_cast<T*>(m_Word);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    int32_t TaggedInstanceID() const { return static_cast<int32_t>(static_cast<uint32_t>(m_Word & ~uintptr_t(1))); }

    mutable uintptr_t m_Word = 0;
};
