/*
 * Tests NotificationManager: an observer registers a callback, user data and an observed object
 * for a notification, and SendNotification calls the callbacks registered for the posted object.
 * Record is the callback used almost everywhere. Its user data is an Observer whose name it logs
 * to gCalls together with the posted object, and it may remove another user data's receivers in
 * the middle of a post. The fixture installs a fresh manager in the manager context before each
 * test and makes two components, target and other. TearDown destroys the manager first, then the
 * components, and resets the notification's messageID.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Runtime/BaseClasses/MessageTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <string>
#include <vector>

namespace
{
using Tavik::Component;
using Tavik::GameObject;
using Tavik::kDestroyedComponentNotification;

// One callback invocation: the object posted about and the name of the observer that was called.
struct Call
{
    Object* object;
    std::string observer;
};
// Cleared in SetUp, and between cases inside a test.
std::vector<Call> gCalls;

// An observer identified by its user data; it may remove receivers when called.
struct Observer
{
    std::string name;
    // Manager that Record calls RemoveObserver on. It is only read when removeOnCall is set.
    NotificationManager* manager = nullptr;
    // User data whose receivers Record removes when this observer is called. Null removes nothing.
    void* removeOnCall = nullptr;
};

// userData must point to an Observer that is still alive during the post.
void Record(Object* object, void* userData)
{
    Observer& observer = *static_cast<Observer*>(userData);
    gCalls.push_back(Call{object, observer.name});
    if (observer.removeOnCall != nullptr)
        observer.manager->RemoveObserver(kDestroyedComponentNotification, observer.removeOnCall);
}

// Observer names in the order their callbacks ran.
std::vector<std::string> CalledObservers()
{
    std::vector<std::string> names;
    for (const Call& call : gCalls)
        names.push_back(call.observer);
    return names;
}

class NotificationManagerTest : public ObjectModelTest
{
protected:
    NotificationManager* manager = nullptr;
    Component* target = nullptr;
    Component* other = nullptr;

    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // Numbers the messages before anything reads the notification's messageID.
        EnsureMessagesNumbered();
        gCalls.clear();
        manager = new NotificationManager(kCreateObjectDefault);
        // Putting the manager in its context slot lets GetNotificationManagerPtr and component
        // destruction find it.
        GetManagerContext().m_Managers[ManagerContext::kNotificationManager] = manager;
        target = new Component(kCreateObjectDefault);
        other = new Component(kCreateObjectDefault);
    }
    void TearDown() override
    {
        // The manager goes first: the observers of the components are gone with their test.
        DestroyObject(manager);
        // Destroying the manager empties its context slot, as the last test checks, so these
        // component destructions find no manager and post nothing.
        DestroyObject(target);
        DestroyObject(other);
        // Back to the number the message handler leaves notifications with, for later tests.
        Tavik::kDestroyedComponentNotification.messageID = -1;
        ObjectModelTest::TearDown();
    }

    // The Observer carries the manager so that Record can call RemoveObserver through it.
    Observer MakeObserver(const char* name) { return Observer{name, manager, nullptr}; }
    // Registers Record with the Observer's address as user data. The Observer must outlive every
    // post that reaches it.
    void Observe(Observer& observer, Object* observed)
    {
        manager->AddObserver(kDestroyedComponentNotification, &Record, &observer, observed);
    }
};

// The manager numbers notifications by name: messageID is the position of OnDestroyedComponent in
// the name-sorted notification list. If it sorts third, its ID is 2. The manager also has class ID
// 52, registered as NotificationManager and derived from GlobalGameManager.
TEST_F(NotificationManagerTest, NotificationsAreNumberedByTheManagerInNameOrder)
{
    const MessageIdentifier::SortedMessages notifications = MessageIdentifier::GetSortedMessages(true);
    ASSERT_FALSE(notifications.empty());
    EXPECT_EQ(kDestroyedComponentNotification.messageID,
              static_cast<int>(std::distance(notifications.begin(), notifications.find("OnDestroyedComponent"))));
    EXPECT_EQ(GetNotificationManagerPtr(), manager);
    EXPECT_EQ(manager->GetClassID(), 52);
    EXPECT_EQ(Object::ClassIDToString(52), "NotificationManager");
    EXPECT_TRUE(manager->IsDerivedFrom(GlobalGameManager::GetClassIDStatic()));
}

TEST_F(NotificationManagerTest, PostingReachesOnlyTheObservedObjectsReceivers)
{
    Observer watcher = MakeObserver("watcher");
    Observe(watcher, target);

    // other has no receivers, so nothing may be called.
    manager->SendNotification(kDestroyedComponentNotification, *other);
    EXPECT_TRUE(gCalls.empty()) << "nobody observes the other component";

    manager->SendNotification(kDestroyedComponentNotification, *target);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].object, target);
    EXPECT_EQ(gCalls[0].observer, "watcher");
}

// Receivers run in registration order, and the receiver registered for other between them is
// skipped.
TEST_F(NotificationManagerTest, EveryReceiverOfTheTargetIsCalledOldestFirst)
{
    Observer first = MakeObserver("first");
    Observer second = MakeObserver("second");
    Observer elsewhere = MakeObserver("elsewhere");
    Observer third = MakeObserver("third");
    Observe(first, target);
    Observe(second, target);
    Observe(elsewhere, other);
    Observe(third, target);

    manager->SendNotification(kDestroyedComponentNotification, *target);
    EXPECT_EQ(CalledObservers(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(NotificationManagerTest, ReceiversRemovedDuringThePostAreSkipped)
{
    // One scenario: how often remover registers, whose receivers it removes when called, and the
    // names expected in the log.
    struct Case
    {
        const char* name;
        int repeats;           // registrations of the removing observer
        bool removesItself;    // else it removes the observer after it
        std::vector<std::string> expected;
    };
    // First case: remover's first call removes all three of its registrations, so it is logged
    // once and later still runs. Second case: remover removes later before later's turn, so later
    // is never called.
    const Case cases[] = {
        {"registered three times, removes its own receivers", 3, true, {"remover", "later"}},
        {"removes the observer after it", 1, false, {"remover"}},
    };
    for (const Case& c : cases)
    {
        gCalls.clear();
        Observer remover = MakeObserver("remover");
        Observer later = MakeObserver("later");
        // The user data whose receivers remover drops: its own address or later's.
        remover.removeOnCall = c.removesItself ? static_cast<void*>(&remover) : static_cast<void*>(&later);
        for (int i = 0; i < c.repeats; ++i)
            Observe(remover, target);
        Observe(later, target);

        manager->SendNotification(kDestroyedComponentNotification, *target);
        EXPECT_EQ(CalledObservers(), c.expected) << c.name;
        // Removes both user datas so the next case starts with no receivers. Removing an absent
        // one only returns false.
        manager->RemoveObserver(kDestroyedComponentNotification, &remover);
        manager->RemoveObserver(kDestroyedComponentNotification, &later);
    }
}

// Adder registers Record for the same object during the post. The new receiver waits for the next
// post, so only "adder" is logged.
TEST_F(NotificationManagerTest, ReceiversAddedDuringThePostWaitForTheNextOne)
{
    Observer added = MakeObserver("added");
    struct Adder
    {
        static void Add(Object* object, void* userData)
        {
            auto* observer = static_cast<Observer*>(userData);
            gCalls.push_back(Call{object, "adder"});
            // The user data is added, so a call to this receiver would log "added".
            observer->manager->AddObserver(kDestroyedComponentNotification, &Record, observer, object);
        }
    };
    manager->AddObserver(kDestroyedComponentNotification, &Adder::Add, &added, target);
    manager->SendNotification(kDestroyedComponentNotification, *target);
    EXPECT_EQ(CalledObservers(), (std::vector<std::string>{"adder"}));
}

// RemoveObserver drops every registration with the given user data, on any observed object, and
// returns false when none match. Of the three registrations, removing a's two leaves only b's one.
TEST_F(NotificationManagerTest, RemoveObserverMatchesUserDataOnAnyTarget)
{
    Observer a = MakeObserver("a");
    Observer b = MakeObserver("b");
    Observe(a, target);
    Observe(a, other);
    Observe(b, target);

    Observer stranger = MakeObserver("stranger");
    EXPECT_FALSE(manager->RemoveObserver(kDestroyedComponentNotification, &stranger));
    EXPECT_EQ(manager->GetReceiverCount(kDestroyedComponentNotification), 3);

    EXPECT_TRUE(manager->RemoveObserver(kDestroyedComponentNotification, &a));
    EXPECT_EQ(manager->GetReceiverCount(kDestroyedComponentNotification), 1);
    manager->SendNotification(kDestroyedComponentNotification, *target);
    manager->SendNotification(kDestroyedComponentNotification, *other);
    EXPECT_EQ(CalledObservers(), (std::vector<std::string>{"b"}));
}

// kLayerChanged is an ordinary message. Both AddObserver and SendNotification report it and do
// nothing else, so no receiver is stored.
TEST_F(NotificationManagerTest, OrdinaryMessagesAreRefused)
{
    Observer watcher = MakeObserver("watcher");
    const std::string output = CaptureStdout([&] {
        manager->AddObserver(Tavik::kLayerChanged, &Record, &watcher, target);
        manager->SendNotification(Tavik::kLayerChanged, *target);
    });
    EXPECT_NE(output.find("The message OnLayersChanged is not a notification"), std::string::npos) << output;
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(manager->GetReceiverCount(Tavik::kLayerChanged), 0);
}

// Destroying an observed component posts the notification about it, and the callback gets the
// component's own pointer.
TEST_F(NotificationManagerTest, DestroyedComponentPostsAboutItself)
{
    Component* doomed = new Component(kCreateObjectDefault);
    Observer watcher = MakeObserver("watcher");
    Observe(watcher, doomed);
    DestroyObject(doomed);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].object, doomed) << "called with the component being destroyed";

    // Without a manager in the context, destruction posts nothing.
    GetManagerContext().m_Managers[ManagerContext::kNotificationManager] = nullptr;
    Component* unobserved = new Component(kCreateObjectDefault);
    // Registered with the manager directly, but destruction looks the manager up through the empty
    // context slot and finds none.
    Observe(watcher, unobserved);
    DestroyObject(unobserved);
    EXPECT_EQ(gCalls.size(), 1u);
    // Restored so that TearDown destroys the manager and the slot is cleared the usual way.
    GetManagerContext().m_Managers[ManagerContext::kNotificationManager] = manager;
}

// The notification's number also belongs to an ordinary message in GameObject's handler. A
// Component handler is registered for that ordinary message. Sending the notification, through the
// GameObject or directly, must not reach that handler, while sending the ordinary message does.
// Registering a handler for a notification is refused with a message.
TEST_F(NotificationManagerTest, GameObjectsDoNotDispatchNotificationsToComponents)
{
    // The ordinary message that shares the notification's number.
    const MessageIdentifier sharing =
        GameObject::GetMessageHandler().MessageIDToMessageIdentifier(kDestroyedComponentNotification.messageID);
    ASSERT_FALSE(sharing.IsNotification());
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), sharing, &MessageLog::Record<1>,
                                       sharing.parameterClassName);
    RebuildMessageHandlers();

    GameObject* owner = new GameObject(kCreateObjectDefault);
    Component* part = new Component(kCreateObjectDefault);
    owner->AddComponent(*part);
    MessageLog::received.clear();
    MessageData none;
    owner->SendMessageAny(kDestroyedComponentNotification, none);
    Tavik::SendMessageDirect(*part, kDestroyedComponentNotification, none);
    EXPECT_FALSE(owner->WillHandleMessage(kDestroyedComponentNotification));
    EXPECT_TRUE(MessageLog::received.empty());

    owner->SendMessageAny(sharing, none);
    EXPECT_EQ(MessageLog::received.size(), 1u) << "the ordinary message still arrives";

    const std::string output = CaptureStdout([&] {
        GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), kDestroyedComponentNotification,
                                           &MessageLog::Record<2>, nullptr);
    });
    EXPECT_NE(output.find("which is a notification; ignored"), std::string::npos) << output;

    DestroyObject(owner);
    // Clearing the handler and rebuilding again leaves the handler table as it was before this
    // test.
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), sharing, nullptr, nullptr);
    RebuildMessageHandlers();
}

// Destroying the manager with a live receiver calls no callback and clears the context slot.
TEST_F(NotificationManagerTest, DestroyingTheManagerCallsNoReceiver)
{
    Observer watcher = MakeObserver("watcher");
    Observe(watcher, target);
    DestroyObject(manager);
    // Nulled so that TearDown does not destroy the manager a second time.
    manager = nullptr;
    EXPECT_EQ(GetNotificationManagerPtr(), nullptr);
    EXPECT_TRUE(gCalls.empty());
}
} // namespace
