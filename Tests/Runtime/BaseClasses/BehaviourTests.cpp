/*
 * Tests how Behaviours join and leave the update, fixed-update and late-update managers. Each test
 * gets fresh managers, put into the ManagerContext, and a new GameObject as owner. It adds
 * RecordingBehaviours that log each pass into gCalls, then checks that log and the managers'
 * delayed sets. Behaviours join as pending entries that take effect on a later pass. Members are
 * visited in signed instance-ID order, and the enabled flag survives serialization.
 */
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/BaseClasses/MessageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A shared log of every pass call, cleared in SetUp.
std::vector<std::string> gCalls;

// Records its passes; disables another behaviour when told to.
class RecordingBehaviour : public Behaviour
{
public:
    explicit RecordingBehaviour(const char* name) : Behaviour(kCreateObjectDefault), m_Label(name) {}
    // The optional pointers let one behaviour disable or enable another in the middle of a pass.
    void Update() override
    {
        gCalls.push_back(std::string("Update ") + m_Label);
        if (disableInUpdate != nullptr)
            disableInUpdate->SetEnabled(false);
        if (enableInUpdate != nullptr)
            enableInUpdate->SetEnabled(true);
    }
    void FixedUpdate() override { gCalls.push_back(std::string("FixedUpdate ") + m_Label); }
    void LateUpdate() override { gCalls.push_back(std::string("LateUpdate ") + m_Label); }

    Behaviour* disableInUpdate = nullptr;
    Behaviour* enableInUpdate = nullptr;

private:
    const char* m_Label;
};

// Joins the late list only, as a script with only LateUpdate does.
class LateOnlyBehaviour : public RecordingBehaviour
{
public:
    using RecordingBehaviour::RecordingBehaviour;
    void AddToManager() override
    {
        PPtr<Behaviour> self(this);
        GetLateBehaviourManagerPtr()->AddBehaviour(self);
    }
    void RemoveFromManager() override
    {
        PPtr<Behaviour> self(this);
        GetLateBehaviourManagerPtr()->RemoveBehaviour(self);
    }
};

class BehaviourTest : public testing::Test
{
protected:
    BehaviourManager* update = nullptr;
    FixedBehaviourManager* fixed = nullptr;
    LateBehaviourManager* late = nullptr;
    Tavik::GameObject* owner = nullptr;

    void SetUp() override
    {
        EnsureMessagesNumbered();
        gCalls.clear();
        update = new BehaviourManager(kCreateObjectDefault);
        fixed = new FixedBehaviourManager(kCreateObjectDefault);
        late = new LateBehaviourManager(kCreateObjectDefault);
        ManagerContext& context = GetManagerContext();
        // Put into the shared context slots, so the behaviours added below join these fresh
        // managers.
        context.m_Managers[ManagerContext::kBehaviourManager] = update;
        context.m_Managers[ManagerContext::kFixedBehaviourManager] = fixed;
        context.m_Managers[ManagerContext::kLateBehaviourManager] = late;
        owner = new Tavik::GameObject(kCreateObjectDefault);
    }
    void TearDown() override
    {
        // The owner goes first, while the managers its behaviours may still be listed in exist.
        DestroyObject(owner);
        for (Object* manager : std::initializer_list<Object*>{update, fixed, late})
            DestroyObject(manager);
    }

    template <class T = RecordingBehaviour>
    T* Add(const char* name)
    {
        T* behaviour = new T(name);
        owner->AddComponent(*behaviour);
        return behaviour;
    }
};

TEST_F(BehaviourTest, JoiningWaitsForEnabledAndActive)
{
    owner->Deactivate(Tavik::kNormalDeactivate);
    RecordingBehaviour* a = Add("a");
    a->SetEnabled(false);
    a->SetEnabled(true); // inactive owner: nothing queued
    EXPECT_EQ(update->GetBehaviours().pending_count(), 0u);
    owner->Activate();
    // Activating the owner queues the enabled behaviour, which stays pending until a pass applies
    // it.
    EXPECT_EQ(update->GetBehaviours().pending_count(), 1u);
    a->SetEnabled(true); // no change: nothing more
    // Enabling a behaviour that is already enabled does not queue it twice.
    EXPECT_EQ(update->GetBehaviours().pending_count(), 1u);
    update->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update a"}));
}

