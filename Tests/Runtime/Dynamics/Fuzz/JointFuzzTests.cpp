/*
 * Fuzzes joint components with random operations on a small physics world and checks after
 * stepping that the kit's joints and actors match the components. Operate picks one of ten actions
 * on a random object: making bodies with an optional joint and collider, adding, removing,
 * destroying or toggling, reconnecting joints, setting common and per-kind joint properties with
 * values that include NaN, infinity, zero and -1, moving objects, or stepping one to three times
 * and checking. CheckInvariants compares every Joint component's kit joint against the scene. The
 * test runs 500 operations for each of five seeds.
 */
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Tests/Runtime/Dynamics/Fuzz/PhysicsFuzzWorld.h"
#include "Tests/Support/CaptureOutput.h"

#include <iterator>
#include <limits>

namespace
{
using Tavik::GameObject;
using Tavik::Joint;

const char* const kJoints[] = {"HingeJoint", "FixedJoint", "SpringJoint", "CharacterJoint", "ConfigurableJoint"};
const int kJointKinds = static_cast<int>(std::size(kJoints));

class JointFuzzTest : public PhysicsFuzzWorld
{
protected:
    float MaybeOdd()
    {
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f,
                             -1.0f};
        // When Pick(4) is 0, one of the four hostile values is returned instead of an ordinary
        // Value.
        return Pick(4) == 0 ? odd[Pick(4)] : Value();
    }

    // Null for a null object, so the cases that need a joint skip when none is found.
    Joint* AnyJoint(GameObject* object) { return object != nullptr ? object->QueryComponent<Joint>() : nullptr; }

    void Operate()
    {
        GameObject* object = AnyObject();
        Joint* joint = AnyJoint(object);
        // Cases 0 to 8 change the scene; any other result steps and checks, so invariants are
        // checked right after stepping rather than after each change.
        switch (Pick(10))
        {
        case 0:
        {
            std::vector<std::string> components{"Rigidbody"};
            // The Rigidbody is always included; a random joint kind is added unless Pick(3) is 0.
            if (Pick(3) != 0)
                components.push_back(kJoints[Pick(kJointKinds)]);
            if (Pick(2) == 0)
                components.push_back("BoxCollider");
            made.push_back(MakePlaced("Fuzzed", components, Vector3f(Value(), Value() + 5, Value())).GetInstanceID());
            break;
        }
        case 1:
            if (object != nullptr)
                AddComponent(*object, kJoints[Pick(kJointKinds)], nullptr);
            break;
        case 2:
            if (object != nullptr)
                RemoveAnyComponent(*object);
            break;
        case 3:
            if (object != nullptr)
                DestroyObject(object);
            break;
        case 4:
            if (object != nullptr)
                ToggleActive(*object);
            break;
        case 5:
            if (joint != nullptr)
            {
                GameObject* other = AnyObject();
                // When Pick(4) is 0, or no object is picked, the joint is connected to no body; a
                // picked object without a Rigidbody also gives none.
                joint->SetConnectedBody(other != nullptr && Pick(4) != 0 ? other->QueryComponent<Rigidbody>() : nullptr);
            }
            break;
        case 6:
            if (joint != nullptr)
            {
                // Break force is either infinite or Value() + 5, while torque, anchor and axis may
                // receive NaN, infinity, zero or -1 from MaybeOdd.
                joint->SetBreakForce(Pick(2) == 0 ? std::numeric_limits<float>::infinity() : Value() + 5);
                joint->SetBreakTorque(MaybeOdd());
                joint->SetAnchor(Vector3f(MaybeOdd(), Value(), Value()));
                joint->SetAxis(Vector3f(MaybeOdd(), Value(), 0));
            }
            break;
        case 7:
            // Only the first matching kind is changed; a FixedJoint has no kind-specific settings
            // here.
            if (auto* hinge = dynamic_cast<Tavik::HingeJoint*>(joint))
            {
                hinge->SetLimits(JointLimits{MaybeOdd() * 40, 0.5f, 0.0f, Value() * 40, MaybeOdd(), 1.0f});
                hinge->SetMotor(JointMotor{MaybeOdd() * 100, Value() + 5, Pick(2)});
                hinge->SetUseLimits(Pick(2) == 0);
                hinge->SetUseMotor(Pick(2) == 0);
                hinge->SetUseSpring(Pick(2) == 0);
            }
            else if (auto* spring = dynamic_cast<Tavik::SpringJoint*>(joint))
            {
                spring->SetMinDistance(MaybeOdd());
                spring->SetMaxDistance(Value());
                spring->SetSpring(MaybeOdd() * 10);
            }
            else if (auto* character = dynamic_cast<Tavik::CharacterJoint*>(joint))
            {
                character->SetLowTwistLimit(SoftJointLimit{MaybeOdd() * 60, 0.2f, MaybeOdd(), 1.0f});
                character->SetSwing1Limit(SoftJointLimit{Value() * 40});
                character->SetSwingAxis(Vector3f(Value(), MaybeOdd(), 0));
                character->SetTargetRotation(Quaternionf(Value(), MaybeOdd(), 0, 1));
            }
            else if (auto* configurable = dynamic_cast<Tavik::ConfigurableJoint*>(joint))
            {
                configurable->SetXMotion(Pick(4));
                configurable->SetAngularXMotion(Pick(3));
                configurable->SetLinearLimit(SoftJointLimit{MaybeOdd()});
                configurable->SetSlerpDrive(JointDrive{Pick(4), Value() * 10, Value(), MaybeOdd()});
                configurable->SetProjectionMode(Pick(3));
                configurable->SetConfiguredInWorldSpace(Pick(2) == 0);
            }
            break;
        case 8:
            if (object != nullptr)
                TransformOf(*object).SetPosition(Vector3f(MaybeOdd(), Value(), Value()));
            break;
        default:
            Steps(1 + Pick(3));
            CheckInvariants();
            break;
        }
    }

