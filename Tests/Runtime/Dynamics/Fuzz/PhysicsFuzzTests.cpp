/*
 * Runs seeded random sequences of physics operations and checks that the kit scenes still agree
 * with the live components. The operations create objects with random collider and body sets,
 * remove components, destroy objects, toggle them, reparent them, feed NaN into poses, scales,
 * masses and velocities, and change layers and triggers. Operate picks one operation, and its
 * stepping branch is the only one that calls CheckInvariants during a run; the test calls it once
 * more at the end of each seed. CheckInvariants counts static actors and body actors from the live
 * objects, compares them with the kit's actor counts, and then walks every active actor's pose and
 * shapes.
 */
#include "Tests/Runtime/Dynamics/Fuzz/PhysicsFuzzWorld.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace
{
using Tavik::GameObject;

// Optional components for case 0; each is added independently with even odds, so a fuzzed object
// may carry only its Transform or all five.
const char* const kComponents[] = {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "WheelCollider"};

class PhysicsFuzzTest : public PhysicsFuzzWorld
{
protected:
    // Gives NaN one time in three (Pick(3) == 0) and otherwise a uniform value from Value, so
    // setters see both bad and ordinary input.
    float MaybeNaN() { return Pick(3) == 0 ? std::numeric_limits<float>::quiet_NaN() : Value(); }

    void Operate()
    {
        GameObject* object = AnyObject();
        // Pick(9) yields 0 to 8, so the default branch covers only 8, and stepping happens about
        // once in nine operations.
        switch (Pick(9))
        {
        case 0:
        {
            std::vector<std::string> components{"Transform"};
            for (const char* name : kComponents)
                if (Pick(2) == 0)
                    components.push_back(name);
            // Raised by 5 so the object starts between y 0 and 10. Its ID goes into made so later
            // operations can pick it, and AnyObject skips IDs whose objects have since been
            // destroyed.
            made.push_back(Make("Fuzzed", components, Vector3f(Value(), Value() + 5, Value())).GetInstanceID());
            break;
        }
        case 1:
            if (object != nullptr)
                RemoveAnyComponent(*object);
            break;
        case 2:
            if (object != nullptr)
                DestroyObject(object);
            break;
        case 3:
            if (object != nullptr)
                ToggleActive(*object);
            break;
        case 4:
            // other is drawn even when object is null. With a live other, two times in three it
            // becomes the parent and otherwise the object is unparented; the world position is
            // kept either way.
            if (GameObject* other = AnyObject(); object != nullptr)
                TransformOf(*object).SetParent(other != nullptr && Pick(3) != 0 ? &TransformOf(*other) : nullptr,
                                               Transform::kWorldPositionStays);
            break;
        case 5:
            if (object != nullptr)
            {
                TransformOf(*object).SetPosition(Vector3f(MaybeNaN(), MaybeNaN(), Value()));
                TransformOf(*object).SetLocalScale(Vector3f(MaybeNaN(), 1, Value()));
            }
            break;
        case 6:
            if (Rigidbody* body = object != nullptr ? object->QueryComponent<Rigidbody>() : nullptr)
            {
                body->SetMass(MaybeNaN());
                body->SetVelocity(Vector3f(MaybeNaN(), Value(), Value()));
                body->SetIsKinematic(Pick(4) == 0);
                // The force mode is a random integer from 0 to 6.
                body->AddForce(Vector3f(Value(), MaybeNaN(), Value()), Pick(7));
            }
            break;
        case 7:
            if (object != nullptr)
                object->SetLayer(Pick(32));
            if (Collider* collider = object != nullptr ? object->QueryComponent<Collider>() : nullptr)
                collider->SetIsTrigger(Pick(2) == 0);
            break;
        default:
            // Runs 1 to 3 physics steps, then checks. An ASSERT that fails inside CheckInvariants
            // only returns from that method, which is why the test's loop watches HasFatalFailure.
            Steps(1 + Pick(3));
            CheckInvariants();
            break;
        }
    }

    void CheckInvariants()
    {
        std::vector<Object*> found;
        Object::FindObjectsOfType(Collider::GetClassIDStatic(), &found);
        std::set<const Collider*> colliders;
        int staticActors = 0;
        for (Object* object : found)
        {
            const auto* collider = static_cast<const Collider*>(object);
            colliders.insert(collider);
            // A collider counts here only while it holds its own static kit actor. Colliders
            // without one still go into the set, so shapes can be matched against them.
            staticActors += collider->GetStaticActor() != kit::kNoId ? 1 : 0;
        }
        found.clear();
        Object::FindObjectsOfType(Rigidbody::GetClassIDStatic(), &found);
        int activeBodies = 0;
        int parkedBodies = 0;
        for (Object* object : found)
        {
            const auto* body = static_cast<const Rigidbody*>(object);
            if (body->GetActor() != kit::kNoId)
                (body->IsInActiveScene() ? activeBodies : parkedBodies) += 1;
        }
        // Every actor in the active scene must be either a body in that scene or a collider's
        // static actor, and the inactive dynamics scene must hold exactly the parked bodies, so
        // one orphan or extra actor breaks the balance.
        ASSERT_EQ(kit::GetActorCount(Scene()), activeBodies + staticActors);
        ASSERT_EQ(kit::GetActorCount(*GetInactiveDynamicsScene()), parkedBodies);
        for (const kit::ActorId actor : kit::GetActors(Scene()))
        {
            const kit::Pose pose = kit::GetActorPose(Scene(), actor);
            ASSERT_TRUE(IsFinite(pose.position) && IsFinite(pose.rotation));
            for (const kit::ShapeId shape : kit::GetActorShapes(Scene(), actor))
            {
                // The shape's user data must point at a collider that FindObjectsOfType still
                // returns, and that collider must name this shape back.
                const auto* owner = static_cast<const Collider*>(kit::GetShapeUserData(Scene(), shape));
                ASSERT_EQ(colliders.count(owner), 1u);
                ASSERT_EQ(owner->GetShape(), shape);
            }
        }
    }
};

TEST_F(PhysicsFuzzTest, EveryShapeBelongsToALiveColliderAndTheActorsBalance)
{
    // Each seed replays a fixed sequence, so a failure can be reproduced from the seed that
    // SCOPED_TRACE reports.
    for (const unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        random.seed(seed);
        // Output during the run is captured and dropped. The loop stops after 400 operations or at
        // the first fatal failure.
        const std::string log = CaptureStdout([&] {
            for (int i = 0; i < 400 && !HasFatalFailure(); ++i)
                Operate();
            CheckInvariants();
        });
        (void)log;
        ASSERT_FALSE(HasFatalFailure());
    }
}
} // namespace
