#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageReach.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

template class TransferRedirects<Tavik::Component, EditorExtension>;

// Classes 1 and 2 are recorded, and their messages declared, by the game object's module.

namespace Tavik
{
Component::Component(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Component::~Component()
{
    // A destroyed component tells its observers, once the manager exists.
    if (NotificationManager* manager = GetNotificationManagerPtr())
        manager->SendNotification(kDestroyedComponentNotification, *this);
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
    // Leaving a game object takes a listener away at most; joining one may add one there.
    const bool joins = gameObject != nullptr && m_GameObject.GetStoredWord() != reinterpret_cast<uintptr_t>(gameObject);
    m_GameObject = gameObject;
    if (joins)
        ChangeMessageReachAt(*gameObject);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SendMessageAny(message, data);
}

void Component::RegisterClass()
{
    RegisterClassWithBase<Component>("Component", false);
}

Object* Component::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Component>(mode);
}

} // namespace Tavik