TEST_F(BehaviourTest, DisableThenEnableWithinAFrameStaysAMember)
{
    RecordingBehaviour* a = Add("a");
    update->Update();
    a->SetEnabled(false);
    a->SetEnabled(true);
    gCalls.clear();
    update->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update a"}));
    // Leaving and rejoining before the next pass nets out to one member.
    EXPECT_EQ(update->GetBehaviours().members().size(), 1u);
}

TEST_F(BehaviourTest, PassesVisitByInstanceIDAndSkipDisabledOnes)
{
    RecordingBehaviour* first = Add("first");   // ID -2k
    RecordingBehaviour* second = Add("second"); // more negative: visited first
    second->disableInUpdate = first;
    update->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update second"}));
    // second, visited first, disables first during the same pass, so first is skipped and leaves
    // the manager.
    EXPECT_FALSE(first->IsAddedToManager());

    LateOnlyBehaviour* lateOnly = Add<LateOnlyBehaviour>("late");
    gCalls.clear();
    update->Update();
    fixed->Update();
    late->Update();
    // first stays disabled; the late-only behaviour runs only in the late pass.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update second", "LateUpdate late"}));
    (void)lateOnly;
}

TEST_F(BehaviourTest, EnabledFlagStreamsAndAwakeJoins)
{
    RecordingBehaviour* a = Add("a");
    a->SetEnabled(false);
    std::vector<uint8_t> data;
    WriteObjectToVector(*a, data, kIgnoreHierarchyLinks);
    EXPECT_EQ(data.size(), 4u); // the flag, then alignment
    TypeTree tree;
    GenerateTypeTree(*a, tree, kIgnoreHierarchyLinks);
    ASSERT_FALSE(tree.m_Children.empty());
    const TypeTree& enabled = tree.m_Children.back();
    EXPECT_EQ(enabled.m_Type, "bool");
    EXPECT_EQ(enabled.m_Name, "m_Enabled");
    // The enabled flag is the last field in the type tree.
    EXPECT_EQ(enabled.m_MetaFlag, 0x4001);

    RecordingBehaviour* b = Add("b");
    update->Update();
    // b has already joined on the pass above; loading a disabled flag and then AwakeFromLoad takes
    // it out again.
    ReadObjectFromVector(*b, data, kIgnoreHierarchyLinks);
    b->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_FALSE(b->IsAddedToManager());
    gCalls.clear();
    update->Update();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(BehaviourTest, JoiningDuringAPassTakesEffectNextPass)
{
    RecordingBehaviour* late = Add("late");
    late->SetEnabled(false);
    RecordingBehaviour* early = Add("early"); // visited first: more negative ID
    early->enableInUpdate = late;
    update->Update();
    // late joins during this pass, but is not visited until the next one.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update early"}));
    gCalls.clear();
    update->Update();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Update early", "Update late"}));
}

TEST_F(BehaviourTest, MemberOrderIsSignedInstanceID)
{
    delayed_set<PPtr<Behaviour>> set;
    for (const int id : {7, -2, 3, -4})
        set.add_delayed(PPtr<Behaviour>::FromInstanceID(id));
    set.remove_delayed(PPtr<Behaviour>::FromInstanceID(3));
    set.add_delayed(PPtr<Behaviour>::FromInstanceID(3));
    // 3 is removed and added again before applying, so it ends as a member; the set then sorts by
    // signed ID: -4, -2, 3, 7.
    set.apply_delayed();
    std::vector<int> order;
    for (const PPtr<Behaviour>& member : set.members())
        order.push_back(member.GetInstanceID());
    EXPECT_EQ(order, (std::vector<int>{-4, -2, 3, 7}));
}
} // namespace
