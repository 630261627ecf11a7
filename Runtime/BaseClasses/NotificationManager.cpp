/*
 * Keeps one receiver set per notification and calls those receivers back when a notification is
 * posted for an object. The constructor numbers each declared notification by its position in the
 * name-sorted map, and that number indexes m_Receivers. AddObserver, RemoveObserver and
 * SendNotification all reach a set through ReceiversOf, which rejects messages that are not
 * numbered notifications. Within a set, receivers are ordered by target instance ID, and their
 * serial numbers let a post tell apart receivers that are otherwise identical.
 */
#include "Runtime/BaseClasses/NotificationManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

NotificationManager::NotificationManager(ObjectCreationMode mode) : GlobalGameManager(mode)
{
    // The map is sorted by name, so with notifications "A" and "B" the map holds two entries and
    // "B" gets ID 1.
    const MessageIdentifier::SortedMessages notifications = MessageIdentifier::GetSortedMessages(true);
    m_Receivers.resize(notifications.size());
    for (MessageIdentifier* identifier : MessageIdentifier::GetRegisteredMessages())
    {
        if (!identifier->IsNotification())
            continue;
        // The lookup is by name, so every identifier that declares the same notification name gets
        // the same ID.
        const auto found = notifications.find(identifier->messageName);
        if (found != notifications.end())
            identifier->messageID = static_cast<int>(std::distance(notifications.begin(), found));
    }
}

NotificationManager::~NotificationManager() = default;

int NotificationManager::GetClassID() const
{
    return GetClassIDStatic();
}

NotificationManager::Receivers* NotificationManager::ReceiversOf(const MessageIdentifier& message)
{
    const int index = message.messageID;
    // An identifier whose ID is still -1 fails this check and is reported instead of indexing out
    // of range.
    if (message.IsNotification() && index >= 0 && static_cast<size_t>(index) < m_Receivers.size())
        return &m_Receivers[static_cast<size_t>(index)];
    ErrorString(std::string("The message ") + (message.messageName != nullptr ? message.messageName : "(unnamed)") +
                " is not a notification");
    return nullptr;
}

void NotificationManager::AddObserver(const MessageIdentifier& message, Callback callback, void* userData,
                                      Object* observed)
{
    Receivers* receivers = ReceiversOf(message);
    if (receivers == nullptr || callback == nullptr)
        return;
    Receiver receiver;
    // A null observed object gives target 0, so that receiver is called only for a post on an
    // object whose instance ID is 0.
    receiver.target = observed != nullptr ? observed->GetInstanceID() : 0;
    receiver.userData = userData;
    receiver.callback = callback;
    // Serials only grow, so a receiver that is removed and added again gets a new serial.
    receiver.serial = m_NextSerial++;
    // The multiset inserts after existing equal targets, which keeps receivers for one target in
    // the order they were added.
    receivers->insert(receiver);
}

bool NotificationManager::RemoveObserver(const MessageIdentifier& message, void* userData)
{
    Receivers* receivers = ReceiversOf(message);
    if (receivers == nullptr)
        return false;
    // Matching is on user data alone, across every target and callback; erase_if returns how many
    // receivers it removed.
    return std::erase_if(*receivers, [userData](const Receiver& r) { return r.userData == userData; }) != 0;
}

void NotificationManager::SendNotification(const MessageIdentifier& message, Object& object)
{
    Receivers* receivers = ReceiversOf(message);
    if (receivers == nullptr)
        return;
    Receiver key;
    key.target = object.GetInstanceID();
    // Only the target is set on the key, because the comparator reads nothing else.
    const auto [first, last] = receivers->equal_range(key);
    // Callbacks may add and remove receivers, so the walk runs over a copy and checks each entry
    // is still registered before calling it.
    const std::vector<Receiver> snapshot(first, last);
    for (const Receiver& receiver : snapshot)
    {
        // The range is looked up again on each step because a callback may have changed the set;
        // receivers added during the post are not in the copy and are not called.
        const auto [from, to] = receivers->equal_range(key);
        const bool registered =
            std::any_of(from, to, [&receiver](const Receiver& r) { return r.serial == receiver.serial; });
        if (registered)
            receiver.callback(&object, receiver.userData);
    }
}

int NotificationManager::GetReceiverCount(const MessageIdentifier& message) const
{
    const int index = message.messageID;
    // Applies the same checks as ReceiversOf but answers 0 without reporting, so that it can stay
    // const.
    if (!message.IsNotification() || index < 0 || static_cast<size_t>(index) >= m_Receivers.size())
        return 0;
    return static_cast<int>(m_Receivers[static_cast<size_t>(index)].size());
}

void NotificationManager::RegisterClass()
{
    RegisterClassWithBase<NotificationManager>("NotificationManager", false);
}

Object* NotificationManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<NotificationManager>(mode);
}

NotificationManager* GetNotificationManagerPtr()
{
    return static_cast<NotificationManager*>(GetManagerPtrFromContext(ManagerContext::kNotificationManager));
}

NotificationManager& GetNotificationManager()
{
    // Dereferences without a check, so it must not be called before the global managers are
    // loaded.
    return *GetNotificationManagerPtr();
}

void ForceInclude_NotificationManager()
{
}

namespace
{
void InitializeNotificationManagerModule()
{
    RegisterInitializeClassCallback(NotificationManager::GetClassIDStatic(), &NotificationManager::RegisterClass,
                                    nullptr, nullptr);
}

const ModuleInitializerRegistration gNotificationManagerModule("NotificationManager",
                                                               &InitializeNotificationManagerModule);
} // namespace
