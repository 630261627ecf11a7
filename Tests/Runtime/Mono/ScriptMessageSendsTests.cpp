/*
 * Tests of sending a named method call to script components. Send targets one game object,
 * Broadcast walks down the Transform hierarchy and SendUpwards walks up it, and both native code
 * and scripts are used to send. Made builds a game object with a Transform plus the given scripts
 * and then sends it "Label", so each Listener reports as "name:argument". Received returns those
 * reports in the order they were made.
 */
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Runtime/Mono/ScriptServicesTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ScriptMessageSendsTest : public ScriptServicesTest
{
protected:
    // Bound once per test and shared by every game object the test makes.
    MonoScript& listener = BoundScript("Listener");

    // A game object with a Transform and the scripts, in order, under the father when given.
    Tavik::GameObject& Made(const char* name, std::initializer_list<MonoScript*> scripts,
                            Tavik::GameObject* father = nullptr)
    {
        // Owned by the fixture, so the game object is destroyed after the test.
        Tavik::GameObject& made = *Own(CreateGameObject(name, {"Transform"}));
        for (MonoScript* script : scripts)
            EXPECT_NE(AddComponent(made, kScriptComponentClassID, script, nullptr), nullptr);
        if (father != nullptr)
            made.QueryComponent<Transform>()->SetParent(father->QueryComponent<Transform>(), 0);
        // Labelling comes after parenting; Label is a plain Send, so the hierarchy does not affect
        // it.
        Label(made, name);
        return made;
    }
    static void Label(Tavik::GameObject& gameObject, const char* label)
    {
        SendMonoMessage(gameObject, "Label", Text(label));
    }
};

TEST_F(ScriptMessageSendsTest, InactiveGameObjectsReceiveNothingButWalksPassThroughThem)
{
    Tavik::GameObject& root = Made("root", {&listener});
    Tavik::GameObject& middle = Made("middle", {&listener}, &root);
    Tavik::GameObject& leaf = Made("leaf", {&listener}, &middle);
    middle.Deactivate(Tavik::kNormalDeactivate);

    EXPECT_TRUE(BroadcastMonoMessage(root, "Hear", Text("down")));
    // The broadcast skips the inactive middle object but still reaches its child.
    EXPECT_EQ(Received(), "root:down leaf:down");
    EXPECT_TRUE(SendMonoMessageUpwards(leaf, "Hear", Text("up")));
    // Going upwards from the leaf also skips middle and continues to root.
    EXPECT_EQ(Received(), "leaf:up root:up");
    // A direct send to the inactive object reaches no script and returns false.
    EXPECT_FALSE(SendMonoMessage(middle, "Hear", Text("direct")));
    EXPECT_EQ(Received(), "");
}

// Depth first: each game object before its children, each subtree before the next sibling.
TEST_F(ScriptMessageSendsTest, ABroadcastReachesEachSubtreeBeforeTheNextSibling)
{
    Tavik::GameObject& root = Made("root", {&listener});
    Tavik::GameObject& first = Made("first", {&listener}, &root);
    Made("firstChild", {&listener}, &first);
    Tavik::GameObject& second = Made("second", {&listener}, &root);
    Made("secondChild", {&listener}, &second);
    Made("third", {&listener}, &root);

    EXPECT_TRUE(BroadcastMonoMessage(root, "Hear", Text("down")));
    // The order is depth first: each game object comes before its children, and each subtree is
    // finished before the next sibling.
    EXPECT_EQ(Received(), "root:down first:down firstChild:down second:down secondChild:down third:down");
}

TEST_F(ScriptMessageSendsTest, EveryScriptWithTheMethodReceivesInComponentOrderDisabledOnesToo)
{
    MonoScript& sender = BoundScript("Sender");
    Tavik::GameObject& target = Made("first", {&listener, &sender, &listener});
    // Index 3 holds the second Listener: the Transform is at 0, the first Listener at 1 and the
    // Sender at 2.
    auto* second = static_cast<MonoBehaviour*>(target.GetComponentAtIndex(3));
    SendMonoMessage(*second->GetGameObjectPtr(), "Hear", Text("x"));
    // Both Listeners receive the message; the Sender between them has no Hear method.
    EXPECT_EQ(Received(), "first:x first:x");
    second->SetEnabled(false);
    EXPECT_TRUE(SendMonoMessage(target, "Hear", Text("y")));
    // Disabling a component does not stop it from receiving a send.
    EXPECT_EQ(Received(), "first:y first:y");
    EXPECT_FALSE(SendMonoMessage(target, "Nobody", Text("z")));
    // The send returns false when no component has the method, and when the name is null.
    EXPECT_FALSE(SendMonoMessage(target, nullptr, Text("z")));
}

TEST_F(ScriptMessageSendsTest, AComponentAddedByAReceiverReceivesTheSameSend)
{
    Tavik::GameObject& target = Made("target", {&BoundScript("Adder")});
    manager.AddRuntimeScript(PPtr<MonoScript>(&listener));
    // The captured output is empty, so the component added during the send caused no logged error.
    EXPECT_EQ(CaptureStdout([&] { SendMonoMessage(target, "Hear", ObjectToMonoObjectImpl(&target)); }), "");
    // The Listener added by Adder receives the same send, with the game object as its argument.
    EXPECT_EQ(Received(), "adder added listener:GameObject");
}

TEST_F(ScriptMessageSendsTest, UpwardsWithoutATransformReachesOnlyTheGameObject)
{
    Tavik::GameObject& loose = *Own(CreateGameObject("loose", {}));
    ASSERT_NE(AddComponent(loose, kScriptComponentClassID, &listener, nullptr), nullptr);
    EXPECT_TRUE(SendMonoMessageUpwards(loose, "Hear", Text("up")));
    EXPECT_TRUE(BroadcastMonoMessage(loose, "Hear", Text("down")));
    // Without a Transform, neither the upward nor the downward walk goes beyond the object itself.
    EXPECT_EQ(Received(), "listener:up listener:down");
}

TEST_F(ScriptMessageSendsTest, ScriptsSendThroughTheManagedGameObjectAndComponent)
{
    Tavik::GameObject& root = Made("root", {&listener});
    Tavik::GameObject& leaf = Made("leaf", {&listener}, &root);
    MonoBehaviour& sender = ActiveComponent(BoundScript("Sender"));
    Call(sender, "Send", ObjectToMonoObjectImpl(&root));
    Call(sender, "Broadcast", ObjectToMonoObjectImpl(&root));
    Call(sender, "Upwards", ObjectToMonoObjectImpl(&leaf));
    // The Sender is on a separate object, so only the targets' Listeners report. Broadcast reaches
    // root and then leaf; Upwards reaches leaf and then root.
    EXPECT_EQ(Received(), "root:send root:broadcast leaf:broadcast leaf:up root:up");
    Call(sender, "NullName", ObjectToMonoObjectImpl(&root));
    Call(sender, "FromComponent", ObjectToMonoObjectImpl(leaf.GetComponentAtIndex(1)));
    // A null name from the script reaches no Listener. A send from a component goes to that
    // component's game object.
    EXPECT_EQ(Received(), "sent leaf:component");
}
} // namespace
