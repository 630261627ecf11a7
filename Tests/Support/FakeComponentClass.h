#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"

// Test doubles for component classes that are not built yet: a class registered under the class ID
// and name that engine code looks up, with no behaviour of its own. Register bases before the
// classes derived from them, then rebuild the derivation table with Object::InitializeAllClasses.
template <int kClassID, class Base>
class FakeComponentClass : public Base
{
public:
    using Super = Base;

    explicit FakeComponentClass(ObjectCreationMode mode) : Base(mode) {}
    int GetClassID() const override { return kClassID; }

    static int GetClassIDStatic() { return kClassID; }
    // Registration goes through RegisterFakeClass, base first.
    static void RegisterClass() {}
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<FakeComponentClass>(mode); }
};

// Abstract fakes produce nothing, like abstract engine classes.
template <class T>
Object* ProduceNothing(ObjectCreationMode)
{
    return nullptr;
}

template <class T>
void RegisterFakeClass(const char* name, bool isAbstract = false)
{
    using Base = typename T::Super;
    Object::RegisterClass(T::GetClassIDStatic(), Base::GetClassIDStatic(), name, typeid(T*).name(),
                          static_cast<int>(sizeof(T)), isAbstract ? &ProduceNothing<T> : &T::PRODUCE, isAbstract);
}
