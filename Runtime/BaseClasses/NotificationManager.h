#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdint>
#include <set>
#include <vector>

// Lets code observe one object for one notification and be called back when that notification is
// posted for it. Notifications are messages declared with the notification option; they are never
// dispatched to components, only to the receivers registered here.
class NotificationManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    using Callback = void (*)(Object* object, void* userData);

    struct Receiver
    {
        int32_t target = 0;
        void* userData = nullptr;
        Callback callback = nullptr;
        // Tells apart receivers added with the same target, user data and callback.
        uint64_t serial = 0;
    };

    // Numbers the notification messages 0, 1, ... in name order.
    explicit NotificationManager(ObjectCreationMode mode);
    ~NotificationManager() override;

    int GetClassID() const override;

    // Each call adds a separate receiver; observed may be null (target 0).
    void AddObserver(const MessageIdentifier& message, Callback callback, void* userData, Object* observed);
    // Removes every receiver of the message with this user data; true when one was removed.
    bool RemoveObserver(const MessageIdentifier& message, void* userData);
    // Calls every receiver registered for the object on the message, oldest first. Receivers
    // removed by an earlier callback of the same post are not called.
    void SendNotification(const MessageIdentifier& message, Object& object);

    int GetReceiverCount(const MessageIdentifier& message) const;

    static int GetClassIDStatic() { return 52; }
    static const char* GetTypeString() { return "NotificationManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    struct TargetLess
    {
        bool operator()(const Receiver& a, const Receiver& b) const { return a.target < b.target; }
    };
    // Receivers with equal targets keep the order they were added in.
    using Receivers = std::multiset<Receiver, TargetLess>;

    // The message's receivers, or null (reported) for a message that is not a numbered notification.
    Receivers* ReceiversOf(const MessageIdentifier& message);

    std::vector<Receivers> m_Receivers;
    uint64_t m_NextSerial = 0;
};

// The manager in context slot 12, null before the global managers are loaded.
NotificationManager* GetNotificationManagerPtr();
NotificationManager& GetNotificationManager();

void ForceInclude_NotificationManager();
