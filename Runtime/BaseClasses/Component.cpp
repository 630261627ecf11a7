#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

// Classes 1 and 2 are recorded, and their messages declared, by the game object's module.

namespace Tavik
{
namespace
{
DestroyedComponentPoster gDestroyedComponentPoster = &PostDestroyedComponentNotificationNotBuilt;
} // namespace

Component::Component(ObjectCreationMode mode) : EditorExtension(mode)
{
}

Component::~Component()
{
    gDestroyedComponentPoster(*this);
}

const std::string& Component::GetName() const
{
    const GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? owner->GetName() : GetClassName();
}

void Component::SetName(const std::string& name)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SetName(name);
}

void Component::ClearPropertiesForCloning()
{
    Super::ClearPropertiesForCloning();
    m_GameObject = nullptr;
}

int Component::GetClassID() const
{
    return GetClassIDStatic();
}

int Component::CalculateSupportedMessages()
{
    return 0;
}

void Component::SupportedMessagesDidChange(int)
{
}

void Component::Activate()
{
}

void Component::Deactivate(DeactivateOperation)
{
}

void Component::SetGameObject(GameObject* gameObject)
{
    m_GameObject = gameObject;
}

bool Component::IsActive() const
{
    const GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SendMessageAny(message, data);
}

void Component::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void Component::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    TransferRedirect(*this, transfer);
}

void Component::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void Component::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(*this, transfer);
}

void Component::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void Component::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void Component::RegisterClass()
{
    RegisterClassWithBase<Component>("Component", false);
}

Object* Component::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Component>(mode);
}

void PostDestroyedComponentNotificationNotBuilt(Component&)
{
}

void SetDestroyedComponentPoster(DestroyedComponentPoster poster)
{
    gDestroyedComponentPoster = poster != nullptr ? poster : &PostDestroyedComponentNotificationNotBuilt;
}
} // namespace Tavik
