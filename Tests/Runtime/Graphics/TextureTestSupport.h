#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Tests/Support/EngineSetup.h"

// A texture of class T made through the class factory and reset, destroyed with the holder.
template <class T>
class ScopedTexture
{
public:
    ScopedTexture()
    {
        EnsureClassesRegistered();
        m_Texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kCreateObjectDefault));
        m_Texture->Reset();
    }
    ~ScopedTexture() { DestroyObject(m_Texture); }
    ScopedTexture(const ScopedTexture&) = delete;
    ScopedTexture& operator=(const ScopedTexture&) = delete;

    T& operator*() const { return *m_Texture; }
    T* operator->() const { return m_Texture; }

private:
    T* m_Texture = nullptr;
};
