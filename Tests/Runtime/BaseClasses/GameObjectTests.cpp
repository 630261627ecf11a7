/*
 * Exercises how game objects and their components work together. It covers the manager's active
 * and tagged lists, tag and layer rules, activation calls passed on to components, adding and
 * removing components with the messages this sends, destruction order, queries by derivation, the
 * supported-message mask, naming, consistency checks and handler registration. LoggingComponent
 * appends every callback it gets, prefixed by its label, to gCalls, so tests can compare exact
 * call sequences. MessageLog::received collects messages delivered to handlers registered with
 * MessageLog::Record. The fixture numbers messages and clears both logs before each test, and
 * rebuilds the message handlers after it.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Runtime/BaseClasses/MessageTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <string>
#include <vector>

namespace
{
using Tavik::Component;
using Tavik::GameObject;

// This is a global because the destructor must still be able to log once the component is gone;
// SetUp clears it.
std::vector<std::string> gCalls;

// A component (of class Component) that logs what its game object calls on it.
class LoggingComponent : public Component
{
public:
    explicit LoggingComponent(const char* label) : Component(kCreateObjectDefault), m_Label(label) {}
    // Logging in the destructor shows when deletion happens relative to the other callbacks.
    ~LoggingComponent() override { gCalls.push_back(m_Label + ".destroyed"); }

    void Activate() override { gCalls.push_back(m_Label + ".Activate"); }
    // The log entry holds the operation number, plus " destroying" when the owner is being
    // destroyed; for example "b.Deactivate0 destroying" comes from DestroyObject, not from a plain
    // Deactivate.
    void Deactivate(Tavik::DeactivateOperation operation) override
    {
        const GameObject* owner = GetGameObjectPtr();
        gCalls.push_back(m_Label + ".Deactivate" + std::to_string(operation) +
                         (owner != nullptr && owner->IsDestroying() ? " destroying" : ""));
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        gCalls.push_back(m_Label + ".AwakeFromLoad" + std::to_string(mode));
    }
    void SetGameObject(GameObject* gameObject) override
    {
        // The base call comes first, so GetGameObjectPtr already reflects the new owner when the
        // log entry is made.
        Component::SetGameObject(gameObject);
        gCalls.push_back(m_Label + (gameObject != nullptr ? ".SetGameObject" : ".SetGameObject(null)"));
    }
    // Tests set m_Supported before attaching to control what this component adds to the game
    // object's mask.
    int CalculateSupportedMessages() override { return m_Supported; }
    void SupportedMessagesDidChange(int mask) override
    {
        gCalls.push_back(m_Label + ".SupportedMessagesDidChange" + std::to_string(mask));
    }

    int m_Supported = 0;

private:
    std::string m_Label;
};

class GameObjectTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // Messages must be numbered before handlers are registered against them.
        EnsureMessagesNumbered();
        MessageLog::received.clear();
        gCalls.clear();
    }
    void TearDown() override
    {
        RebuildMessageHandlers();
        ObjectModelTest::TearDown();
    }
};

// Copies a manager list's game objects in list order, so tests can look for members or read the
// last one.
template <class Node>
std::vector<GameObject*> Members(List<Node>& list)
{
    std::vector<GameObject*> members;
    for (auto it = list.begin(); it != list.end(); ++it)
        members.push_back(it->GetData());
    return members;
}

bool Contains(const std::vector<GameObject*>& members, const GameObject* gameObject)
{
    return std::find(members.begin(), members.end(), gameObject) != members.end();
}

TEST_F(GameObjectTest, NewGameObjectIsActiveUntaggedAndLastInTheUntaggedList)
{
    // A new game object is active, has tag 0, and is appended to the end of the active list rather
    // than the tagged list.
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Tavik::GameObjectManager& manager = Tavik::GetGameObjectManager();
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_EQ(gameObject->GetTag(), 0u);
    EXPECT_EQ(manager.activeNodes.back().GetData(), gameObject);
    EXPECT_FALSE(Contains(Members(manager.taggedNodes), gameObject));
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0);
    DestroyObject(gameObject);
    EXPECT_FALSE(Contains(Members(manager.activeNodes), gameObject)) << "the destructor unlinks";
}

TEST_F(GameObjectTest, TagMovesTheGameObjectBetweenActiveLists)
{
    Tavik::GameObjectManager& manager = Tavik::GetGameObjectManager();
    GameObject* a = new GameObject(kCreateObjectDefault);
    GameObject* b = new GameObject(kCreateObjectDefault);
    // A non-zero tag moves the object from the active list to the tagged list.
    a->SetTag(5);
    b->SetTag(7);
    EXPECT_EQ(manager.taggedNodes.back().GetData(), b);
    EXPECT_FALSE(Contains(Members(manager.activeNodes), a));
    // Setting the same tag again still moves the object to the end of the tagged list.
    a->SetTag(5);
    EXPECT_EQ(manager.taggedNodes.back().GetData(), a) << "re-filing appends at the end";
    // Tag 0 moves the object back to the end of the active list.
    a->SetTag(0);
    EXPECT_FALSE(Contains(Members(manager.taggedNodes), a));
    EXPECT_EQ(manager.activeNodes.back().GetData(), a);

    // Deactivating takes the object off both lists, and a tag set while it is inactive is stored
    // without listing it anywhere.
    b->Deactivate(Tavik::kNormalDeactivate);
    EXPECT_FALSE(Contains(Members(manager.taggedNodes), b));
    EXPECT_FALSE(Contains(Members(manager.activeNodes), b));
    b->SetTag(3);
    EXPECT_FALSE(Contains(Members(manager.taggedNodes), b)) << "an inactive object is in no list";
    // Activating files the object by its stored tag, here at the end of the tagged list.
    b->Activate();
    EXPECT_EQ(manager.taggedNodes.back().GetData(), b);
    EXPECT_EQ(b->GetTag(), 3u);

    // Clearing the active bit directly also unlinks the object from the tagged list.
    Tavik::ClearActiveBitHack(*b);
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(Contains(Members(manager.taggedNodes), b));
    DestroyObject(a);
    DestroyObject(b);
}

TEST_F(GameObjectTest, TagKeepsItsLowSixteenBits)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->SetTag(20000);
    EXPECT_EQ(gameObject->GetTag(), 20000u);
    // Only the low 16 bits are kept: 0x10005 reads back as 5, while 20000 is below 65536 and
    // survives unchanged.
    gameObject->SetTag(0x10005);
    EXPECT_EQ(gameObject->GetTag(), 5u);
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, LayerOutsideZeroToThirtyOneIsRefused)
{
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), Tavik::kLayerChanged, &MessageLog::Record<1>,
                                       nullptr);
    RebuildMessageHandlers();
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    // The layer-change handler is registered for Component, so a component must be attached to
    // receive the message.
    gameObject->Reset();
    Component* component = new Component(kCreateObjectDefault);
    gameObject->AddComponent(*component);
    gameObject->SetLayer(4);
    // The log is cleared so that only messages sent after layer 4 was set are counted.
    MessageLog::received.clear();

    // 32, -1 and 1000 are each refused with a printed message, and the layer stays 4.
    for (int layer : {32, -1, 1000})
    {
        const std::string output = CaptureStdout([&] { gameObject->SetLayer(layer); });
        EXPECT_NE(output.find("A game object can only be in one layer. The layer needs to be in the range [0...32]"),
                  std::string::npos)
            << layer;
        EXPECT_EQ(gameObject->GetLayer(), 4) << layer;
    }
    EXPECT_TRUE(MessageLog::received.empty()) << "a refused layer sends nothing";

    gameObject->SetLayer(31);
    EXPECT_EQ(gameObject->GetLayer(), 31);
    ASSERT_EQ(MessageLog::received.size(), 1u);
    EXPECT_EQ(MessageLog::received[0].messageID, Tavik::kLayerChanged.messageID);
    // A tag change sends the same message as a layer change, so the count rises to two.
    gameObject->SetTag(2);
    EXPECT_EQ(MessageLog::received.size(), 2u) << "a tag change sends the same message";
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, ActivationCallsComponentsOnlyOnAChange)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->AddComponent(*new LoggingComponent("a"));
    gameObject->AddComponent(*new LoggingComponent("b"));
    gCalls.clear();
    // Activating an object that is already active calls nothing on its components.
    gameObject->Activate();
    EXPECT_TRUE(gCalls.empty());
    // Deactivating goes through the components in order, and each one gets its Deactivate call
    // followed by SetGameObject with the same owner.
    gameObject->Deactivate(Tavik::kDeactivateForLevelLoad);
    const std::vector<std::string> deactivated = {"a.Deactivate1", "a.SetGameObject", "b.Deactivate1",
                                                  "b.SetGameObject"};
    EXPECT_EQ(gCalls, deactivated);
    gCalls.clear();
    gameObject->Deactivate(Tavik::kNormalDeactivate);
    EXPECT_TRUE(gCalls.empty());
    // On activation each component is set on the game object again before Activate, again in
    // order.
    gameObject->Activate();
    const std::vector<std::string> activated = {"a.SetGameObject", "a.Activate", "b.SetGameObject", "b.Activate"};
    EXPECT_EQ(gCalls, activated);
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, AddComponentAttachesActivatesAndAnnounces)
{
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), Tavik::kDidAddComponent, &MessageLog::Record<1>,
                                       MessageParameterTypeName<Component*>());
    RebuildMessageHandlers();
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    // Hide flags set on the game object are copied to each component when it is added.
    gameObject->SetHideFlags(2);
    LoggingComponent* first = new LoggingComponent("a");
    gameObject->AddComponent(*first);
    const std::vector<std::string> activeAdd = {"a.SetGameObject", "a.Activate"};
    EXPECT_EQ(gCalls, activeAdd);
    EXPECT_EQ(first->GetHideFlags(), 2);
    EXPECT_EQ(first->GetGameObjectPtr(), gameObject);
    ASSERT_EQ(MessageLog::received.size(), 1u);
    // The payload is the added Component pointer, and the component itself is among the receivers.
    EXPECT_EQ(MessageLog::received[0].receiver, first) << "the new component hears of itself";
    EXPECT_EQ(MessageLog::received[0].payload, reinterpret_cast<intptr_t>(static_cast<Component*>(first)));
    EXPECT_STREQ(MessageLog::received[0].type, "PN5Tavik9ComponentE");

    // Adding to an inactive object attaches the component and calls AwakeFromLoad with mode 0
    // instead of Activate.
    gameObject->Deactivate(Tavik::kNormalDeactivate);
    gCalls.clear();
    gameObject->AddComponent(*new LoggingComponent("b"));
    const std::vector<std::string> inactiveAdd = {"b.SetGameObject", "b.AwakeFromLoad0"};
    EXPECT_EQ(gCalls, inactiveAdd);
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), Component::GetClassIDStatic());
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, RemovingAComponentThatIsNotAttachedStillAnnouncesIt)
{
    GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), Tavik::kWillRemoveComponent,
                                       &MessageLog::Record<1>, MessageParameterTypeName<Component*>());
    RebuildMessageHandlers();
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    LoggingComponent* attached = new LoggingComponent("a");
    gameObject->AddComponent(*attached);
    Component* stranger = new Component(kCreateObjectDefault);
    gCalls.clear();

    // Removing a component that is not attached still sends the removal message to the attached
    // components with the stranger as payload, but changes nothing else.
    gameObject->RemoveComponent(*stranger);
    ASSERT_EQ(MessageLog::received.size(), 1u);
    EXPECT_EQ(MessageLog::received[0].receiver, attached);
    EXPECT_EQ(MessageLog::received[0].payload, reinterpret_cast<intptr_t>(stranger));
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
    EXPECT_TRUE(gCalls.empty());

    MessageLog::received.clear();
    // Removing an attached component sends the message first, then deactivates it with operation 0
    // and detaches it; the component stays alive for the test to destroy.
    gameObject->RemoveComponent(*attached);
    ASSERT_EQ(MessageLog::received.size(), 1u) << "the leaving component hears of it first";
    EXPECT_EQ(MessageLog::received[0].receiver, attached);
    const std::vector<std::string> removed = {"a.Deactivate0", "a.SetGameObject(null)"};
    EXPECT_EQ(gCalls, removed);
    EXPECT_EQ(gameObject->GetComponentCount(), 0);
    EXPECT_EQ(attached->GetGameObjectPtr(), nullptr);
    DestroyObject(attached);
    DestroyObject(stranger);
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, DestroyingDeactivatesAndDestroysComponentsLastToFirst)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->AddComponent(*new LoggingComponent("a"));
    gameObject->AddComponent(*new LoggingComponent("b"));
    gCalls.clear();
    // Components are handled last to first, and each is deactivated while the owner is marked as
    // being destroyed, then detached, then deleted.
    DestroyObject(gameObject);
    const std::vector<std::string> expected = {"b.Deactivate0 destroying", "b.SetGameObject(null)", "b.destroyed",
                                               "a.Deactivate0 destroying", "a.SetGameObject(null)", "a.destroyed"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(GameObjectTest, DestroyingAnInactiveGameObjectDoesNotDeactivate)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->AddComponent(*new LoggingComponent("a"));
    gameObject->Deactivate(Tavik::kNormalDeactivate);
    gCalls.clear();
    // An inactive owner skips the Deactivate calls, but its components are still detached and
    // deleted.
    DestroyObject(gameObject);
    const std::vector<std::string> expected = {"a.SetGameObject(null)", "a.destroyed"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(GameObjectTest, DestroyingAPersistentGameObjectLeavesItsComponents)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    LoggingComponent* component = new LoggingComponent("a");
    gameObject->AddComponent(*component);
    gameObject->SetIsPersistent(true);
    gCalls.clear();
    // A persistent game object is destroyed without touching its components, so the test detaches
    // and destroys this one itself.
    DestroyObject(gameObject);
    EXPECT_TRUE(gCalls.empty());
    component->SetGameObject(nullptr);
    DestroyObject(component);
}

TEST_F(GameObjectTest, QueriesFindComponentsByDerivation)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Component* component = new Component(kCreateObjectDefault);
    Transform* transform = new Transform(kCreateObjectDefault);
    gameObject->AddComponent(*component);
    gameObject->AddComponent(*transform);
    // A query by class ID returns the first component deriving from it, so asking for Component
    // returns the plain component at index 0 even though Transform also derives from it.
    EXPECT_EQ(gameObject->QueryComponentImplementation(Component::GetClassIDStatic()), component);
    EXPECT_EQ(gameObject->QueryComponent<Transform>(), transform);
    // A query from a component goes through its game object, so it finds a sibling.
    EXPECT_EQ(component->QueryComponent<Transform>(), transform);
    // GameObject is not a component class, so nothing matches.
    EXPECT_EQ(gameObject->QueryComponentImplementation(GameObject::GetClassIDStatic()), nullptr);
    EXPECT_EQ(gameObject->CountDerivedComponents(Component::GetClassIDStatic()), 2);
    EXPECT_EQ(gameObject->CountDerivedComponents(Transform::GetClassIDStatic()), 1);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), transform);
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, SupportedMessagesAreRecomputedAndAnnouncedOnChange)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    LoggingComponent* a = new LoggingComponent("a");
    a->m_Supported = 2;
    gameObject->AddComponent(*a);
    // The mask is the OR of the components' masks; with a alone it is 2.
    EXPECT_EQ(gameObject->GetSupportedMessages(), 2);
    LoggingComponent* b = new LoggingComponent("b");
    b->m_Supported = 16;
    gCalls.clear();
    gameObject->AddComponent(*b);
    // Adding b makes the mask 2|16 = 18; after b is activated, every component is told the new
    // mask, in attachment order.
    const std::vector<std::string> expected = {"b.SetGameObject", "b.Activate", "a.SupportedMessagesDidChange18",
                                               "b.SupportedMessagesDidChange18"};
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(gameObject->GetSupportedMessages(), 18);

    gCalls.clear();
    // Recomputing an unchanged mask tells no one.
    gameObject->SetSupportedMessagesDirty();
    EXPECT_TRUE(gCalls.empty()) << "an unchanged mask announces nothing";
    gameObject->Deactivate(Tavik::kNormalDeactivate);
    b->m_Supported = 0;
    gCalls.clear();
    gameObject->SetSupportedMessagesDirty();
    // On an inactive object the mask changes to 2|0 = 2 without any component being told.
    EXPECT_TRUE(gCalls.empty()) << "an inactive object only marks the mask";
    EXPECT_EQ(gameObject->GetSupportedMessages(), 2);
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, ComponentWithoutGameObjectNamesItselfByClass)
{
    Component* component = new Component(kCreateObjectDefault);
    // An unattached component reports its class name and ignores SetName.
    EXPECT_EQ(component->GetName(), "Component");
    component->SetName("Renamed");
    EXPECT_EQ(component->GetName(), "Component");
    EXPECT_FALSE(component->IsActive());

    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->SetName("Player");
    gameObject->AddComponent(*component);
    // Once attached, a component's name is the game object's name, and renaming either one renames
    // both; IsActive follows the owner too.
    EXPECT_EQ(component->GetName(), "Player");
    component->SetName("Hero");
    EXPECT_EQ(gameObject->GetName(), "Hero");
    EXPECT_TRUE(component->IsActive());
    DestroyObject(gameObject);
}

TEST_F(GameObjectTest, ConsistencyCheckRemovesComponentsOfAnotherGameObject)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    GameObject* other = new GameObject(kCreateObjectDefault);
    Component* kept = new Component(kCreateObjectDefault);
    Component* foreign = new Component(kCreateObjectDefault);
    gameObject->AddComponent(*kept);
    gameObject->AddComponent(*foreign);
    // The component stays in this object's list while pointing at another owner, which
    // CheckConsistency detects.
    foreign->SetGameObject(other);

    // CheckConsistency prints a message, removes the mismatched component, keeps the rest, and
    // gives the removed one hide flags 13.
    const std::string output = CaptureStdout([&] { gameObject->CheckConsistency(); });
    EXPECT_NE(output.find("Failed to load component (Component)! Removing it!"), std::string::npos) << output;
    ASSERT_EQ(gameObject->GetComponentCount(), 1);
    EXPECT_EQ(gameObject->GetComponentAtIndex(0), kept);
    EXPECT_EQ(foreign->GetHideFlags(), 13);
    // The test detaches foreign itself before destroying it.
    foreign->SetGameObject(nullptr);
    DestroyObject(foreign);
    DestroyObject(gameObject);
    DestroyObject(other);
}

TEST_F(GameObjectTest, ClearingForCloningEmptiesTheComponentsAndHideFlags)
{
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    Component* component = new Component(kCreateObjectDefault);
    gameObject->AddComponent(*component);
    gameObject->SetHideFlags(3);
    // Clearing for cloning empties the list and hide flags, but the component keeps its owner
    // until its own clearing sets it to null.
    gameObject->ClearPropertiesForCloning();
    EXPECT_EQ(gameObject->GetComponentCount(), 0);
    EXPECT_EQ(gameObject->GetHideFlags(), 0);
    component->ClearPropertiesForCloning();
    EXPECT_EQ(component->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(component->GetHideFlags(), 0);
    DestroyObject(component);
    DestroyObject(gameObject);
}
// Mend: a handler of the removal message may change the list; the component is looked up again
// afterwards, so the right entry goes.
TEST_F(GameObjectTest, RemovalFindsTheComponentAgainAfterTheMessage)
{
    // These are statics so that the captureless handler lambda can reach them.
    static GameObject* owner = nullptr;
    static Component* firstToGo = nullptr;
    GameObject::RegisterMessageHandler(
        Component::GetClassIDStatic(), Tavik::kWillRemoveComponent,
        [](Object*, int, MessageData&) {
            // firstToGo is cleared before the nested RemoveComponent, so when that call sends its
            // own removal message the handler does nothing and the recursion ends.
            if (firstToGo != nullptr)
            {
                Component* leaving = firstToGo;
                firstToGo = nullptr;
                owner->RemoveComponent(*leaving);
            }
        },
        MessageParameterTypeName<Component*>());
    RebuildMessageHandlers();
    owner = new GameObject(kCreateObjectDefault);
    Component* a = new Component(kCreateObjectDefault);
    Component* b = new Component(kCreateObjectDefault);
    Component* c = new Component(kCreateObjectDefault);
    owner->AddComponent(*a);
    owner->AddComponent(*b);
    owner->AddComponent(*c);
    firstToGo = a;
    // Traced: the list is a, b, c; removing c sends the message, the handler removes a, leaving b,
    // c; c is then found again and removed, leaving only b.
    owner->RemoveComponent(*c);
    ASSERT_EQ(owner->GetComponentCount(), 1);
    EXPECT_EQ(owner->GetComponentAtIndex(0), b);
    EXPECT_EQ(c->GetGameObjectPtr(), nullptr);
    DestroyObject(a);
    DestroyObject(c);
    DestroyObject(owner);
}

TEST_F(GameObjectTest, HandlersForUnnumberedMessagesOrNonComponentClassesAreRefused)
{
    MessageIdentifier unnumbered("OnNeverDeclared", MessageIdentifier::kDontSendToScripts);
    std::string output = CaptureStdout([&] {
        // A message that was never numbered is refused with a "not numbered" message.
        GameObject::RegisterMessageHandler(Component::GetClassIDStatic(), unnumbered, &MessageLog::Record<1>, nullptr);
    });
    EXPECT_NE(output.find("not numbered"), std::string::npos) << output;
    output = CaptureStdout([&] {
        // Class ID 100000 and -1 are refused as "not a component class".
        GameObject::RegisterMessageHandler(100000, Tavik::kLayerChanged, &MessageLog::Record<1>, nullptr);
        GameObject::RegisterAllMessagesHandler(-1, &MessageLog::Record<1>, nullptr);
    });
    EXPECT_NE(output.find("not a component class"), std::string::npos) << output;
    RebuildMessageHandlers();
    // After the rebuild, Component has no layer-change callback, because the refused registration
    // for 100000 did not land on another class.
    EXPECT_FALSE(GameObject::GetMessageHandler().HasMessageCallback(Component::GetClassIDStatic(),
                                                                    Tavik::kLayerChanged.messageID));
}

} // namespace
