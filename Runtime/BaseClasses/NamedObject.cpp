/*
 * Implements the named asset base: it keeps the name, reports class ID 130 and has the module
 * initialiser queue its class registration.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

template class TransferRedirects<NamedObject, EditorExtension>;

NamedObject::NamedObject(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

NamedObject::~NamedObject() = default;

const std::string& NamedObject::GetName() const
{
    return m_Name;
}

void NamedObject::SetName(const std::string& name)
{
    // Checking first means an unchanged name does not mark the object dirty.
    if (name == m_Name)
        return;
    m_Name = name;
    SetDirty();
}

int NamedObject::GetClassID() const
{
    return GetClassIDStatic();
}

void NamedObject::RegisterClass()
{
    RegisterClassWithBase<NamedObject>("NamedObject", true);
}

Object* NamedObject::PRODUCE(ObjectCreationMode)
{
    // Asking the factory for a plain NamedObject yields no object.
    return nullptr;
}

void ForceInclude_NamedObject()
{
}

namespace
{
void InitializeNamedObjectModule()
{
    // Queues RegisterClass under class ID 130; it takes effect when the module initialisers run.
    RegisterInitializeClassCallback(NamedObject::GetClassIDStatic(), &NamedObject::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gNamedObjectModule("NamedObject", &InitializeNamedObjectModule);
} // namespace
