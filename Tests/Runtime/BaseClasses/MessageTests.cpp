/*
 * Tests how message names become numbered identifiers and how numbered messages reach handlers. A
 * handler numbers the distinct non-notification names of its declaration list in name order, so an
 * ID is the name's rank. Repeated declarations share one ID, notifications keep -1, and
 * conflicting repeats are reported with the first one kept. Handler tables are built per class ID
 * from registered callbacks or forwarders, with a derived class taking its base's handlers. A game
 * object then delivers a message to its components in list order. The dispatch fixture rebuilds
 * the tables after each test, so handlers registered by one test do not reach the next.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Runtime/BaseClasses/MessageTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

// Forward declarations are enough, since only pointers to these types are named.
class Collision;
class Collider;

namespace
{
using Tavik::Component;
using Tavik::GameObject;
using Opt = MessageIdentifier::Options;

// One declaration of the start-up phase: module order, then declaration order within a module.
struct Declaration
{
    // Message name, kept as given; repeats are allowed.
    const char* name;
    Opt options;
    // Null when the message takes no parameter.
    const char* parameterType;
};

// The player's declarations as the start-up phase makes them: 33 entries with four names repeated
// and one notification, which leaves 28 names to number.
std::vector<Declaration> PlayerDeclarations()
{
    const char* collision = MessageParameterTypeName<Collision*>();
    const char* collider = MessageParameterTypeName<Collider*>();
    const char* component = MessageParameterTypeName<Component*>();
    const Opt scripts = MessageIdentifier::kSendToScripts;
    const Opt engine = MessageIdentifier::kDontSendToScripts;
    return {
        {"OnPreCull", scripts, nullptr},
        {"OnPostRender", scripts, nullptr},
        {"OnPreRender", scripts, nullptr},
        {"OnControllerColliderHit", scripts, "MonoObjectPtr"},
        {"OnControllerControllerHit", scripts, "MonoObjectPtr"},
        {"ForceRecreateCollider", engine, nullptr},
        {"OnBecameVisible", scripts, nullptr},
        {"OnBecameInvisible", scripts, nullptr},
        {"OnWillRenderObject", scripts, nullptr},
        {"OnLayersChanged", engine, nullptr},
        {"OnDestroyedComponent", MessageIdentifier::kUseNotificationManager, nullptr},
        {"OnDidAddComponent", engine, component},
        {"OnDidRemoveComponent", engine, component},
        {"OnDidModifyMeshValidity", engine, nullptr},
        {"OnDidModifyMeshDelete", engine, nullptr},
        {"OnDidModifyMeshBounds", engine, nullptr},
        {"OnDidModifyMesh", engine, nullptr},
        {"OnCollisionEnter", scripts, collision},
        {"OnCollisionExit", scripts, collision},
        {"OnCollisionStay", scripts, collision},
        {"OnWillRenderObject", scripts, nullptr},
        {"OnTriggerEnter", scripts, collider},
        {"OnTriggerExit", scripts, collider},
        {"OnTriggerStay", scripts, collider},
        {"OnCollisionEnter", scripts, collision},
        {"OnCollisionExit", scripts, collision},
        {"OnCollisionStay", scripts, collision},
        {"OnJointBreak", scripts, MessageParameterTypeName<float>()},
        {"OnLevelWasLoaded", scripts, MessageParameterTypeName<int>()},
        {"OnApplicationPause", scripts, MessageParameterTypeName<bool>()},
        {"OnApplicationQuit", scripts, nullptr},
        {"OnTransformChanged", engine, MessageParameterTypeName<int>()},
        {"OnParticleCollision", scripts, MessageParameterTypeName<GameObject*>()},
    };
}

// The numbered messages of the player, by ID.
const char* const kNumberedMessages[] = {
    "ForceRecreateCollider", "OnApplicationPause",     "OnApplicationQuit",         "OnBecameInvisible",
    "OnBecameVisible",       "OnCollisionEnter",       "OnCollisionExit",           "OnCollisionStay",
    "OnControllerColliderHit", "OnControllerControllerHit", "OnDidAddComponent",    "OnDidModifyMesh",
    "OnDidModifyMeshBounds", "OnDidModifyMeshDelete",  "OnDidModifyMeshValidity",   "OnDidRemoveComponent",
    "OnJointBreak",          "OnLayersChanged",        "OnLevelWasLoaded",          "OnParticleCollision",
    "OnPostRender",          "OnPreCull",              "OnPreRender",               "OnTransformChanged",
    "OnTriggerEnter",        "OnTriggerExit",          "OnTriggerStay",             "OnWillRenderObject",
};

// Identifiers kept at stable addresses, as the modules' statics are.
struct DeclaredSet
{
    // A deque keeps each identifier at a fixed address as more are added, so the pointers in list
    // stay valid; a vector could move them when it grows.
    std::deque<MessageIdentifier> storage;
    // The list the handler numbers; numbering writes each ID back into the identifier the pointer
    // refers to.
    MessageIdentifier::RegisteredMessages list;

    void Add(const char* name, Opt options, const char* parameterType)
    {
        storage.emplace_back(name, options, parameterType);
        list.push_back(&storage.back());
    }
};

TEST(MessageIdentifiers, RunTimeTypeNamesAreTheCompilersNames)
{
    // These are the strings that declarations and handler registrations compare, so a handler must
    // name the exact same type to be accepted.
    EXPECT_STREQ(MessageParameterTypeName<int>(), "i");
    EXPECT_STREQ(MessageParameterTypeName<float>(), "f");
    EXPECT_STREQ(MessageParameterTypeName<bool>(), "b");
    EXPECT_STREQ(MessageParameterTypeName<Collision*>(), "P9Collision");
    EXPECT_STREQ(MessageParameterTypeName<Collider*>(), "P8Collider");
    EXPECT_STREQ(MessageParameterTypeName<Component*>(), "PN5Tavik9ComponentE");
    EXPECT_STREQ(MessageParameterTypeName<GameObject*>(), "PN5Tavik10GameObjectE");
}

TEST(MessageIdentifiers, PlayerMessagesAreNumberedInNameOrder)
{
    DeclaredSet set;
    for (const Declaration& declaration : PlayerDeclarations())
        set.Add(declaration.name, declaration.options, declaration.parameterType);
    ASSERT_EQ(set.list.size(), 33u);

    MessageHandler handler;
    // Empty output means none of the repeated declarations conflicts in parameter or options.
    const std::string output = CaptureStdout([&] { handler.InitializeMessageIdentifiers(set.list); });
    EXPECT_EQ(output, "") << "the player's declarations agree";

    // The last name, OnWillRenderObject, gets the top ID, so IDs run densely from 0 to 27.
    ASSERT_EQ(handler.MessageNameToID("OnWillRenderObject") + 1, static_cast<int>(std::size(kNumberedMessages)));
    for (int id = 0; id < static_cast<int>(std::size(kNumberedMessages)); ++id)
    {
        EXPECT_STREQ(handler.MessageIDToName(id), kNumberedMessages[id]) << id;
        EXPECT_EQ(handler.MessageIDToMessageIdentifier(id).messageID, id);
    }
    // IDs are ranks in name order: OnCollisionEnter is 5, OnDidAddComponent is 10, and
    // OnApplicationQuit, at 2, has no parameter.
    EXPECT_STREQ(handler.MessageIDToParameter(5), "P9Collision");
    EXPECT_STREQ(handler.MessageIDToParameter(10), "PN5Tavik9ComponentE");
    EXPECT_EQ(handler.MessageIDToParameter(2), nullptr);
    for (const MessageIdentifier* identifier : set.list)
    {
        // The notification keeps -1; every other identifier, repeats included, carries the ID of
        // its name.
        if (identifier->IsNotification())
            EXPECT_EQ(identifier->messageID, -1) << identifier->messageName;
        else
            EXPECT_STREQ(kNumberedMessages[identifier->messageID], identifier->messageName);
    }
    // Both declarations of "OnCollisionEnter" carry ID 5.
    EXPECT_EQ(set.list[17]->messageID, 5);
    EXPECT_EQ(set.list[24]->messageID, 5);
    // Entry 5 is ForceRecreateCollider, which sorts first and gets ID 0; entry 20, the second
    // OnWillRenderObject, gets 27 like the first.
    EXPECT_EQ(set.list[5]->messageID, 0);
    EXPECT_EQ(set.list[20]->messageID, 27);
}

TEST(MessageIdentifiers, SortedViewSeparatesNotifications)
{
    DeclaredSet set;
    for (const Declaration& declaration : PlayerDeclarations())
        set.Add(declaration.name, declaration.options, declaration.parameterType);
    // With true, only notifications are returned; with false, the 28 numbered names, each once.
    const MessageIdentifier::SortedMessages notifications = MessageIdentifier::GetSortedMessages(set.list, true);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_STREQ(notifications.begin()->first, "OnDestroyedComponent");
    EXPECT_EQ(MessageIdentifier::GetSortedMessages(set.list, false).size(), 28u);
}

TEST(MessageIdentifiers, ConflictingDeclarationsAreReportedAndTheFirstKept)
{
    DeclaredSet set;
    set.Add("OnHit", MessageIdentifier::kSendToScripts, "i");
    // Same name and options but another parameter type: reported as a parameter conflict.
    set.Add("OnHit", MessageIdentifier::kSendToScripts, "f");
    // Same parameter but other options: reported as an options conflict.
    set.Add("OnHit", MessageIdentifier::kDontSendToScripts, "i");
    MessageIdentifier::SortedMessages sorted;
    const std::string output =
        CaptureStdout([&] { sorted = MessageIdentifier::GetSortedMessages(set.list, false); });
    EXPECT_NE(output.find("There are conflicting definitions of the message: OnHit. The parameter of one message "
                          "has to be the same across all definitions of that message."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("There are conflicting options of the message: OnHit"), std::string::npos) << output;
    // One entry per name survives, carrying the first declaration's parameter and options.
    ASSERT_EQ(sorted.size(), 1u);
    EXPECT_STREQ(sorted.begin()->second.parameterClassName, "i");
    EXPECT_EQ(sorted.begin()->second.options, MessageIdentifier::kSendToScripts);
}

// The player's identifier list is the table above: every module's messages, the modules in their
// initialisation order, repeats included (the script component's module declares four messages of
// other modules again).
TEST(MessageIdentifiers, ModulesDeclareTheirMessagesInModuleOrder)
{
    // The process-wide numbering must have run for the messageID checks at the end.
    EnsureMessagesNumbered();
    // Renders a declaration as name, numeric options and parameter type (empty when there is
    // none), so registered and expected lists compare as strings.
    const auto text = [](const char* name, int options, const char* parameterType) {
        return std::string(name) + " " + std::to_string(options) + " " + (parameterType != nullptr ? parameterType : "");
    };
    std::vector<std::string> declared;
    for (const MessageIdentifier* identifier : MessageIdentifier::GetRegisteredMessages())
        declared.push_back(text(identifier->messageName, identifier->options, identifier->parameterClassName));
    std::vector<std::string> expected;
    for (const Declaration& declaration : PlayerDeclarations())
        expected.push_back(text(declaration.name, declaration.options, declaration.parameterType));
    // Registration order must match the declaration table exactly, with repeats in their places.
    EXPECT_EQ(declared, expected);
    EXPECT_STREQ(Tavik::kDidAddComponent.parameterClassName, "PN5Tavik9ComponentE");
    EXPECT_STREQ(kTransformChanged.parameterClassName, "i");
    const MessageHandler& handler = GameObject::GetMessageHandler();
    // Notifications are numbered by the notification manager, never among the engine messages.
    for (int id = 0; id < handler.GetMessageCount(); ++id)
        EXPECT_STRNE(handler.MessageIDToName(id), "OnDestroyedComponent");
    EXPECT_STREQ(handler.MessageIDToName(kTransformChanged.messageID), "OnTransformChanged");
    EXPECT_STREQ(handler.MessageIDToName(Tavik::kLayerChanged.messageID), "OnLayersChanged");
}

// A forwarder with a catch-all only sees messages that also go to scripts.
TEST(MessageHandlerTables, CatchAllSeesOnlyScriptMessages)
{
    DeclaredSet set;
    // Two declarations: one engine-only, and one also sent to scripts.
    set.Add("OnTransformChanged", MessageIdentifier::kDontSendToScripts, "i");
    set.Add("OnTriggerEnter", MessageIdentifier::kSendToScripts, "P8Collider");
    MessageHandler handler;
    handler.InitializeMessageIdentifiers(set.list);
    const int transformChanged = set.list[0]->messageID;
    const int triggerEnter = set.list[1]->messageID;

    // A static needs no capture, so the predicate lambda stays captureless.
    static bool scriptHasMethod = false;
    // Forwarders are indexed by class ID. Class 0 gets nothing, class 1 a catch-all whose
    // predicate decides per call, and class 2 its own handler plus the base messages of class 1.
    std::vector<MessageForwarder> forwarders(3);
    forwarders[1].RegisterAllMessagesCallback(
        &MessageLog::Record<1>, [](Object*, int, MessageData&) { return scriptHasMethod; });
    forwarders[2].RegisterMessageCallback(transformChanged, &MessageLog::Record<2>, "i");
    forwarders[2].AddBaseMessages(forwarders[1]);
    handler.Initialize(forwarders);

    // The catch-all covers only the script message, not the engine-only one.
    EXPECT_TRUE(handler.HasMessageCallback(1, triggerEnter));
    EXPECT_FALSE(handler.HasMessageCallback(1, transformChanged));
    EXPECT_TRUE(handler.HasMessageCallback(2, transformChanged));
    EXPECT_TRUE(handler.HasMessageCallback(2, triggerEnter)) << "the derived class takes the base's catch-all";
    EXPECT_FALSE(handler.HasMessageCallback(0, triggerEnter));

    // For a catch-all, WillHandleMessage asks the predicate, so the answer follows
    // scriptHasMethod; a class's own handler answers true without a predicate.
    scriptHasMethod = false;
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, 1, triggerEnter));
    scriptHasMethod = true;
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, 1, triggerEnter));
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, 2, transformChanged));

    MessageLog::received.clear();
    MessageData data;
    // Class 2 handles triggerEnter through the inherited catch-all and transformChanged through
    // its own handler, logged as 1 and 2; the null receiver is only stored.
    handler.HandleMessage(nullptr, 2, triggerEnter, data);
    handler.HandleMessage(nullptr, 2, transformChanged, data);
    ASSERT_EQ(MessageLog::received.size(), 2u);
    EXPECT_EQ(MessageLog::received[0].handler, 1);
    EXPECT_EQ(MessageLog::received[1].handler, 2);
}

class MessageDispatchTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        EnsureMessagesNumbered();
        // The log is static and shared by all tests, so it is emptied before each one.
        MessageLog::received.clear();
    }
    void TearDown() override
    {
        // Nothing has been registered since the test's own rebuild, so this leaves empty tables
        // and the next test starts without this test's handlers.
        RebuildMessageHandlers();
        ObjectModelTest::TearDown();
    }

    // Filters the shared log to one message, as (receiver, handler) pairs, so other messages in
    // the log do not affect the comparison.
    std::vector<std::pair<Object*, int>> Deliveries(int messageID) const
    {
        std::vector<std::pair<Object*, int>> deliveries;
        for (const ReceivedMessage& message : MessageLog::received)
            if (message.messageID == messageID)
                deliveries.emplace_back(message.receiver, message.handler);
        return deliveries;
    }
};

TEST_F(MessageDispatchTest, HandlerWithWrongParameterTypeIsReportedAndNotUsed)
{
    // A float parameter for an int message: the rebuild reports it for Component, class ID 2 in
    // the message, and leaves that class without a handler.
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), kTransformChanged, &MessageLog::Record<1>,
                                       MessageParameterTypeName<float>());
    const std::string output = CaptureStdout([] { RebuildMessageHandlers(); });
    EXPECT_NE(output.find("The message: OnTransformChanged in the class with classID: 2 uses a parameter type that "
                          "is different from the messages parameter type."),
              std::string::npos)
        << output;
    EXPECT_FALSE(GameObject::GetMessageHandler().HasMessageCallback(2, kTransformChanged.messageID));
}

TEST_F(MessageDispatchTest, ComponentsReceiveInListOrderThroughOwnOrNearestBaseHandler)
{
    // Component handles the layer message with 1, Transform overrides it with 2, and only
    // Component handles the transform message, with 3.
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), Tavik::kLayerChanged, &MessageLog::Record<1>,
                                       nullptr);
    GameObject::RegisterMessageHandler(Transform::GetClassIDStatic(), Tavik::kLayerChanged, &MessageLog::Record<2>,
                                       nullptr);
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), kTransformChanged, &MessageLog::Record<3>,
                                       MessageParameterTypeName<int>());
    RebuildMessageHandlers();

    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Component* first = new Component(kCreateObjectDefault);
    Transform* transform = new Transform(kCreateObjectDefault);
    Component* last = new Component(kCreateObjectDefault);
    gameObject->AddComponent(*first);
    gameObject->AddComponent(*transform);
    gameObject->AddComponent(*last);
    // Cleared after the adds, so only the sends below are in the log.
    MessageLog::received.clear();

    MessageData none;
    gameObject->SendMessageAny(Tavik::kLayerChanged, none);
    // Delivery follows the component list; each receiver uses its own class's handler or, failing
    // that, the nearest base class's.
    const std::vector<std::pair<Object*, int>> expected = {{first, 1}, {transform, 2}, {last, 1}};
    EXPECT_EQ(Deliveries(Tavik::kLayerChanged.messageID), expected);

    MessageLog::received.clear();
    MessageData mask = MessageData::With<int>(3);
    // Sent through the transform, the message still goes to every component of its game object,
    // and the int payload 3 arrives with type name i.
    transform->SendMessageAny(kTransformChanged, mask);
    const std::vector<std::pair<Object*, int>> inherited = {{first, 3}, {transform, 3}, {last, 3}};
    EXPECT_EQ(Deliveries(kTransformChanged.messageID), inherited) << "Transform inherits Component's handler";
    EXPECT_EQ(MessageLog::received[0].payload, 3);
    EXPECT_STREQ(MessageLog::received[0].type, "i");

    DestroyObject(gameObject);
}

TEST_F(MessageDispatchTest, ComponentAddedDuringSendReceivesTheSameMessage)
{
    // Statics, since the handler lambda captures nothing.
    static GameObject* target = nullptr;
    static Component* added = nullptr;
    GameObject::RegisterMessageHandler(
        Component::GetClassIDStatic(), Tavik::kLayerChanged,
        [](Object* receiver, int messageID, MessageData& data) {
            MessageLog::Record<1>(receiver, messageID, data);
            // Only the first call adds a component; the added component's own call sees added
            // already set, so the send ends after two deliveries.
            if (added == nullptr)
            {
                added = new Component(kCreateObjectDefault);
                target->AddComponent(*added);
            }
        },
        nullptr);
    RebuildMessageHandlers();

    target = new GameObject(kCreateObjectDefault);
    added = nullptr;
    Component* first = new Component(kCreateObjectDefault);
    target->AddComponent(*first);
    MessageLog::received.clear();
    MessageData none;
    target->SendMessageAny(Tavik::kLayerChanged, none);
    ASSERT_NE(added, nullptr);
    // The component appended during the send is still reached, after the one that added it, so
    // delivery reads the list as it grows.
    const std::vector<std::pair<Object*, int>> expected = {{first, 1}, {added, 1}};
    EXPECT_EQ(Deliveries(Tavik::kLayerChanged.messageID), expected);
    DestroyObject(target);
}

TEST_F(MessageDispatchTest, SendingToAnEmptyGameObjectOrWithoutOwnerDoesNothing)
{
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), Tavik::kLayerChanged, &MessageLog::Record<1>,
                                       nullptr);
    RebuildMessageHandlers();
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Component* detached = new Component(kCreateObjectDefault);
    MessageData none;
    // A game object with no components and a component with no game object both deliver nothing.
    gameObject->SendMessageAny(Tavik::kLayerChanged, none);
    detached->SendMessageAny(Tavik::kLayerChanged, none);
    EXPECT_TRUE(MessageLog::received.empty());

    // A direct send goes past the owner to the object's own handler.
    Tavik::SendMessageDirect(*detached, Tavik::kLayerChanged, none);
    ASSERT_EQ(MessageLog::received.size(), 1u) << "a direct send reaches the object itself";
    EXPECT_EQ(MessageLog::received[0].receiver, detached);
    DestroyObject(detached);
    DestroyObject(gameObject);
}

TEST_F(MessageDispatchTest, DeliveryCanBeSwitchedOffAndOnPerClass)
{
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), Tavik::kLayerChanged, &MessageLog::Record<1>,
                                       nullptr);
    RebuildMessageHandlers();
    MessageHandler& handler = GameObject::GetMessageHandler();
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Component* component = new Component(kCreateObjectDefault);
    Transform* transform = new Transform(kCreateObjectDefault);
    gameObject->AddComponent(*component);
    gameObject->AddComponent(*transform);
    MessageLog::received.clear();

    // Switching Component off skips plain components, but the Transform still receives through the
    // handler it took from Component, since the switch applies to that class ID alone.
    handler.SetMessageEnabled(Component::GetClassIDStatic(), Tavik::kLayerChanged.messageID, false);
    MessageData none;
    gameObject->SendMessageAny(Tavik::kLayerChanged, none);
    const std::vector<std::pair<Object*, int>> onlyTransform = {{transform, 1}};
    EXPECT_EQ(Deliveries(Tavik::kLayerChanged.messageID), onlyTransform);
    // What the components handle stays as it was: the supported-messages mask is gathered from it.
    EXPECT_TRUE(handler.WillHandleMessage(component, Component::GetClassIDStatic(), Tavik::kLayerChanged.messageID));
    GameObject* listening = new GameObject(kCreateObjectDefault);
    listening->AddComponent(*new Component(kCreateObjectDefault));
    // The game object's answer, gathered from its components, stays true while delivery is off.
    EXPECT_TRUE(listening->WillHandleMessage(Tavik::kLayerChanged));
    DestroyObject(listening);

    handler.SetMessageEnabled(Component::GetClassIDStatic(), Tavik::kLayerChanged.messageID, true);
    MessageLog::received.clear();
    gameObject->SendMessageAny(Tavik::kLayerChanged, none);
    // Back on, both the component and the transform receive it.
    EXPECT_EQ(Deliveries(Tavik::kLayerChanged.messageID).size(), 2u);

    // Switching on a message the class has no handler for leaves it off.
    handler.SetMessageEnabled(Component::GetClassIDStatic(), Tavik::kDidAddComponent.messageID, true);
    EXPECT_FALSE(handler.HasMessageCallback(Component::GetClassIDStatic(), Tavik::kDidAddComponent.messageID));
    DestroyObject(gameObject);
}

TEST_F(MessageDispatchTest, WillHandleMessageAsksTheComponents)
{
    // Only Transform handles the message; handlers pass from a base class to derived classes, not
    // back, so a plain Component does not.
    GameObject::RegisterMessageHandler(Transform::GetClassIDStatic(), Tavik::kLayerChanged, &MessageLog::Record<1>,
                                       nullptr);
    RebuildMessageHandlers();
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->AddComponent(*new Component(kCreateObjectDefault));
    EXPECT_FALSE(gameObject->WillHandleMessage(Tavik::kLayerChanged));
    gameObject->AddComponent(*new Transform(kCreateObjectDefault));
    // Adding one component that handles the message makes the game object report true.
    EXPECT_TRUE(gameObject->WillHandleMessage(Tavik::kLayerChanged));
    DestroyObject(gameObject);
}
} // namespace
