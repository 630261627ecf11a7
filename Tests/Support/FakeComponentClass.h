#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <set>

// Test doubles for component classes a test binary does not link, or whose behaviour a test keeps out:
// a class registered under the class ID and name that engine code looks up, with no behaviour of its own. Register bases before the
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

// The class IDs registered as test doubles in this process; the registry cannot unregister them,
// so tests of the engine's own classes leave these out.
inline std::set<int>& TestDoubleClassIDs()
{
    static std::set<int> classIDs;
    return classIDs;
}

// A double must never shadow a class of the engine: the registry would silently keep the first
// class under an ID and map a name to the later one. The engine's classes are registered first so
// that every one of them is there to compare with; a double whose ID or name is taken fails the
// running test and is not registered. The same double again (a test run twice in one process) is
// taken as registered.
inline bool AcceptTestDouble(int classID, const char* name)
{
    EnsureClassesRegistered();
    if (TestDoubleClassIDs().count(classID) != 0 && Object::ClassIDToString(classID) == name &&
        Object::StringToClassID(name) == classID)
        return true;
    if (Object::ClassIDToRTTI(classID) != nullptr)
    {
        ADD_FAILURE() << "test double " << name << " refused: class ID " << classID << " is "
                      << Object::ClassIDToString(classID);
        return false;
    }
    if (const int taken = Object::StringToClassID(name); taken != -1)
    {
        ADD_FAILURE() << "test double " << name << " refused: the name is class " << taken;
        return false;
    }
    return true;
}

// Registers the double as an object class of the given base; false when it is refused.
inline bool RegisterTestDouble(int classID, int baseClassID, const char* name, const char* typeInformationName,
                               int size, ObjectFactory factory, bool isAbstract)
{
    if (!AcceptTestDouble(classID, name))
        return false;
    if (TestDoubleClassIDs().insert(classID).second)
        Object::RegisterClass(classID, baseClassID, name, typeInformationName, size, factory, isAbstract);
    return true;
}

template <class T>
bool RegisterFakeClass(const char* name, bool isAbstract = false)
{
    using Base = typename T::Super;
    return RegisterTestDouble(T::GetClassIDStatic(), Base::GetClassIDStatic(), name, typeid(T*).name(),
                              static_cast<int>(sizeof(T)), isAbstract ? &ProduceNothing<T> : &T::PRODUCE,
                              isAbstract);
}
