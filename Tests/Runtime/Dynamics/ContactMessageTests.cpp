/*
 * Drives small physics scenes and checks, through the log that ContactRecorder components fill,
 * which collision and trigger messages each side receives, in what order and with what data. The
 * fixture resets the recorder's static log, default message mask and hook before each test,
 * because every recorder shares them and they persist between tests. Ground builds a wide static
 * floor. Transitions and Count read the log per receiver by game object name, and StepUntilMessage
 * advances fixed steps until the first step that logs anything. Each test builds objects with
 * Make, steps the world, then compares the log against expected sequences and counts.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Support/CaptureOutput.h"

#include <map>
#include <set>

namespace
{
using Tavik::GameObject;

class ContactMessageTest : public PhysicsTestWorld
{
protected:
    void SetUp() override
    {
        PhysicsTestWorld::SetUp();
        // The recorder's statics outlive each test; clearing them here keeps one test's entries,
        // mask or hook from leaking into the next. defaultSupported must be reset before any
        // object is made, since each recorder copies it when constructed.
        ContactRecorder::log.clear();
        ContactRecorder::defaultSupported = 3;
        ContactRecorder::onMessage = nullptr;
    }
    void TearDown() override
    {
        // The hook is dropped before the world is torn down, so a lambda holding the finished
        // test's locals by reference is not invoked during teardown.
        ContactRecorder::onMessage = nullptr;
        PhysicsTestWorld::TearDown();
    }

    GameObject& Ground()
    {
        // A 20 x 1 x 20 box centred at y = -0.5, so its top face lies at y = 0; it has no
        // Rigidbody, so it is a static collider.
        GameObject& ground = Make("Ground", {"BoxCollider", "ContactRecorder"}, Vector3f(0, -0.5f, 0));
        Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
        return ground;
    }
    // The messages of one receiver in order, runs of the same message folded into one.
    static std::vector<std::string> Transitions(const std::string& receiver)
    {
        // An Enter, Stay, Stay, Exit log for one receiver folds to Enter, Stay, Exit; other
        // receivers' entries in between don't break a run, since they are skipped before the
        // comparison.
        std::vector<std::string> folded;
        for (const ContactRecorder::Entry& entry : ContactRecorder::log)
            if (entry.receiver == receiver && (folded.empty() || folded.back() != entry.message))
                folded.push_back(entry.message);
        return folded;
    }
    static int Count(const std::string& receiver, const std::string& message)
    {
        // Receivers are told apart only by game object name, so two recorders on objects with the
        // same name are counted together.
        int count = 0;
        for (const ContactRecorder::Entry& entry : ContactRecorder::log)
            count += entry.receiver == receiver && entry.message == message ? 1 : 0;
        return count;
    }
    // Steps until the log grows, at most the given number of steps.
    void StepUntilMessage(int limit)
    {
        // Stops after the first step that adds any entry, which may add several at once; if
        // nothing arrives within limit steps it returns quietly and the caller's assertions report
        // the empty log.
        const size_t before = ContactRecorder::log.size();
        for (int i = 0; i < limit && ContactRecorder::log.size() == before; ++i)
            manager->FixedUpdate();
    }
};

TEST_F(ContactMessageTest, ABouncingBallHearsEachTransitionOnceAndARestingBoxNeverFlickers)
{
    Ground();
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(0, 2, 0));
    GameObject& box = Make("Box", {"Rigidbody", "BoxCollider", "ContactRecorder"}, Vector3f(5, 1, 0));
    // Each round lets the ball fall and settle for 120 steps, then kicks it upward at 5; three
    // rounds plus the final fall give four landings, hence four Enters, three Exits and a trailing
    // Stay as the ball ends at rest.
    for (int bounce = 0; bounce < 3; ++bounce)
    {
        Steps(120);
        Get<Rigidbody>(ball).SetVelocity(Vector3f(0, 5, 0));
    }
    Steps(120);
    EXPECT_EQ(Transitions("Ball"),
              (std::vector<std::string>{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit", "OnCollisionEnter",
                                        "OnCollisionStay", "OnCollisionExit", "OnCollisionEnter", "OnCollisionStay",
                                        "OnCollisionExit", "OnCollisionEnter", "OnCollisionStay"}));
    EXPECT_EQ(Count("Ball", "OnCollisionEnter"), 4);
    EXPECT_EQ(Count("Ball", "OnCollisionExit"), 3);
    // The box settles and sleeps: one Enter, no Exit, and Stay only while it is awake.
    EXPECT_EQ(Transitions("Box"), (std::vector<std::string>{"OnCollisionEnter", "OnCollisionStay"}));
    EXPECT_TRUE(Get<Rigidbody>(box).IsSleeping());
    // Once the box sleeps, 60 more steps must add no Stay: a sleeping body's contact is not
    // re-reported, and no Exit is sent either.
    const int stays = Count("Box", "OnCollisionStay");
    Steps(60);
    EXPECT_EQ(Count("Box", "OnCollisionStay"), stays);
    EXPECT_EQ(Count("Box", "OnCollisionExit"), 0);
}

TEST_F(ContactMessageTest, AStartAndATouchInOneStepGiveEnterOnBothSidesBeforeStay)
{
    Ground();
    Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(0, 1, 0));
    // The ball starts against the floor top at y = 0, so the first step that logs anything yields
    // all four entries: both Enters, then both Stays from that same step.
    StepUntilMessage(200);
    ASSERT_EQ(ContactRecorder::log.size(), 4u);
    // Which side's Enter comes first is not fixed, so only the set of receivers of the first two
    // entries is compared.
    std::multiset<std::string> enters{ContactRecorder::log[0].receiver, ContactRecorder::log[1].receiver};
    EXPECT_EQ(enters, (std::multiset<std::string>{"Ball", "Ground"}));
    const char* expected[] = {"OnCollisionEnter", "OnCollisionEnter", "OnCollisionStay", "OnCollisionStay"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(ContactRecorder::log[i].message, expected[i]) << i;
}

TEST_F(ContactMessageTest, PairFlagsFollowTheHandlersOfEitherSide)
{
    // With the mask at 0, neither recorder reports handling anything, so the pair asks for no
    // reports and its group pair flags are 0.
    ContactRecorder::defaultSupported = 0;
    GameObject& ground = Ground();
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(0, 1, 0));
    Steps(200);
    EXPECT_TRUE(ContactRecorder::log.empty());
    const int groundGroup = kit::GetActorGroup(Scene(), kit::GetShapeActor(Scene(), Get<BoxCollider>(ground).GetShape()));
    const int ballGroup = kit::GetActorGroup(Scene(), Get<Rigidbody>(ball).GetActor());
    EXPECT_EQ(kit::GetActorGroupPairFlags(Scene(), groundGroup, ballGroup), 0u);

    // Only the ball asks for Stay: the pair reports start, end and touch.
    Get<ContactRecorder>(ball).supported = 1;
    // Changing supported alone is not picked up; marking the object dirty makes the engine
    // recompute the mask, and the ball's group is read again because it may change.
    ball.SetSupportedMessagesDirty();
    const int stayGroup = kit::GetActorGroup(Scene(), Get<Rigidbody>(ball).GetActor());
    EXPECT_EQ(kit::GetActorGroupPairFlags(Scene(), groundGroup, stayGroup), 14u);
    Get<Rigidbody>(ball).SetVelocity(Vector3f(0, 0.1f, 0));
    Steps(2);
    EXPECT_GT(Count("Ball", "OnCollisionStay"), 0);
    // Ground never asked for Stay yet receives it too: the flags belong to the pair, so one side
    // asking is enough for both sides to be told.
    EXPECT_GT(Count("Ground", "OnCollisionStay"), 0);
}

TEST_F(ContactMessageTest, EachSideSeesTheOtherSidesBodyColliderAndVelocity)
{
    GameObject& ground = Ground();
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(0, 1, 0));
    // Moving along +x at 2: for the ball the relative velocity is the ground's 0 minus its own 2,
    // so x is about -2; for the ground it is about +2.
    Get<Rigidbody>(ball).SetVelocity(Vector3f(2, 0, 0));
    StepUntilMessage(200);
    ASSERT_EQ(ContactRecorder::log.size(), 4u);
    for (const ContactRecorder::Entry& entry : ContactRecorder::log)
    {
        const bool isBall = entry.receiver == "Ball";
        // The ground has no Rigidbody, so the ball sees a null other body while the ground sees
        // the ball's.
        EXPECT_EQ(entry.otherRigidbody, isBall ? nullptr : &Get<Rigidbody>(ball)) << entry.receiver;
        EXPECT_EQ(entry.otherCollider, isBall ? static_cast<Collider*>(&Get<BoxCollider>(ground))
                                              : static_cast<Collider*>(&Get<SphereCollider>(ball)));
        // The normal points at the receiver; the other side's velocity minus the receiver's.
        EXPECT_NEAR(entry.normal.y, isBall ? 1.0f : -1.0f, 1e-3f) << entry.receiver;
        EXPECT_TRUE(isBall ? entry.relativeVelocity.x < -1.0f : entry.relativeVelocity.x > 1.0f) << entry.receiver;
        ASSERT_FALSE(entry.collision.contacts.empty());
        // The first contact lies on the floor top at y = 0, within 0.05.
        EXPECT_NEAR(entry.collision.contacts[0].point.y, 0.0f, 0.05f);
    }
}

TEST_F(ContactMessageTest, ATriggerChildHearsOnItsOwnObjectAndStaysWhileTheOtherBodySleeps)
{
    Ground();
    // A kinematic holder carries the trigger zone as a child collider; a sphere of radius 1.2
    // centred at y = 2 overlaps a ball centred at y = 1.
    GameObject& holder = Make("Holder", {"Rigidbody"}, Vector3f(0, 2, 0));
    Get<Rigidbody>(holder).SetIsKinematic(true);
    GameObject& zone = Make("Zone", {"SphereCollider", "ContactRecorder"}, Vector3f(0, 2, 0));
    Get<SphereCollider>(zone).SetIsTrigger(true);
    Get<SphereCollider>(zone).SetRadius(1.2f);
    Parent(zone, holder);
    // Create runs only after Parent, so the shape is built with the holder as its parent.
    Get<SphereCollider>(zone).Create();
    // The ball's Rigidbody is on Ball and its collider on the child BallShape; trigger messages
    // must reach Ball and Zone but none reach BallShape.
    GameObject& ball = Make("Ball", {"Rigidbody", "ContactRecorder"}, Vector3f(0, 1, 0));
    GameObject& shape = Make("BallShape", {"SphereCollider", "ContactRecorder"}, Vector3f(0, 1, 0));
    Parent(shape, ball);
    Get<SphereCollider>(shape).Create();
    Steps(400);
    ASSERT_TRUE(Get<Rigidbody>(ball).IsSleeping());
    // After 400 steps the ball sleeps on the floor, yet trigger Stay keeps arriving once per step
    // on both sides: 10 more steps add exactly 10.
    const int stays = Count("Zone", "OnTriggerStay");
    Steps(10);
    EXPECT_EQ(Count("Zone", "OnTriggerStay"), stays + 10);
    // Comparing against Zone's earlier count also shows Ball and Zone received the same number of
    // Stays over the whole run.
    EXPECT_EQ(Count("Ball", "OnTriggerStay"), stays + 10);
    EXPECT_EQ(Count("BallShape", "OnTriggerStay") + Count("BallShape", "OnTriggerEnter"), 0);
    for (const ContactRecorder::Entry& entry : ContactRecorder::log)
    {
        const Collider* expected = entry.receiver == "Zone" ? static_cast<Collider*>(&Get<SphereCollider>(shape))
                                                            : static_cast<Collider*>(&Get<SphereCollider>(zone));
        // Only trigger entries are checked; rfind at position 0 is a prefix test.
        if (entry.message.rfind("OnTrigger", 0) == 0)
        {
            EXPECT_EQ(entry.otherCollider, expected) << entry.receiver;
        }
    }

    // Moving the ball 30 units away ends the overlap; within two steps each side gets its single
    // Exit, matching its single Enter.
    Get<Rigidbody>(ball).SetPosition(Vector3f(30, 1, 0));
    Steps(2);
    for (const char* receiver : {"Zone", "Ball"})
    {
        EXPECT_EQ(Count(receiver, "OnTriggerEnter"), 1) << receiver;
        EXPECT_EQ(Count(receiver, "OnTriggerExit"), 1) << receiver;
    }
}

TEST_F(ContactMessageTest, TwoCompoundBodiesMakeOneRecordNamingEveryShapePair)
{
    // Base is kinematic at the origin and Top starts 1.5 above it; each carries two box children
    // at x = -1.5 and x = 1.5, so the bodies meet through two separate shape pairs.
    GameObject& base = Make("Base", {"Rigidbody", "ContactRecorder"});
    Get<Rigidbody>(base).SetIsKinematic(true);
    GameObject& top = Make("Top", {"Rigidbody", "ContactRecorder"}, Vector3f(0, 1.5f, 0));
    std::vector<Collider*> baseParts;
    std::vector<Collider*> topParts;
    for (const float x : {-1.5f, 1.5f})
    {
        GameObject& lower = Make("Lower", {"BoxCollider"}, Vector3f(x, 0, 0));
        Parent(lower, base);
        Get<BoxCollider>(lower).Create();
        baseParts.push_back(&Get<BoxCollider>(lower));
        GameObject& upper = Make("Upper", {"BoxCollider"}, Vector3f(x, 1.5f, 0));
        Parent(upper, top);
        Get<BoxCollider>(upper).Create();
        topParts.push_back(&Get<BoxCollider>(upper));
    }
    StepUntilMessage(200);
    // One Enter for Top shows that both touching shape pairs are merged into a single record for
    // the body pair.
    ASSERT_EQ(Count("Top", "OnCollisionEnter"), 1);
    const ContactRecorder::Entry& entry = ContactRecorder::log.front();
    const Collision& collision = entry.collision;
    // Which body is side 0 is not fixed, so each contact's colliders are reordered to (base part,
    // top part) before comparing.
    const bool topFirst = collision.rigidbody0 == &Get<Rigidbody>(top);
    std::set<std::pair<Collider*, Collider*>> pairs;
    for (const ContactPoint& contact : collision.contacts)
        pairs.insert(topFirst ? std::make_pair(contact.collider1, contact.collider0)
                              : std::make_pair(contact.collider0, contact.collider1));
    EXPECT_EQ(pairs, (std::set<std::pair<Collider*, Collider*>>{{baseParts[0], topParts[0]}, {baseParts[1], topParts[1]}}));
    // The record's own colliders are those of the pair at x = -1.5, the first parts made.
    EXPECT_EQ(topFirst ? collision.collider0 : collision.collider1, topParts[0]);
    EXPECT_EQ(topFirst ? collision.collider1 : collision.collider0, baseParts[0]);
}

TEST_F(ContactMessageTest, HandlersCannotDestroyImmediatelyDuringTheMessages)
{
    Ground();
    GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(0, 1, 0));
    const int32_t ballID = ball.GetInstanceID();
    // The hook tries to destroy the ball immediately from inside a contact message; the engine
    // must print the refusal, keep the ball alive and, once stepping ends, allow immediate
    // destruction again.
    ContactRecorder::onMessage = [&](ContactRecorder&) { DestroyObjectMonoImmediate(PPtr<Object>(Object::IDToPointer(ballID)), false); };
    const std::string output = CaptureStdout([&] { StepUntilMessage(200); });
    EXPECT_NE(output.find("Destroying object immediately is not permitted during physics trigger and contact "
                          "callbacks. You must use Destroy instead."),
              std::string::npos)
        << output;
    ASSERT_NE(Object::IDToPointer(ballID), nullptr);
    EXPECT_FALSE(GetDisableImmediateDestruction());
    // Cleared here so the hook is gone before ballID, which it captures by reference, goes out of
    // scope.
    ContactRecorder::onMessage = nullptr;
}

TEST_F(ContactMessageTest, AColliderDeactivatedMidTouchSendsNoExit)
{
    GameObject& ground = Ground();
    Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(0, 1, 0));
    Steps(30);
    ASSERT_EQ(Count("Ball", "OnCollisionEnter"), 1);
    // Deactivating the floor while the ball rests on it ends the touch without an Exit on either
    // side.
    ground.Deactivate(Tavik::kNormalDeactivate);
    Steps(30);
    EXPECT_EQ(Count("Ball", "OnCollisionExit"), 0);
    EXPECT_EQ(Count("Ground", "OnCollisionExit"), 0);
}
} // namespace

namespace
{
using Tavik::GameObject;

// Level geometry without bodies: a static trigger overlapping static colliders hears nothing of
// them, while a body that falls into it is reported on both sides.
TEST_F(ContactMessageTest, StaticCollidersMakeNoReportsWithEachOtherNotEvenThroughATrigger)
{
    // The scene is built, checked and destroyed once per fixed step length, so the second pass
    // starts with none of the first pass's objects.
    for (const float step : {0.02f, 0.0125f})
    {
        time->SetFixedDeltaTime(step);
        GameObject& ground = Ground();
        GameObject& wall = Make("Wall", {"BoxCollider", "ContactRecorder"}, Vector3f(0, 0.5f, 0));
        // A 4 x 2 x 4 trigger centred at the origin spans y = -1 to 1, overlapping both the floor
        // and the wall, none of which has a body.
        GameObject& zone = Make("Zone", {"BoxCollider", "ContactRecorder"}, Vector3f(0, 0, 0));
        Get<BoxCollider>(zone).SetSize(Vector3f(4, 2, 4));
        Get<BoxCollider>(zone).SetIsTrigger(true);
        Steps(5);
        // The streamed message reads log.front(), but gtest evaluates it only when the check
        // fails, which is only when the log is not empty.
        EXPECT_TRUE(ContactRecorder::log.empty()) << step << ": " << ContactRecorder::log.front().receiver << " "
                                                  << ContactRecorder::log.front().message;

        // The ball starts at y = 1.5, above the zone's top at y = 1, and falls into it.
        GameObject& ball = Make("Ball", {"Rigidbody", "SphereCollider", "ContactRecorder"}, Vector3f(1.5f, 1.5f, 0));
        StepUntilMessage(100);
        EXPECT_EQ(Count("Zone", "OnTriggerEnter"), 1) << step;
        EXPECT_EQ(Count("Ball", "OnTriggerEnter"), 1) << step;
        // Every entry must either go to Ball or be about Ball's collider, so no static collider
        // has reported another.
        for (const ContactRecorder::Entry& entry : ContactRecorder::log)
            EXPECT_TRUE(entry.receiver == "Ball" || entry.otherCollider == &Get<SphereCollider>(ball))
                << step << ": " << entry.receiver << " " << entry.message;
        ContactRecorder::log.clear();
        for (GameObject* object : {&ground, &wall, &zone, &ball})
            DestroyObject(object);
    }
}
} // namespace
