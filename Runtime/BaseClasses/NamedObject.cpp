#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

NamedObject::NamedObject(ObjectCreationMode mode) : EditorExtension(mode)
{
}

NamedObject::~NamedObject() = default;

const std::string& NamedObject::GetName() const
{
    return m_Name;
}

void NamedObject::SetName(const std::string& name)
{
    if (name == m_Name)
        return;
    m_Name = name;
    SetDirty();
}

int NamedObject::GetClassID() const
{
    return GetClassIDStatic();
}

void NamedObject::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void NamedObject::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    TransferRedirect(*this, transfer);
}

void NamedObject::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void NamedObject::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(*this, transfer);
}

void NamedObject::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void NamedObject::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void NamedObject::RegisterClass()
{
    RegisterClassWithBase<NamedObject>("NamedObject", true);
}

Object* NamedObject::PRODUCE(ObjectCreationMode)
{
    return nullptr;
}

void ForceInclude_NamedObject()
{
}

namespace
{
void InitializeNamedObjectModule()
{
    RegisterInitializeClassCallback(NamedObject::GetClassIDStatic(), &NamedObject::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gNamedObjectModule("NamedObject", &InitializeNamedObjectModule);
} // namespace
