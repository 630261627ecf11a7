#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <typeinfo>

// What every engine class C provides (see NamedObject for a complete example):
// - `using Super = Base;`, `static int GetClassIDStatic()`, `static const char* GetTypeString()`
//   and the `GetClassID` override returning its ID;
// - `static void RegisterClass()` calling RegisterClassWithBase<C>(name, isAbstract), and
//   `static Object* PRODUCE(ObjectCreationMode)` (ProduceObject<C>, or null when abstract);
// - a `Transfer` template that calls Super::Transfer first, and, when it serializes, the base
//   TransferRedirects<C, Base> (TransferRedirect.h), instantiated in its source file;
// - an empty `ForceInclude_C()` and, in its module's initialiser (ModuleInitialization.h), a
//   RegisterInitializeClassCallback recording.

using RegisterClassCallback = void (*)();

// The three callbacks a class records before the engine starts; any may be null.
struct RegisterClassCallbackStruct
{
    RegisterClassCallback registerClass = nullptr;
    RegisterClassCallback initializeClass = nullptr;
    RegisterClassCallback cleanupClass = nullptr;
};

// Records a class's callbacks for Object::InitializeAllClasses and Object::CallInitializeClass.
// Recording a second class under one ID reports it; the later callbacks win.
void RegisterInitializeClassCallback(int classID, RegisterClassCallback registerClass,
                                     RegisterClassCallback initializeClass, RegisterClassCallback cleanupClass);

// The recorded callbacks, indexed by class ID (empty before the first recording).
const std::vector<RegisterClassCallbackStruct>& GetRegisterClassCallbacks();

// Registration of class T (with T::Super, T::GetClassIDStatic and T::PRODUCE): registers the base
// chain first when the base is not registered yet, then T itself under its registered name.
template <class T>
void RegisterClassWithBase(const char* registeredName, bool isAbstract)
{
    using Base = typename T::Super;
    if (Object::ClassIDToRTTI(Base::GetClassIDStatic()) == nullptr)
        Base::RegisterClass();
    Object::RegisterClass(T::GetClassIDStatic(), Base::GetClassIDStatic(), registeredName, typeid(T*).name(),
                          static_cast<int>(sizeof(T)), &T::PRODUCE, isAbstract);
}

// Factory body of a class that can be produced.
template <class T>
Object* ProduceObject(ObjectCreationMode mode)
{
    return new T(mode);
}
