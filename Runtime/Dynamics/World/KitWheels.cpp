/*
 * Simulates raycast wheels on rigid actors. Each step, UpdateWheels walks the awake actors, counts
 * their wheel shapes and calls UpdateWheel for each one. UpdateWheel casts a ray down the shape's
 * y axis, pushes the body with a spring and damper, and applies tire impulses that are clamped so
 * they never reverse the slip. It then records the contact and the axle speed in the shape's
 * WheelState. The getters and SetWheel find a wheel by shape id, and SetWheel accepts only descs
 * that pass IsValid. scene.wheelRays counts every ray cast.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
bool IsValid(const TireFunctionDesc& tire)
{
    // Only finiteness is checked; slips and values may be zero or negative.
    return std::isfinite(tire.extremumSlip) && std::isfinite(tire.extremumValue) && std::isfinite(tire.asymptoteSlip) &&
           std::isfinite(tire.asymptoteValue) && std::isfinite(tire.stiffnessFactor);
}

// The tire's force at a slip velocity of either sign, signed like the slip.
float TireForce(const TireFunctionDesc& tire, float slip)
{
    // The curve rises as t(2-t) up to extremumValue, eases with a smoothstep towards
    // asymptoteValue, then stays flat. For example, extremumSlip 1, extremumValue 2 and slip 0.5
    // give t 0.5 and a value of 2·0.5·1.5 = 1.5.
    const float magnitude = std::fabs(slip);
    float value = tire.asymptoteValue;
    // A zero or negative extremumSlip skips the rising part, so it never divides by zero.
    if (magnitude < tire.extremumSlip && tire.extremumSlip > 0.0f)
    {
        const float t = magnitude / tire.extremumSlip;
        value = tire.extremumValue * t * (2.0f - t);
    }
    else if (magnitude < tire.asymptoteSlip)
    {
        const float span = tire.asymptoteSlip - tire.extremumSlip;
        const float t = span > 0.0f ? (magnitude - tire.extremumSlip) / span : 1.0f;
        // The smoothstep t²(3-2t) is zero in slope at both ends; at t 0.5 it gives 0.5, exactly
        // halfway between the two values.
        value = tire.extremumValue + (tire.asymptoteValue - tire.extremumValue) * t * t * (3.0f - 2.0f * t);
    }
    // copysign makes the force odd in the slip, so a slip of -0.5 gives -1.5·stiffnessFactor in
    // the example above.
    return std::copysign(value * tire.stiffnessFactor, slip);
}

// The nearest solid shape along the ray that is not the wheel's own actor's.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback
{
    WheelRay(const btVector3& from, const btVector3& to, const Actor& own)
        : ClosestRayResultCallback(from, to), m_Own(own)
    {
    }
    // Rejects any object not tagged kObjectActor, and the wheel's own actor, before the base
    // class's mask test.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex() == kObjectActor && object->getUserPointer() != &m_Own &&
               ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // For compound shapes Bullet reports the child index in m_triangleIndex. It is stored
        // alongside each hit the base records, so it describes the closest hit. It is -1 when no
        // shape info comes with the hit.
        m_Child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const Actor& m_Own;
    int m_Child = -1;
};

// The mass a push along the direction at the point meets on the body.
float EffectiveMass(const btRigidBody& body, const btVector3& arm, const btVector3& direction)
{
    // Inverse effective mass is 1/m + (r×n)·I⁻¹(r×n). A mass of 2 pushed through its centre gives
    // 0.5, so the function returns 2.
    const btVector3 turn = arm.cross(direction);
    const float inverse = body.getInvMass() + turn.dot(body.getInvInertiaTensorWorld() * turn);
    // A static body, whose inverse is 0, yields 0, which in turn zeroes the impulses computed from
    // it.
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

void SpinInTheAir(WheelState& state, const WheelDesc& desc, float radius, float dt)
{
    // A solid disc's inertia, ½·m·r², with m = 1/inverseWheelMass; IsValid keeps that divisor
    // above zero.
    const float inertia = 0.5f * radius * radius / desc.inverseWheelMass;
    state.axleSpeed += desc.motorTorque / inertia * dt;
    const float braking = std::fabs(desc.brakeTorque) / inertia * dt;
    // Braking moves the speed towards zero but never past it. For example, a speed of 1 with
    // braking of 3 ends at 0, not -2.
    state.axleSpeed = state.axleSpeed > 0.0f ? std::max(state.axleSpeed - braking, 0.0f)
                                             : std::min(state.axleSpeed + braking, 0.0f);
}

void UpdateWheel(Scene& scene, Actor& actor, Shape& shape, int wheelCount, float dt)
{
    const WheelDesc& desc = shape.desc.wheel;
    WheelState& state = *shape.wheel;
    const float radius = shape.desc.size.x;
    const btTransform pose = ActorFrame(actor) * ToBullet(shape.desc.localPose);
    const btVector3 up = pose.getBasis().getColumn(1);
    const btVector3 top = pose.getOrigin();
    // The ray runs from the shape's origin for the suspension travel plus the radius (size.x).
    const float reach = desc.suspensionTravel + radius;
    WheelRay ray(top, top - up * reach, actor);
    scene.world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    ++scene.wheelRays;
    btRigidBody* body = Body(actor);
    // With no hit, or an actor without a rigid body, the wheel is airborne: it only spins, and the
    // contact is left as it was.
    if (!ray.hasHit() || body == nullptr)
    {
        state.grounded = false;
        state.compression = 0.0f;
        SpinInTheAir(state, desc, radius, dt);
        return;
    }

    const btVector3 normal = ray.m_hitNormalWorld.normalized();
    const btVector3& point = ray.m_hitPointWorld;
    // For example, travel 0.3 and radius 0.5 give a reach of 0.8. A hit at fraction 0.75
    // compresses the spring 0.2; a hit at fraction 0.5 would give 0.4, which is capped at 0.3.
    const float compression = std::min(reach * (1.0f - ray.m_closestHitFraction), desc.suspensionTravel);
    state.compression = compression;
    state.grounded = true;
    const btVector3 arm = point - body->getCenterOfMassPosition();
    btVector3 velocity = body->getVelocityInLocalPoint(arm);
    // The velocity is made relative to a moving rigid ground, so wheels on a moving platform see
    // only their slip against it.
    if (const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject))
        velocity -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
    // The suspension shortens as fast as the wheel's point closes on the ground. Its damper stops
    // that closing within the step at most, whatever its constant: a larger one would reverse it.
    const float compressing = -velocity.dot(up);
    // Each of n wheels answers for 1/n of the body's effective mass.
    const float share = 1.0f / static_cast<float>(std::max(wheelCount, 1));
    const float stopping = std::fabs(compressing) * EffectiveMass(*body, arm, up) * share / dt;
    const float damping = std::copysign(std::min(std::fabs(desc.suspension.damper * compressing), stopping), compressing);
    const float rest = desc.suspension.targetValue * desc.suspensionTravel;
    // The push is floored at zero, so the suspension never pulls the body down. For example,
    // spring 1000, compression 0.2 and rest 0.15 (targetValue 0.5 of travel 0.3) with no damping
    // give a push of 50.
    const float push = std::max(desc.suspension.spring * (compression - rest) + damping, 0.0f);
    body->applyForce(up * push, arm);

    // The rolling direction: the shape's z turned by the steering about its y, laid on the ground.
    const btVector3 heading = pose.getBasis().getColumn(2).rotate(up, desc.steerAngle);
    btVector3 forward = heading - normal * heading.dot(normal);
    // When the heading is parallel to the normal, the projection vanishes and the fallback
    // direction is used instead.
    forward = forward.length2() > 1e-10f ? forward.normalized() : normal.cross(up).normalized();
    const btVector3 sideways = normal.cross(forward);
    const float rolling = velocity.dot(forward);
    const float sliding = velocity.dot(sideways);

    // Tire impulses never reverse the slip they answer; the wheels of a body share its mass. They
    // act level with the centre of mass, so that they do not rock the body on its springs.
    const btVector3 level = arm - up * arm.dot(up);
    const float forwardMass = EffectiveMass(*body, level, forward) * share;
    const float sidewaysMass = EffectiveMass(*body, level, sideways) * share;
    // The longitudinal impulse is capped at the peak of the longitudinal tire curve times dt.
    const float grip = std::fabs(desc.longitudinal.extremumValue * desc.longitudinal.stiffnessFactor) * dt;
    // Braking is capped at the impulse that would stop this wheel's share of the rolling.
    const float braking = std::min(std::fabs(desc.brakeTorque) / radius * dt, std::fabs(rolling) * forwardMass);
    // For example, motor torque 100, radius 0.5 and dt 0.01 give 2, which a grip of 1.5 clamps to
    // 1.5.
    const float along =
        std::clamp(desc.motorTorque / radius * dt - std::copysign(braking, rolling), -grip, grip);
    // The lateral impulse opposes sliding and is the smaller of the tire force times dt and the
    // impulse that cancels the sliding.
    const float across =
        -std::copysign(std::min(std::fabs(TireForce(desc.lateral, sliding)) * dt, std::fabs(sliding) * sidewaysMass),
                       sliding);
    body->applyImpulse(forward * along + sideways * across, level);
    // Wakes the body, since UpdateWheels skips sleeping dynamic actors.
    body->activate();

    state.contact.other = kNoId;
    // Only actor objects name a shape; a child index of -1 is read as 0.
    if (ray.m_collisionObject->getUserIndex() == kObjectActor)
        if (const Shape* other = ShapeOfChild(*ray.m_collisionObject, std::max(ray.m_Child, 0)))
            state.contact.other = other->id;
    state.contact.point = FromBullet(point);
    state.contact.normal = FromBullet(normal);
    state.contact.forward = FromBullet(forward);
    state.contact.sideways = FromBullet(sideways);
    state.contact.force = push;
    // Positive when the wheel's surface turns faster than the ground passes under it.
    state.contact.forwardSlip = state.axleSpeed * radius - rolling;
    state.contact.sidewaysSlip = sliding;
    // The axle takes the rolling speed expected after this impulse, so a grounded wheel starts the
    // next step without slip.
    state.axleSpeed = (rolling + (forwardMass > 0.0f ? along / forwardMass : 0.0f)) / radius;
}

// Returns null for an unknown id and for a shape that has no wheel state.
Shape* FindWheel(const Scene& scene, ShapeId id)
{
    Shape* shape = scene.shapes.Find(id);
    return shape != nullptr && shape->wheel ? shape : nullptr;
}
} // namespace

bool IsValid(const WheelDesc& desc)
{
    // A zero travel is allowed. inverseWheelMass must be positive because SpinInTheAir divides by
    // it.
    return std::isfinite(desc.suspensionTravel) && desc.suspensionTravel >= 0.0f &&
           std::isfinite(desc.suspension.spring) && std::isfinite(desc.suspension.damper) &&
           std::isfinite(desc.suspension.targetValue) && IsValid(desc.longitudinal) && IsValid(desc.lateral) &&
           std::isfinite(desc.inverseWheelMass) && desc.inverseWheelMass > 0.0f && std::isfinite(desc.motorTorque) &&
           std::isfinite(desc.brakeTorque) && std::isfinite(desc.steerAngle);
}

// Awake actors are updated; sleeping dynamic actors keep their wheel state from their last update.
void UpdateWheels(Scene& scene, float dt)
{
    if (scene.wheelShapeCount == 0)
        return;
    scene.actors.ForEach([&](Actor& actor) {
        if (actor.dynamic && !actor.object->isActive())
            return;
        // The count is taken before any update, so every wheel of an actor gets the same share.
        const int wheels = static_cast<int>(
            std::count_if(actor.shapes.begin(), actor.shapes.end(), [](const Shape* shape) { return shape->wheel != nullptr; }));
        if (wheels == 0)
            return;
        for (Shape* shape : actor.shapes)
            if (shape->wheel)
                UpdateWheel(scene, actor, *shape, wheels, dt);
    });
}

WheelDesc GetWheel(const Scene& scene, ShapeId id)
{
    const Shape* shape = FindWheel(scene, id);
    // An unknown id or a non-wheel shape yields a default desc.
    return shape != nullptr ? shape->desc.wheel : WheelDesc{};
}

void SetWheel(Scene& scene, ShapeId id, const WheelDesc& desc)
{
    Shape* shape = FindWheel(scene, id);
    // A rejected desc is reported and leaves the wheel as it was. An accepted desc does not reset
    // the wheel's state.
    if (shape == nullptr || !IsValid(desc))
    {
        ReportInvalidParameter(*scene.sdk, "SetWheel");
        return;
    }
    shape->desc.wheel = desc;
}

float GetWheelAxleSpeed(const Scene& scene, ShapeId id)
{
    const Shape* shape = FindWheel(scene, id);
    // 0 for an unknown id.
    return shape != nullptr ? shape->wheel->axleSpeed : 0.0f;
}

bool GetWheelContact(const Scene& scene, ShapeId id, WheelContact& contact)
{
    const Shape* shape = FindWheel(scene, id);
    // Returns false, leaving contact untouched, for an unknown id or an airborne wheel.
    if (shape == nullptr || !shape->wheel->grounded)
        return false;
    contact = shape->wheel->contact;
    return true;
}
} // namespace kit

namespace kit
{
// A running total of rays cast by UpdateWheel, one per grounded or airborne wheel per update.
long GetWheelRayCount(const Scene& scene)
{
    return scene.wheelRays;
}
} // namespace kit