    // Every kit joint belongs to a live joint component, names only live bodies while it
    // simulates, and no released actor stays in a slot.
    void CheckInvariants()
    {
        // Components without a kit joint are skipped and every other one is counted, so the count
        // comparison below shows the scene holds no kit joint lacking a component.
        std::vector<Object*> found;
        Object::FindObjectsOfType(Joint::GetClassIDStatic(), &found);
        int jointsWithKitJoint = 0;
        for (Object* object : found)
        {
            const auto& joint = static_cast<const Joint&>(*object);
            const kit::JointId id = joint.GetKitJoint();
            if (id == kit::kNoId)
                continue;
            ++jointsWithKitJoint;
            ASSERT_TRUE(kit::IsJointLive(Scene(), id));
            const kit::JointDesc desc = kit::SaveJoint(Scene(), id);
            // The kit joint's user data must point back at this very component.
            ASSERT_EQ(desc.userData, &joint);
            for (const kit::ActorId actor : desc.actors)
            {
                ASSERT_TRUE(actor == kit::kNoId || kit::IsActorLive(Scene(), actor));
            }
            if (kit::GetJointState(Scene(), id) == kit::kJointSimulating)
            {
                // A simulating joint must keep at least one of its two actor slots filled.
                ASSERT_TRUE(desc.actors[0] != kit::kNoId || desc.actors[1] != kit::kNoId);
            }
        }
        ASSERT_EQ(kit::GetJointCount(Scene()), jointsWithKitJoint);
        for (const kit::ActorId actor : kit::GetActors(Scene()))
        {
            // Every actor pose must stay finite despite the NaN and infinite values fed in by
            // Operate.
            const kit::Pose pose = kit::GetActorPose(Scene(), actor);
            ASSERT_TRUE(IsFinite(pose.position) && IsFinite(pose.rotation));
        }
    }
};

TEST_F(JointFuzzTest, JointsNeverOutliveTheirComponentsNorHoldReleasedBodies)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE(seed);
        // Reseeding makes each pass reproducible, and SCOPED_TRACE tags any failure with its seed.
        random.seed(seed);
        made.clear();
        // Engine output during the pass is captured and then ignored.
        const std::string log = CaptureStdout([&] {
            // An ASSERT inside a helper returns only from that helper, so the loop checks
            // HasFatalFailure to stop after the first one.
            for (int i = 0; i < 500 && !HasFatalFailure(); ++i)
                Operate();
            CheckInvariants();
        });
        (void)log;
        // An ASSERT in the lambda likewise leaves only the lambda, so the fatal failure is checked
        // again here to stop before the next seed.
        ASSERT_FALSE(HasFatalFailure());
    }
}
} // namespace
