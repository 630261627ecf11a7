/*
 * Checks how fixed-joint breaks are recorded and sent as OnJointBreak messages to a
 * ContactRecorder: each break is reported once with its impulse, and then the joint component is
 * removed and destroyed. The ContactRecorder log and callback are static and shared by every test,
 * so SetUp clears both and TearDown drops the callback. Weak makes a 2 kg body whose 15 N limit is
 * below its weight of 2 × 9.81 = 19.62 N, so its joint breaks on the first step unless the limit
 * is raised. The last test splits one step into simulation, report recording and message sending,
 * so a joint can be destroyed between them.
 */
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <string>

namespace
{
using Tavik::FixedJoint;
using Tavik::GameObject;
using Tavik::HingeJoint;

class JointBreakTest : public PhysicsTestWorld
{
protected:
    void SetUp() override
    {
        PhysicsTestWorld::SetUp();
        ContactRecorder::log.clear();
        ContactRecorder::onMessage = nullptr;
    }
    void TearDown() override
    {
        // Cleared before the base tears down, since a callback set by a test captures that test's
        // locals.
        ContactRecorder::onMessage = nullptr;
        PhysicsTestWorld::TearDown();
    }
    // A 2 kg body held at its centre by a fixed joint that gives way above 15 N.
    GameObject& Weak(const std::string& name, const Vector3f& position)
    {
        GameObject& object = MakePlaced(name, {"Rigidbody", "FixedJoint", "ContactRecorder"}, position);
        Get<Rigidbody>(object).SetMass(2.0f);
        Get<FixedJoint>(object).SetBreakForce(15.0f);
        return object;
    }
    static int Breaks(const std::string& receiver)
    {
        int count = 0;
        for (const ContactRecorder::Entry& entry : ContactRecorder::log)
            count += entry.receiver == receiver && entry.message == "OnJointBreak" ? 1 : 0;
        return count;
    }
};

TEST_F(JointBreakTest, ABrokenJointIsReportedOnceWithItsImpulseThenRemovedAndDestroyed)
{
    GameObject& object = Weak("Shelf", Vector3f(0, 3, 0));
    const int32_t jointID = Get<FixedJoint>(object).GetInstanceID();
    // Strong enough for the weight of the body: it holds.
    Get<FixedJoint>(object).SetBreakForce(25.0f);
    Steps(10);
    EXPECT_EQ(Breaks("Shelf"), 0);
    EXPECT_NEAR(TransformOf(object).GetPosition().y, 3.0f, 1e-3f);

    // Back to 15 N, below the weight of 19.62 N, so the next step breaks the joint.
    Get<FixedJoint>(object).SetBreakForce(15.0f);
    Steps(1);
    ASSERT_EQ(Breaks("Shelf"), 1);
    // The reported impulse is weight times step: 2 × 9.81 × 0.02 = 0.39.
    EXPECT_NEAR(ContactRecorder::log.back().impulse, 2.0f * 9.81f * 0.02f, 0.02f);
    // The joint's ID no longer resolves, so the component was destroyed and not only detached, and
    // the manager's recorded breaks are empty after dispatch.
    EXPECT_EQ(Object::IDToPointer(jointID), nullptr);
    EXPECT_EQ(object.QueryComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(kit::GetJointCount(Scene()), 0);
    EXPECT_TRUE(manager->GetRecordedJointBreaks().empty());
    // Free now, the body falls, and nothing more is heard.
    Steps(10);
    EXPECT_LT(TransformOf(object).GetPosition().y, 2.9f);
    EXPECT_EQ(Breaks("Shelf"), 1);
}

TEST_F(JointBreakTest, AJointOnAnObjectMadeInactiveMeanwhileHearsNothingButIsStillRemoved)
{
    GameObject& first = Weak("First", Vector3f(0, 3, 0));
    GameObject& second = Weak("Second", Vector3f(5, 3, 0));
    // The first handler switches the other object off before its break is dispatched.
    ContactRecorder::onMessage = [&](ContactRecorder& receiver) {
        GameObject& other = &receiver.GetGameObject() == &first ? second : first;
        other.Deactivate(Tavik::kNormalDeactivate);
    };
    // Both joints break in this step, and whichever is dispatched first switches the other object
    // off, so that break goes unheard. The order is not fixed, so the test reads which receiver
    // was heard.
    Steps(1);
    ASSERT_EQ(ContactRecorder::log.size(), 1u);
    const std::string heard = ContactRecorder::log[0].receiver;
    GameObject& silent = heard == "First" ? second : first;
    EXPECT_FALSE(silent.IsActive());
    EXPECT_EQ(first.QueryComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(second.QueryComponent<FixedJoint>(), nullptr);
}

TEST_F(JointBreakTest, AJointDestroyedBeforeTheDispatchIsNotReported)
{
    GameObject& object = Weak("Gone", Vector3f(0, 3, 0));
    // Simulating the kit scene directly ends after the step, before the manager records or sends
    // anything.
    kit::Simulate(Scene(), 0.02f);
    // The joint broke in the step; its component goes before the reports are read.
    FixedJoint* joint = object.QueryComponent<FixedJoint>();
    object.RemoveComponent(*joint);
    DestroyObject(joint);
    manager->RecordReports();
    // A break whose joint component is already destroyed is not recorded, so nothing is sent.
    EXPECT_TRUE(manager->GetRecordedJointBreaks().empty());
    manager->SendContactMessages();
    EXPECT_EQ(Breaks("Gone"), 0);
}
} // namespace
