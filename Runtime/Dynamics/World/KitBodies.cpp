/*
 * Gives dynamic actors their rigid-body behaviour on top of Bullet: mass and inertia, the
 * centre-of-mass frame, flags, damping, velocity limits, forces, and sleeping. Each public call
 * looks the actor up by id. Setters go through FindBody, which reports a bad id, and getters go
 * through PeekBody, which returns a neutral value. Settings the kit owns, such as damping, the
 * angular limit, sleep thresholds and smoothed impulses, are kept on the actor. PrepareBodies
 * applies them to the Bullet body before each step, and FinishBodies places the triggers of awake
 * bodies after it. Mass edits always end in ApplyMassProperties, which hands mass and inertia to
 * Bullet.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// The dynamic actor of the id, or a refusal through the error stream.
Actor* FindBody(const Scene& scene, ActorId id, const char* call)
{
    // Static actors also live in this table, so the dynamic check is what limits these calls to
    // bodies.
    Actor* actor = scene.actors.Find(id);
    if (actor == nullptr || !actor->dynamic)
    {
        ReportInvalidParameter(*scene.sdk, call);
        return nullptr;
    }
    return actor;
}

// The silent lookup for getters: a bad or static id gives nullptr with no error report.
const Actor* PeekBody(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr && actor->dynamic ? actor : nullptr;
}

bool IsKinematic(const Actor& actor)
{
    return (actor.body.flags & kBodyKinematic) != 0;
}

// Shape sizes are half extents and radii. A box of size (1, 2, 3) gives 8·1·2·3 = 48. A capsule is
// a cylinder of height size.y plus a whole sphere of radius size.x. A triangle surface has no
// volume, so it adds no mass.
float Volume(const Shape& shape)
{
    const Vector3f& size = shape.desc.size;
    const float pi = 3.1415927f;
    switch (shape.desc.type)
    {
    case kShapeSphere:
        return 4.0f / 3.0f * pi * size.x * size.x * size.x;
    case kShapeCapsule:
        return pi * size.x * size.x * size.y + 4.0f / 3.0f * pi * size.x * size.x * size.x;
    case kShapeConvex:
        return ConvexVolume(shape);
    case kShapeTriangleMesh:
        return 0.0f;
    default:
        return 8.0f * size.x * size.y * size.z;
    }
}

// Bullet's body takes the actor's mass properties; a kinematic body has none of its own.
void ApplyMassProperties(Actor& actor)
{
    // Called after every mass, inertia or kinematic change. Bullet sees a kinematic body as
    // massless with zero inertia, while the actor keeps its own mass for when it turns dynamic
    // again.
    btRigidBody* body = Body(actor);
    if (IsKinematic(actor))
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    else
        body->setMassProps(actor.body.mass, actor.inertia);
    body->updateInertiaTensor();
}

// The centre-of-mass frame moved: the body keeps the actor's frame where it is.
void MoveMassFrame(Scene& scene, Actor& actor, const btTransform& massLocal)
{
    // The actor frame is read before massLocal changes. Setting the world transform to frame × new
    // massLocal keeps the actor's pose fixed while the body's centre moves under it.
    const btTransform frame = ActorFrame(actor);
    actor.massLocal = massLocal;
    actor.massAtFrame = IsIdentity(massLocal);
    actor.object->setWorldTransform(frame * massLocal);
    // Matching the interpolation transform keeps the drawn pose from blending from the old
    // centre-of-mass placement.
    Body(actor)->setInterpolationWorldTransform(actor.object->getWorldTransform());
    // A torque applied before the next step must already turn the body about its new principal axes.
    Body(actor)->updateInertiaTensor();
    // Shapes hang off the centre of mass, so they are placed again. Bounds and pairs are refreshed
    // only when that placement reports a change.
    if (PlaceSolidShapes(actor))
    {
        scene.world->updateSingleAabb(actor.object.get());
        RefreshActorPairs(scene, actor);
    }
    // Joint frames are held relative to the centre of mass.
    for (Joint* joint : actor.joints)
        if (joint->constraint)
            ConfigureConstraint(*joint);
}

// Multiplies by the world inertia tensor by inverting Bullet's inverse tensor. A singular inverse,
// as on a kinematic body or one with zero inertia, gives a zero vector rather than a blow-up.
btVector3 WorldInertiaTimes(const btRigidBody& body, const btVector3& v)
{
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    const btScalar det = invInertia.determinant();
    return std::fabs(det) > 1e-20f ? invInertia.inverse() * v : btVector3(0, 0, 0);
}
} // namespace

// Snapshots the stored description and overwrites the live parts (inertia, mass frame, velocities,
// wake counter) from the body. A bad id gives a default BodyDesc.
BodyDesc SaveBody(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    if (actor == nullptr)
        return BodyDesc{};
    BodyDesc desc = actor->body;
    const btRigidBody* body = Body(*actor);
    desc.inertia = FromBullet(actor->inertia);
    desc.massLocalPose = FromBullet(actor->massLocal);
    desc.linearVelocity = FromBullet(body->getLinearVelocity());
    desc.angularVelocity = FromBullet(body->getAngularVelocity());
    desc.wakeCounter = GetWakeCounter(scene, id);
    return desc;
}

void SetBodyFlag(Scene& scene, ActorId id, uint32_t flag, bool on)
{
    Actor* actor = FindBody(scene, id, "SetBodyFlag");
    if (actor == nullptr)
        return;
    const bool wasKinematic = IsKinematic(*actor);
    // Clearing the kinematic flag is refused while the actor holds a triangle surface, because
    // such a surface gives a dynamic body no volume. The flags stay unchanged.
    if (wasKinematic && !on && (flag & kBodyKinematic) != 0 && HoldsTriangleSurface(*actor))
    {
        ReportTriangleSurfaceOnBody(*scene.sdk, "SetBodyFlag");
        return;
    }
    actor->body.flags = on ? actor->body.flags | flag : actor->body.flags & ~flag;
    btRigidBody& body = *Body(*actor);
    const bool kinematic = IsKinematic(*actor);
    if (kinematic != wasKinematic)
    {
        // Bullet sorts bodies into static-or-kinematic and dynamic when they join the world.
        const bool inWorld = body.getBroadphaseHandle() != nullptr;
        if (inWorld)
            scene.world->removeRigidBody(&body);
        if (kinematic)
        {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Kinematic bodies never deactivate and start from rest, since their motion comes from
            // targets.
            body.forceActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        else
        {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            // A pending kinematic target is dropped so PrepareBodies does not teleport the
            // now-dynamic body.
            actor->hasTarget = false;
        }
        ApplyMassProperties(*actor);
        if (inWorld)
            scene.world->addRigidBody(&body);
    }
    // The angular factor is 0 only when every bit of kBodyFrozenRotation is set.
    body.setAngularFactor((actor->body.flags & kBodyFrozenRotation) == kBodyFrozenRotation ? 0.0f : 1.0f);
    const bool noGravity = (actor->body.flags & kBodyDisableGravity) != 0;
    body.setFlags(noGravity ? body.getFlags() | BT_DISABLE_WORLD_GRAVITY : body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Gravity is set on every flag change, so a body that turns kinematic or gravity-free stops at
    // once. Otherwise it takes the world's current gravity.
    body.setGravity(noGravity || kinematic ? btVector3(0, 0, 0) : scene.world->getGravity());
}

bool ReadBodyFlag(const Scene& scene, ActorId id, uint32_t flag)
{
    const Actor* actor = PeekBody(scene, id);
    // True only when all bits of the given flag are set.
    return actor != nullptr && (actor->body.flags & flag) == flag;
}

float GetMass(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? actor->body.mass : 0.0f;
}

void SetMass(Scene& scene, ActorId id, float mass)
{
    Actor* actor = FindBody(scene, id, "SetMass");
    if (actor == nullptr)
        return;
    // Zero, negative, NaN and infinite masses are reported and leave the body untouched.
    if (!std::isfinite(mass) || mass <= 0.0f)
    {
        ReportInvalidParameter(*scene.sdk, "SetMass");
        return;
    }
    actor->body.mass = mass;
    ApplyMassProperties(*actor);
}

namespace
{
// The mass properties the solid shapes give at totalMass (or density, when totalMass is 0); none when
// the body has no solid volume.
struct ShapesMass
{
    // False when no solid, non-mesh shape had volume. The other fields then keep their defaults.
    bool fromShapes = false;
    float mass = 0.0f;
    btVector3 inertia{0, 0, 0};
    btTransform principal = btTransform::getIdentity();
};

ShapesMass ComputeMassFromShapes(const Actor& actor, float density, float totalMass)
{
    // The compound is built only to let Bullet compute the principal axes. It does not own the
    // child shapes.
    btCompoundShape solids(false);
    btAlignedObjectArray<btScalar> masses;
    float volume = 0.0f;
    // A triangle surface (on a kinematic body) has no volume and adds nothing.
    for (const Shape* shape : actor.shapes)
        if (IsSolid(*shape) && shape->desc.type != kShapeTriangleMesh)
        {
            solids.addChildShape(ToBullet(shape->desc.localPose), shape->collisionShape.get());
            // Each entry holds a volume for now and is scaled into a mass below.
            masses.push_back(Volume(*shape));
            volume += Volume(*shape);
        }
    ShapesMass result;
    if (masses.size() == 0 || volume <= 0.0f)
        return result;
    // With totalMass set, density is ignored. Volumes of 2 and 6 with totalMass 4 give a scale of
    // 0.5, so the shape masses are 1 and 3.
    const float scale = totalMass > 0.0f ? totalMass / volume : density;
    for (int i = 0; i < masses.size(); ++i)
        masses[i] *= scale;
    btVector3 inertia;
    // Gives the principal frame (centre of mass and axes) relative to the actor, and the diagonal
    // inertia in that frame.
    solids.calculatePrincipalAxisTransform(&masses[0], result.principal, inertia);
    result.fromShapes = true;
    result.mass = volume * scale;
    // Flat shapes have no inertia about some axis; a little keeps the body solvable.
    const btScalar floor = result.mass * 1e-6f;
    result.inertia = btVector3(std::max(inertia.x(), floor), std::max(inertia.y(), floor), std::max(inertia.z(), floor));
    return result;
}

bool IsUsableMassRequest(float density, float totalMass)
{
    // Both values must be finite and non-negative, and at least one must be positive. (0, 0) is
    // refused.
    return std::isfinite(density) && std::isfinite(totalMass) && density >= 0.0f && totalMass >= 0.0f &&
           (density != 0.0f || totalMass != 0.0f);
}
} // namespace

// Computes what UpdateMassFromShapes would set, without changing the actor. Returns false for a
// bad id or request, and when there is no solid volume, in which case mass and inertia come out
// zero.
bool PreviewMassFromShapes(const Scene& scene, ActorId id, float density, float totalMass, float& mass,
                           Vector3f& inertia)
{
    const Actor* actor = PeekBody(scene, id);
    if (actor == nullptr || !IsUsableMassRequest(density, totalMass))
        return false;
    const ShapesMass result = ComputeMassFromShapes(*actor, density, totalMass);
    mass = result.mass;
    inertia = FromBullet(result.inertia);
    return result.fromShapes;
}

void UpdateMassFromShapes(Scene& scene, ActorId id, float density, float totalMass)
{
    Actor* actor = FindBody(scene, id, "UpdateMassFromShapes");
    if (actor == nullptr)
        return;
    if (!IsUsableMassRequest(density, totalMass))
    {
        ReportInvalidParameter(*scene.sdk, "UpdateMassFromShapes");
        return;
    }
    const ShapesMass result = ComputeMassFromShapes(*actor, density, totalMass);
    // When there is no solid volume, only an explicit totalMass is kept, and it is applied as a
    // bare mass. A density alone changes nothing.
    if (!result.fromShapes)
    {
        if (totalMass > 0.0f)
            SetMass(scene, id, totalMass);
        return;
    }
    actor->body.mass = result.mass;
    actor->inertia = result.inertia;
    // The mass frame moves before the mass properties are applied, so the body's centre and
    // inertia change together.
    MoveMassFrame(scene, *actor, result.principal);
    ApplyMassProperties(*actor);
}

Pose GetMassLocalPose(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? FromBullet(actor->massLocal) : Pose{};
}

void SetMassLocalPosition(Scene& scene, ActorId id, const Vector3f& position)
{
    Actor* actor = FindBody(scene, id, "SetMassLocalPosition");
    if (actor == nullptr)
        return;
    if (!IsFinite(position))
        return ReportInvalidParameter(*scene.sdk, "SetMassLocalPosition");
    btTransform massLocal = actor->massLocal;
    massLocal.setOrigin(ToBullet(position));
    MoveMassFrame(scene, *actor, massLocal);
}

void SetMassLocalOrientation(Scene& scene, ActorId id, const Quaternionf& orientation)
{
    Actor* actor = FindBody(scene, id, "SetMassLocalOrientation");
    if (actor == nullptr)
        return;
    if (!IsFinite(orientation))
        return ReportInvalidParameter(*scene.sdk, "SetMassLocalOrientation");
    btTransform massLocal = actor->massLocal;
    btQuaternion rotation(orientation.x, orientation.y, orientation.z, orientation.w);
    // A quaternion near zero length cannot be normalised, so it falls back to identity instead of
    // being refused.
    massLocal.setRotation(rotation.length2() > 1e-12f ? rotation.normalized() : btQuaternion::getIdentity());
    MoveMassFrame(scene, *actor, massLocal);
}

// Uses the plain lookup, so any actor answers, not only dynamic ones. For a body the object's
// origin is its centre of mass.
Vector3f GetMassGlobalPosition(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr ? FromBullet(actor->object->getWorldTransform().getOrigin()) : Vector3f();
}

Vector3f GetMassSpaceInertiaTensor(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? FromBullet(actor->inertia) : Vector3f();
}

void SetMassSpaceInertiaTensor(Scene& scene, ActorId id, const Vector3f& inertia)
{
    Actor* actor = FindBody(scene, id, "SetMassSpaceInertiaTensor");
    if (actor == nullptr)
        return;
    // Zero components are allowed. Negative or non-finite ones are reported.
    if (!IsFinite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
        return ReportInvalidParameter(*scene.sdk, "SetMassSpaceInertiaTensor");
    actor->inertia = ToBullet(inertia);
    ApplyMassProperties(*actor);
}

namespace
{
// Damping and the limits are the kit's own: Bullet's damping stays off.
float GetBodyValue(const Scene& scene, ActorId id, float BodyDesc::*field)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? actor->body.*field : 0.0f;
}

void SetBodyValue(Scene& scene, ActorId id, float BodyDesc::*field, float value, const char* call)
{
    Actor* actor = FindBody(scene, id, call);
    if (actor == nullptr)
        return;
    if (!std::isfinite(value) || value < 0.0f)
        return ReportInvalidParameter(*scene.sdk, call);
    actor->body.*field = value;
}
} // namespace

float GetLinearDamping(const Scene& scene, ActorId id)
{
    return GetBodyValue(scene, id, &BodyDesc::linearDamping);
}

void SetLinearDamping(Scene& scene, ActorId id, float value)
{
    SetBodyValue(scene, id, &BodyDesc::linearDamping, value, "SetLinearDamping");
}

float GetAngularDamping(const Scene& scene, ActorId id)
{
    return GetBodyValue(scene, id, &BodyDesc::angularDamping);
}

void SetAngularDamping(Scene& scene, ActorId id, float value)
{
    SetBodyValue(scene, id, &BodyDesc::angularDamping, value, "SetAngularDamping");
}

float GetMaxAngularVelocity(const Scene& scene, ActorId id)
{
    return GetBodyValue(scene, id, &BodyDesc::maxAngularVelocity);
}

void SetMaxAngularVelocity(Scene& scene, ActorId id, float value)
{
    SetBodyValue(scene, id, &BodyDesc::maxAngularVelocity, value, "SetMaxAngularVelocity");
}

float GetSleepLinearVelocity(const Scene& scene, ActorId id)
{
    return GetBodyValue(scene, id, &BodyDesc::sleepLinearVelocity);
}

void SetSleepLinearVelocity(Scene& scene, ActorId id, float value)
{
    SetBodyValue(scene, id, &BodyDesc::sleepLinearVelocity, value, "SetSleepLinearVelocity");
}

float GetSleepAngularVelocity(const Scene& scene, ActorId id)
{
    return GetBodyValue(scene, id, &BodyDesc::sleepAngularVelocity);
}

void SetSleepAngularVelocity(Scene& scene, ActorId id, float value)
{
    SetBodyValue(scene, id, &BodyDesc::sleepAngularVelocity, value, "SetSleepAngularVelocity");
}

int GetSolverIterationCount(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? actor->body.solverIterationCount : 0;
}

void SetSolverIterationCount(Scene& scene, ActorId id, int count)
{
    Actor* actor = FindBody(scene, id, "SetSolverIterationCount");
    if (actor == nullptr)
        return;
    // Counts outside 1 to 255 are reported. PrepareBodies takes the largest count among awake
    // dynamic bodies as the world's iteration count.
    if (count < 1 || count > 255)
        return ReportInvalidParameter(*scene.sdk, "SetSolverIterationCount");
    actor->body.solverIterationCount = count;
}

Vector3f GetLinearVelocity(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? FromBullet(Body(*actor)->getLinearVelocity()) : Vector3f();
}

void SetLinearVelocity(Scene& scene, ActorId id, const Vector3f& velocity)
{
    Actor* actor = FindBody(scene, id, "SetLinearVelocity");
    if (actor == nullptr)
        return;
    if (!IsFinite(velocity))
        return ReportInvalidParameter(*scene.sdk, "SetLinearVelocity");
    Body(*actor)->setLinearVelocity(ToBullet(velocity));
    // Also clears any other non-finite motion left on the body, and re-enables simulation if
    // Bullet had disabled it.
    ForgetNonFiniteMotion(*actor);
    // Kinematic bodies are not woken, because WakeUp ignores them.
    if (!IsKinematic(*actor))
        WakeUp(scene, id, kDefaultWakeCounter);
}

Vector3f GetAngularVelocity(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr ? FromBullet(Body(*actor)->getAngularVelocity()) : Vector3f();
}

void SetAngularVelocity(Scene& scene, ActorId id, const Vector3f& velocity)
{
    Actor* actor = FindBody(scene, id, "SetAngularVelocity");
    if (actor == nullptr)
        return;
    if (!IsFinite(velocity))
        return ReportInvalidParameter(*scene.sdk, "SetAngularVelocity");
    Body(*actor)->setAngularVelocity(ToBullet(velocity));
    ForgetNonFiniteMotion(*actor);
    if (!IsKinematic(*actor))
        WakeUp(scene, id, kDefaultWakeCounter);
}

Vector3f GetPointVelocity(const Scene& scene, ActorId id, const Vector3f& worldPoint)
{
    const Actor* actor = PeekBody(scene, id);
    if (actor == nullptr)
        return Vector3f();
    const btRigidBody& body = *Body(*actor);
    // Bullet wants the point relative to the centre of mass, not to the actor frame.
    return FromBullet(body.getVelocityInLocalPoint(ToBullet(worldPoint) - body.getCenterOfMassPosition()));
}

Vector3f GetLocalPointVelocity(const Scene& scene, ActorId id, const Vector3f& localPoint)
{
    const Actor* actor = PeekBody(scene, id);
    if (actor == nullptr)
        return Vector3f();
    // The local point is taken in the actor frame, which differs from the centre-of-mass frame
    // when massLocal is not identity.
    return GetPointVelocity(scene, id, FromBullet(ActorFrame(*actor) * ToBullet(localPoint)));
}

void AddForce(Scene& scene, ActorId id, const Vector3f& force, int mode, bool local)
{
    Actor* actor = FindBody(scene, id, "AddForce");
    if (actor == nullptr)
        return;
    if (!IsFinite(force))
        return ReportInvalidParameter(*scene.sdk, "AddForce");
    // After the finiteness check, kinematic bodies and unknown modes are ignored without a report.
    if (IsKinematic(*actor) || mode < kForceModeForce || mode > kForceModeAcceleration)
        return;
    btRigidBody& body = *Body(*actor);
    const btVector3 world = local ? quatRotate(ActorFrame(*actor).getRotation(), ToBullet(force)) : ToBullet(force);
    const float mass = actor->body.mass;
    switch (mode)
    {
    case kForceModeForce:
        body.applyCentralForce(world);
        break;
    case kForceModeImpulse:
        body.applyCentralImpulse(world);
        break;
    case kForceModeVelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + world);
        break;
    case kForceModeSmoothImpulse:
        // Smooth modes only gather an impulse. PrepareBodies spreads it over the next step as a
        // force.
        actor->smoothForce += world;
        break;
    case kForceModeSmoothVelocityChange:
        // A velocity change times mass is the impulse that gives it. For example, 2 m/s on a 3 kg
        // body gathers 6.
        actor->smoothForce += world * mass;
        break;
    default:
        // The remaining mode is an acceleration, turned into a force by multiplying by mass.
        body.applyCentralForce(world * mass);
        break;
    }
    WakeUp(scene, id, kDefaultWakeCounter);
}

void AddTorque(Scene& scene, ActorId id, const Vector3f& torque, int mode, bool local)
{
    Actor* actor = FindBody(scene, id, "AddTorque");
    if (actor == nullptr)
        return;
    if (!IsFinite(torque))
        return ReportInvalidParameter(*scene.sdk, "AddTorque");
    if (IsKinematic(*actor) || mode < kForceModeForce || mode > kForceModeAcceleration)
        return;
    btRigidBody& body = *Body(*actor);
    const btVector3 world = local ? quatRotate(ActorFrame(*actor).getRotation(), ToBullet(torque)) : ToBullet(torque);
    switch (mode)
    {
    case kForceModeForce:
        body.applyTorque(world);
        break;
    case kForceModeImpulse:
        body.applyTorqueImpulse(world);
        break;
    case kForceModeVelocityChange:
        // The change is scaled by the angular factor, so a body with frozen rotation does not
        // turn.
        body.setAngularVelocity(body.getAngularVelocity() + world * body.getAngularFactor());
        break;
    case kForceModeSmoothImpulse:
        actor->smoothTorque += world;
        break;
    case kForceModeSmoothVelocityChange:
        // Torque velocity changes and accelerations are multiplied by the world inertia to become
        // an impulse or a torque.
        actor->smoothTorque += WorldInertiaTimes(body, world);
        break;
    default:
        body.applyTorque(WorldInertiaTimes(body, world));
        break;
    }
    WakeUp(scene, id, kDefaultWakeCounter);
}

void AddForceAtPosition(Scene& scene, ActorId id, const Vector3f& force, const Vector3f& position, int mode)
{
    Actor* actor = FindBody(scene, id, "AddForceAtPosition");
    if (actor == nullptr)
        return;
    if (!IsFinite(force) || !IsFinite(position))
        return ReportInvalidParameter(*scene.sdk, "AddForceAtPosition");
    if (IsKinematic(*actor) || mode < kForceModeForce || mode > kForceModeAcceleration)
        return;
    const btRigidBody& body = *Body(*actor);
    // The lever arm is taken from the centre of mass before AddForce runs. Both AddForce and
    // AddTorque validate the mode again and wake the body.
    const btVector3 arm = ToBullet(position) - body.getCenterOfMassPosition();
    AddForce(scene, id, force, mode, false);
    // The torque of a force at a point; in the velocity modes the same lever turns it.
    const btVector3 torque = arm.cross(ToBullet(force));
    if (mode == kForceModeVelocityChange || mode == kForceModeSmoothVelocityChange || mode == kForceModeAcceleration)
    {
        const btVector3 turning = body.getInvInertiaTensorWorld() * (arm.cross(ToBullet(force) * actor->body.mass));
        AddTorque(scene, id, FromBullet(turning), mode, false);
    }
    else
        AddTorque(scene, id, FromBullet(torque), mode, false);
}

bool IsSleeping(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    return actor != nullptr && actor->object->getActivationState() == ISLAND_SLEEPING;
}

void PutToSleep(Scene& scene, ActorId id)
{
    Actor* actor = FindBody(scene, id, "PutToSleep");
    if (actor == nullptr || IsKinematic(*actor))
        return;
    btRigidBody& body = *Body(*actor);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
}

void WakeUp(Scene& scene, ActorId id, float wakeCounter)
{
    Actor* actor = FindBody(scene, id, "WakeUp");
    if (actor == nullptr || IsKinematic(*actor))
        return;
    if (!std::isfinite(wakeCounter) || wakeCounter < 0.0f)
        return ReportInvalidParameter(*scene.sdk, "WakeUp");
    btRigidBody& body = *Body(*actor);
    body.forceActivationState(ACTIVE_TAG);
    // Bullet lets a body sleep once it has rested for gDeactivationTime.
    body.setDeactivationTime(std::max(0.0f, gDeactivationTime - wakeCounter));
}

float GetWakeCounter(const Scene& scene, ActorId id)
{
    const Actor* actor = PeekBody(scene, id);
    if (actor == nullptr || actor->object->getActivationState() == ISLAND_SLEEPING)
        return 0.0f;
    // The reverse of WakeUp's mapping, so a body that has rested the full time, or is asleep,
    // reads 0.
    return std::max(0.0f, gDeactivationTime - actor->object->getDeactivationTime());
}

// Any non-finite piece of motion is reset on its own. The two smoothed sums are cleared together.
void ForgetNonFiniteMotion(Actor& actor)
{
    btRigidBody* body = Body(actor);
    if (body == nullptr)
        return;
    const auto finite = [](const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    };
    const btVector3 zero(0, 0, 0);
    if (!finite(body->getLinearVelocity()))
        body->setLinearVelocity(zero);
    if (!finite(body->getAngularVelocity()))
        body->setAngularVelocity(zero);
    if (!finite(body->getTotalForce()) || !finite(body->getTotalTorque()))
        body->clearForces();
    if (!finite(actor.smoothForce) || !finite(actor.smoothTorque))
    {
        actor.smoothForce = zero;
        actor.smoothTorque = zero;
    }
    // Bullet stops simulating a body whose bounds went out of range.
    if (body->getActivationState() == DISABLE_SIMULATION)
        body->forceActivationState(IsKinematic(actor) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

void PrepareBodies(Scene& scene, float dt)
{
    const float globalMaxAngular = GetParameter(*scene.sdk, Parameter::kMaxAngularVelocity);
    // The global sleep parameters are stored squared, so their roots are taken to compare them
    // with per-body speeds.
    const float globalSleepLinear = std::sqrt(GetParameter(*scene.sdk, Parameter::kSleepLinearVelocitySquared));
    const float globalSleepAngular = std::sqrt(GetParameter(*scene.sdk, Parameter::kSleepAngularVelocitySquared));
    // Starts at 1 so the world never gets 0 iterations, even when no dynamic body is awake.
    int iterations = 1;
    scene.actors.ForEach([&](Actor& actor) {
        btRigidBody* body = Body(actor);
        if (body == nullptr)
            return;
        // Targets are consumed even on kinematic bodies. Placing at target × massLocal puts the
        // centre of mass where the actor frame should be.
        if (actor.hasTarget)
        {
            // Bullet turns the move from the last pose to this one into the body's velocity.
            body->setWorldTransform(actor.target * actor.massLocal);
            actor.hasTarget = false;
        }
        if (IsKinematic(actor) || !body->isActive())
            return;
        iterations = std::max(iterations, actor.body.solverIterationCount);
        // A negative per-body value means "use the global value".
        const float sleepLinear = actor.body.sleepLinearVelocity >= 0.0f ? actor.body.sleepLinearVelocity : globalSleepLinear;
        const float sleepAngular =
            actor.body.sleepAngularVelocity >= 0.0f ? actor.body.sleepAngularVelocity : globalSleepAngular;
        // The last thresholds sent are cached on the actor, so Bullet is only updated when they
        // change.
        if (sleepLinear != actor.sleepLinear || sleepAngular != actor.sleepAngular)
        {
            body->setSleepingThresholds(sleepLinear, sleepAngular);
            actor.sleepLinear = sleepLinear;
            actor.sleepAngular = sleepAngular;
        }
        if (!actor.smoothForce.isZero() || !actor.smoothTorque.isZero())
        {
            // An impulse J applied as the force J/dt over one step gives the same momentum.
            body->applyCentralForce(actor.smoothForce / dt);
            body->applyTorque(actor.smoothTorque / dt);
            actor.smoothForce.setZero();
            actor.smoothTorque.setZero();
        }
        if (actor.body.linearDamping != 0.0f)
            body->setLinearVelocity(body->getLinearVelocity() * std::max(0.0f, 1.0f - actor.body.linearDamping * dt));
        btVector3 angular = body->getAngularVelocity() * std::max(0.0f, 1.0f - actor.body.angularDamping * dt);
        const float maxAngular = actor.body.maxAngularVelocity >= 0.0f ? actor.body.maxAngularVelocity : globalMaxAngular;
        const btScalar speed2 = angular.length2();
        // The angular velocity is clamped to its limit while keeping its direction: a speed of 20
        // with a limit of 10 is halved.
        if (speed2 > maxAngular * maxAngular && speed2 > 0.0f)
            angular *= maxAngular / std::sqrt(speed2);
        body->setAngularVelocity(angular);
    });
    // One iteration count serves the whole world, so the most demanding awake body sets it.
    scene.world->getSolverInfo().m_numIterations = iterations;
}

void FinishBodies(Scene& scene)
{
    // Skips the walk when the scene has no triggers on dynamic actors. Only awake actors with
    // triggers are placed again.
    if (scene.dynamicTriggerCount == 0)
        return;
    scene.actors.ForEach([&](Actor& actor) {
        if (actor.dynamic && actor.triggerCount != 0 && actor.object->isActive())
            PlaceTriggers(scene, actor);
    });
}
} // namespace kit
