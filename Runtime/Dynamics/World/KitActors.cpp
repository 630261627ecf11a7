/*
 * Creates, releases and edits actors and their shapes in a scene built on a Bullet world. Each
 * actor owns one collision object: a rigid body when dynamic, otherwise a static collision object.
 * Its shape is either a compound of the actor's solid shapes or, for a lone solid shape at the
 * centre of mass, that shape itself. Trigger shapes get separate no-response objects that sit at
 * the actor frame and must be repositioned by hand. The object's transform is the actor frame
 * times the centre-of-mass offset massLocal, which ActorFrame removes again. Changes to a shape's
 * set, size, flags or placement end in ShapesChanged, and scene counters for static shapes,
 * wheels, triggers and material uses are kept in step on every create and release.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// Size means different things per type: box half extents, sphere and wheel radius in x, capsule
// radius in x and height in y; convex and triangle meshes ignore it. Non-finite sizes and unknown
// types are rejected.
bool IsValidSize(ShapeType type, const Vector3f& size)
{
    if (!IsFinite(size))
        return false;
    switch (type)
    {
    case kShapeBox:
        // A zero half extent is accepted; MakeCollisionShape then clamps the box margin to zero.
        return size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f;
    case kShapeSphere:
        return size.x > 0.0f;
    case kShapeCapsule:
        return size.x > 0.0f && size.y >= 0.0f;
    case kShapeConvex:
    case kShapeTriangleMesh:
        return true;
    case kShapeWheel:
        return size.x > 0.0f;
    }
    return false;
}

bool IsValid(const Pose& pose)
{
    return IsFinite(pose.position) && IsFinite(pose.rotation);
}

// A convex or triangle-mesh shape is rejected without its mesh pointer, for example a convex desc
// with a null convexMesh. The group must lie in 0..31, and a wheel also needs a valid wheel
// description.
bool IsValid(const ShapeDesc& desc)
{
    const bool meshGiven = (desc.type != kShapeConvex || desc.convexMesh != nullptr) &&
                           (desc.type != kShapeTriangleMesh || desc.triangleMesh != nullptr);
    return meshGiven && IsValidSize(desc.type, desc.size) && IsValid(desc.localPose) && desc.group >= 0 &&
           desc.group < 32 && (desc.type != kShapeWheel || IsValid(desc.wheel));
}

// Kinematic and static actors are not moved by the solver, so only dynamic, non-kinematic actors
// count here.
bool IsBodyMoving(const Actor& actor)
{
    return actor.dynamic && (actor.body.flags & kBodyKinematic) == 0;
}

std::unique_ptr<btCollisionShape> MakeCollisionShape(const ShapeDesc& desc)
{
    const Vector3f& size = desc.size;
    switch (desc.type)
    {
    case kShapeConvex:
    case kShapeTriangleMesh:
        return MakeMeshCollisionShape(desc);
    case kShapeSphere:
    case kShapeWheel:
        // A wheel's sphere only gives its bounds: it never joins the actor's compound.
        return std::make_unique<btSphereShape>(size.x);
    case kShapeCapsule:
        return std::make_unique<btCapsuleShape>(size.x, size.y);
    default:
    {
        // The collision margin lies inside a box; it cannot exceed its smallest half extent.
        auto box = std::make_unique<btBoxShape>(ToBullet(size));
        // For half extents (2, 0.01, 1) the margin drops to 0.01 if it was larger; a zero extent
        // gives a zero margin.
        const float smallest = std::min(size.x, std::min(size.y, size.z));
        box->setMargin(std::min(box->getMargin(), smallest));
        return box;
    }
    }
}

bool IsTrigger(const Shape& shape)
{
    return (shape.desc.flags & kShapeTrigger) != 0;
}


// addRigidBody gives the body the world's gravity, so the zero override must come after it. Static
// objects use the static filter and collide with everything except other statics.
void AddToWorld(Scene& scene, Actor& actor)
{
    if (btRigidBody* body = Body(actor))
    {
        scene.world->addRigidBody(body);
        if ((actor.body.flags & kBodyDisableGravity) != 0)
            body->setGravity(btVector3(0, 0, 0));
    }
    else
        scene.world->addCollisionObject(actor.object.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

// Mirrors AddToWorld, using the same rigid-body-or-not test.
void RemoveFromWorld(Scene& scene, Actor& actor)
{
    if (btRigidBody* body = Body(actor))
        scene.world->removeRigidBody(body);
    else
        scene.world->removeCollisionObject(actor.object.get());
}

// On an unknown id the report names the calling function, and the null return lets the caller stop
// there.
Shape* FindShape(const Scene& scene, ShapeId id, const char* call)
{
    Shape* shape = scene.shapes.Find(id);
    if (shape == nullptr)
        ReportInvalidParameter(*scene.sdk, call);
    return shape;
}

// Does nothing when the shape has no trigger object. The object leaves the world before it is
// destroyed, and both counters drop exactly as AttachTrigger raised them.
void DetachTrigger(Scene& scene, Shape& shape)
{
    if (shape.triggerObject)
    {
        scene.world->removeCollisionObject(shape.triggerObject.get());
        shape.triggerObject.reset();
        --shape.actor->triggerCount;
        if (shape.actor->dynamic)
            --scene.dynamicTriggerCount;
    }
}

// Expects a shape without a trigger object: CreateShape calls it on a new shape, and SetShapeFlag
// calls it after DetachTrigger. The trigger borrows the shape's collision shape rather than owning
// one.
void AttachTrigger(Scene& scene, Shape& shape)
{
    shape.triggerObject = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *shape.triggerObject;
    object.setCollisionShape(shape.collisionShape.get());
    object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             (shape.actor->dynamic ? 0 : btCollisionObject::CF_STATIC_OBJECT));
    // The user pointer and index let contact handling tell a trigger's Shape apart from an actor's
    // object.
    object.setUserPointer(&shape);
    object.setUserIndex(kObjectTrigger);
    // Triggers sit at the actor frame, not relative to the centre of mass, so PlaceTriggers must
    // follow every actor move.
    object.setWorldTransform(ActorFrame(*shape.actor) * ToBullet(shape.desc.localPose));
    scene.world->addCollisionObject(&object, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    ++shape.actor->triggerCount;
    if (shape.actor->dynamic)
        ++scene.dynamicTriggerCount;
}

// After the shape set or a shape's placement changed: the children, the triggers and the cached
// contacts follow.
void ShapesChanged(Scene& scene, Actor& actor)
{
    // The compound is rebuilt first so that the bounds update and pair refresh below work on the
    // new geometry.
    PlaceSolidShapes(actor);
    UpdateSurfaceCallbacks(actor);
    // Queries and sweeps before the next step see the new shapes.
    scene.world->updateSingleAabb(actor.object.get());
    RefreshActorPairs(scene, actor);
}
} // namespace

// Solid shapes are the compound's children, placed relative to the centre of mass; a trigger is
// an object of its own, which never responds to contacts. An actor's lone solid shape at its
// centre of mass is the object's own shape: Bullet collides it directly, which is cheaper than a
// compound of one.
bool PlaceSolidShapes(Actor& actor)
{
    // The compound is rebuilt from scratch on every call; removing from the end avoids reindexing
    // children.
    while (actor.compound->getNumChildShapes() > 0)
        actor.compound->removeChildShapeByIndex(actor.compound->getNumChildShapes() - 1);
    // The object's transform is frame × massLocal, so a child must be massLocal⁻¹ × localPose to
    // land at frame × localPose. With massLocal at (0,1,0) and a shape at local (0,1,0), the child
    // sits at identity.
    const btTransform toMass = actor.massLocal.inverse();
    Shape* lone = nullptr;
    int solids = 0;
    for (Shape* shape : actor.shapes)
        if (IsSolid(*shape))
        {
            actor.compound->addChildShape(toMass * ToBullet(shape->desc.localPose), shape->collisionShape.get());
            lone = shape;
            ++solids;
        }
    btCollisionShape* wanted = actor.compound.get();
    // When exactly one shape was solid, lone is that shape. If it sits at identity, the object
    // uses its shape directly instead of a one-child compound.
    if (solids == 1 && IsIdentity(toMass * ToBullet(lone->desc.localPose)))
        wanted = lone->collisionShape.get();
    // Returns whether the object's shape pointer changed. With no solid shapes the object keeps
    // the empty compound.
    if (actor.object->getCollisionShape() == wanted)
        return false;
    actor.object->setCollisionShape(wanted);
    return true;
}

bool IsIdentity(const btTransform& transform)
{
    // Each basis entry must be within 1e-6 of the identity, so a rotation of 0.001 rad already
    // fails. The origin check uses Bullet's fuzzyZero on its squared length.
    const float tolerance = 1e-6f;
    const btMatrix3x3& basis = transform.getBasis();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (std::fabs(basis[row][column] - (row == column ? 1.0f : 0.0f)) > tolerance)
                return false;
    return transform.getOrigin().fuzzyZero();
}

btRigidBody* Body(const Actor& actor)
{
    // Only dynamic actors are constructed as btRigidBody in CreateActor, which is what makes the
    // static_cast valid; static actors yield null.
    return actor.dynamic ? static_cast<btRigidBody*>(actor.object.get()) : nullptr;
}

btTransform ActorFrame(const Actor& actor)
{
    // massAtFrame records that massLocal is the identity, so the inverse can be skipped.
    if (actor.massAtFrame)
        return actor.object->getWorldTransform();
    return actor.object->getWorldTransform() * actor.massLocal.inverse();
}

void PlaceTriggers(Scene& scene, Actor& actor)
{
    // Triggers are not moved by the world, so each one is placed and its broadphase bounds
    // refreshed here.
    if (actor.triggerCount == 0)
        return;
    const btTransform frame = ActorFrame(actor);
    for (Shape* shape : actor.shapes)
        if (shape->triggerObject)
        {
            shape->triggerObject->setWorldTransform(frame * ToBullet(shape->desc.localPose));
            scene.world->updateSingleAabb(shape->triggerObject.get());
        }
}

ActorId CreateActor(Scene& scene, const ActorDesc& desc)
{
    const BodyDesc& body = desc.body;
    // Body fields are checked only for dynamic actors, and all validation happens before anything
    // is allocated, so a rejected call leaves the scene untouched.
    const bool bodyValid =
        !desc.dynamic || (std::isfinite(body.mass) && body.mass > 0.0f && IsFinite(body.inertia) &&
                          IsValid(body.massLocalPose) && IsFinite(body.linearVelocity) &&
                          IsFinite(body.angularVelocity) && std::isfinite(body.linearDamping) &&
                          std::isfinite(body.angularDamping) && std::isfinite(body.wakeCounter));
    const bool shapesValid =
        std::all_of(desc.shapes.begin(), desc.shapes.end(), [](const ShapeDesc& shape) { return IsValid(shape); });
    if (!IsValid(desc.pose) || !bodyValid || !shapesValid)
    {
        ReportInvalidParameter(*scene.sdk, "CreateActor");
        return kNoId;
    }
    auto owned = std::make_unique<Actor>();
    Actor& actor = *owned;
    actor.dynamic = desc.dynamic;
    actor.group = desc.group;
    actor.flags = desc.flags;
    actor.userData = desc.userData;
    actor.body = body;
    actor.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(desc.shapes.size()));
    if (desc.dynamic)
    {
        actor.massLocal = ToBullet(body.massLocalPose);
        actor.massAtFrame = IsIdentity(actor.massLocal);
        // A zero inertia is a placeholder of (1,1,1) until UpdateMassFromShapes, after the shapes
        // exist, derives it from them with body.mass.
        actor.inertia = body.inertia.x == 0.0f && body.inertia.y == 0.0f && body.inertia.z == 0.0f
                            ? btVector3(1, 1, 1)
                            : ToBullet(body.inertia);
        // A null motion state keeps the world transform on the body itself, which
        // setWorldTransform below writes directly.
        actor.object = std::make_unique<btRigidBody>(body.mass, nullptr, actor.compound.get(), actor.inertia);
    }
    else
    {
        actor.object = std::make_unique<btCollisionObject>();
        actor.object->setCollisionShape(actor.compound.get());
        actor.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    // The pose is the actor frame; multiplying by massLocal puts the object at the centre of mass.
    actor.object->setWorldTransform(ToBullet(desc.pose) * actor.massLocal);
    actor.object->setUserPointer(&actor);
    actor.object->setUserIndex(kObjectActor);
    // The actor must be registered before SetBodyFlag and CreateShape, which look it up by id.
    actor.id = scene.actors.Add(std::move(owned));
    if (btRigidBody* rigid = Body(actor))
    {
        // The body was constructed with an identity transform, so interpolation is reset to start
        // from the real pose.
        rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
        rigid->setLinearVelocity(ToBullet(body.linearVelocity));
        rigid->setAngularVelocity(ToBullet(body.angularVelocity));
    }
    AddToWorld(scene, actor);
    if (Body(actor) != nullptr)
    {
        const uint32_t flags = actor.body.flags;
        // Clearing the flags and setting them again through SetBodyFlag makes every requested flag
        // a change, so each flag's effects run once the body is in the world.
        actor.body.flags = 0;
        SetBodyFlag(scene, actor.id, flags, true);
    }
    // Descriptors were validated above, but a triangle mesh on a moving body is still reported and
    // skipped; the actor is created without it.
    for (const ShapeDesc& shape : desc.shapes)
        CreateShape(scene, actor.id, shape);
    if (desc.dynamic && body.inertia.x == 0.0f && body.inertia.y == 0.0f && body.inertia.z == 0.0f)
        UpdateMassFromShapes(scene, actor.id, 0.0f, body.mass);
    return actor.id;
}

std::vector<ActorId> GetActors(const Scene& scene)
{
    std::vector<ActorId> actors;
    // Ids come out in the order the actor registry iterates.
    scene.actors.ForEach([&](const Actor& actor) { actors.push_back(actor.id); });
    return actors;
}

void ReleaseActor(Scene& scene, ActorId id)
{
    Actor* actor = scene.actors.Find(id);
    if (actor == nullptr)
    {
        ReportInvalidParameter(*scene.sdk, "ReleaseActor");
        return;
    }
    // Joints are unbound first. Shapes are then released from the back: each ReleaseShape erases
    // its entry, so the loop ends when the list is empty. Only then does the object leave the
    // world and the actor get destroyed.
    UnbindJoints(scene, *actor);
    while (!actor->shapes.empty())
        ReleaseShape(scene, actor->shapes.back()->id);
    RemoveFromWorld(scene, *actor);
    scene.actors.Remove(id);
}

bool IsActorLive(const Scene& scene, ActorId actor)
{
    return scene.actors.Find(actor) != nullptr;
}

ShapeId CreateShape(Scene& scene, ActorId actorId, const ShapeDesc& desc)
{
    Actor* actor = scene.actors.Find(actorId);
    if (actor == nullptr || !IsValid(desc))
    {
        ReportInvalidParameter(*scene.sdk, "CreateShape");
        return kNoId;
    }
    // Bullet cannot move a body by a triangle surface.
    if (desc.type == kShapeTriangleMesh && IsBodyMoving(*actor))
    {
        ReportTriangleSurfaceOnBody(*scene.sdk, "CreateShape");
        return kNoId;
    }
    auto owned = std::make_unique<Shape>();
    Shape& shape = *owned;
    shape.actor = actor;
    shape.scene = &scene;
    shape.desc = desc;
    if (desc.type == kShapeWheel)
    {
        // A wheel touches through its ray only: it is never a trigger.
        shape.desc.flags &= ~kShapeTrigger;
        shape.wheel = std::make_unique<WheelState>();
        ++scene.wheelShapeCount;
    }
    shape.mesh.Hold(desc);
    shape.collisionShape = MakeCollisionShape(desc);
    // The user pointer maps a Bullet collision shape back to its Shape.
    shape.collisionShape->setUserPointer(&shape);
    shape.id = scene.shapes.Add(std::move(owned));
    AddMaterialUse(scene, desc.material);
    actor->shapes.push_back(&shape);
    // staticShapeCount counts shapes on static actors, matched by the decrement in ReleaseShape.
    if (!actor->dynamic)
        ++scene.staticShapeCount;
    // The trigger needs the collision shape and actor set above, so it is attached only after
    // them.
    if (IsTrigger(shape))
        AttachTrigger(scene, shape);
    ShapesChanged(scene, *actor);
    return shape.id;
}

void ReleaseShape(Scene& scene, ShapeId id)
{
    Shape* shape = FindShape(scene, id, "ReleaseShape");
    if (shape == nullptr)
        return;
    Actor& actor = *shape->actor;
    // CreateShape always appended the shape to its actor's list, so find returns a valid position
    // here.
    actor.shapes.erase(std::find(actor.shapes.begin(), actor.shapes.end(), shape));
    DetachTrigger(scene, *shape);
    if (!actor.dynamic)
        --scene.staticShapeCount;
    if (shape->wheel)
        --scene.wheelShapeCount;
    RemoveMaterialUse(scene, shape->desc.material);
    // Ignored pairs naming this shape on either side are erased; erase returns the next element,
    // so the loop never skips one.
    for (auto pair = scene.ignoredPairs.begin(); pair != scene.ignoredPairs.end();)
        pair = pair->first == id || pair->second == id ? scene.ignoredPairs.erase(pair) : std::next(pair);
    // The compound is rebuilt while the collision shape still exists; only then does Remove
    // destroy the Shape and its collision shape.
    ShapesChanged(scene, actor);
    scene.shapes.Remove(id);
}

bool IsShapeLive(const Scene& scene, ShapeId shape)
{
    return scene.shapes.Find(shape) != nullptr;
}

std::vector<ShapeId> GetActorShapes(const Scene& scene, ActorId id)
{
    std::vector<ShapeId> shapes;
    // An unknown actor yields an empty list without a report.
    if (const Actor* actor = scene.actors.Find(id))
        for (const Shape* shape : actor->shapes)
            shapes.push_back(shape->id);
    return shapes;
}

ActorId GetShapeActor(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->actor->id : kNoId;
}

void* GetShapeUserData(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.userData : nullptr;
}

void SetShapeMaterial(Scene& scene, ShapeId id, MaterialIndex material)
{
    Shape* shape = FindShape(scene, id, "SetShapeMaterial");
    if (shape == nullptr)
        return;
    // Use counts move from the old material to the new; setting the same material removes and
    // re-adds it, a net zero. Geometry is untouched, so no ShapesChanged.
    RemoveMaterialUse(scene, shape->desc.material);
    shape->desc.material = material;
    AddMaterialUse(scene, material);
}

MaterialIndex GetShapeMaterial(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    // Getters on an unknown id return a neutral default (0, null, kShapeBox, empty pose) without a
    // report.
    return shape != nullptr ? shape->desc.material : 0;
}

void SetShapeGroup(Scene& scene, ShapeId id, int group)
{
    Shape* shape = FindShape(scene, id, "SetShapeGroup");
    if (shape == nullptr)
        return;
    // Uses the same 0..31 range that IsValid demands at creation.
    if (group < 0 || group >= 32)
    {
        ReportInvalidParameter(*scene.sdk, "SetShapeGroup");
        return;
    }
    shape->desc.group = group;
    // Only the actor's pairs are refreshed; the shape's geometry and placement are unchanged.
    RefreshActorPairs(scene, *shape->actor);
}

int GetShapeGroup(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.group : 0;
}

void SetShapeFlag(Scene& scene, ShapeId id, uint32_t flag, bool on)
{
    Shape* shape = FindShape(scene, id, "SetShapeFlag");
    if (shape == nullptr)
        return;
    const bool wasTrigger = IsTrigger(*shape);
    shape->desc.flags = on ? shape->desc.flags | flag : shape->desc.flags & ~flag;
    // Only a change in trigger state swaps objects. Turning a solid shape into a trigger detaches
    // nothing and attaches a new object; the reverse detaches only.
    if (wasTrigger != IsTrigger(*shape))
    {
        DetachTrigger(scene, *shape);
        if (IsTrigger(*shape))
            AttachTrigger(scene, *shape);
    }
    ShapesChanged(scene, *shape->actor);
}

uint32_t GetShapeFlags(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.flags : 0;
}

ShapeType GetShapeType(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.type : kShapeBox;
}

NxConvexMesh* GetShapeConvexMesh(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->mesh.convex : nullptr;
}

NxTriangleMesh* GetShapeTriangleMesh(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->mesh.triangle : nullptr;
}

uint32_t GetShapeMeshFlags(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.meshFlags : 0;
}

Vector3f GetShapeSize(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.size : Vector3f();
}

void SetShapeSize(Scene& scene, ShapeId id, const Vector3f& size)
{
    Shape* shape = FindShape(scene, id, "SetShapeSize");
    if (shape == nullptr)
        return;
    if (!IsValidSize(shape->desc.type, size))
    {
        ReportInvalidParameter(*scene.sdk, "SetShapeSize");
        return;
    }
    shape->desc.size = size;
    // The old collision shape goes once nothing refers to it any more.
    std::unique_ptr<btCollisionShape> old = std::move(shape->collisionShape);
    shape->collisionShape = MakeCollisionShape(shape->desc);
    shape->collisionShape->setUserPointer(shape);
    if (shape->triggerObject)
    {
        // The trigger object borrowed the old shape and must point at the new one before the old
        // one is freed.
        shape->triggerObject->setCollisionShape(shape->collisionShape.get());
        RefreshActorPairs(scene, *shape->actor);
    }
    ShapesChanged(scene, *shape->actor);
}

Pose GetShapeLocalPose(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.localPose : Pose{};
}

void SetShapeLocalPose(Scene& scene, ShapeId id, const Pose& pose)
{
    Shape* shape = FindShape(scene, id, "SetShapeLocalPose");
    if (shape == nullptr)
        return;
    if (!IsValid(pose))
    {
        ReportInvalidParameter(*scene.sdk, "SetShapeLocalPose");
        return;
    }
    shape->desc.localPose = pose;
    // Triggers are placed from the new local pose, then the compound is rebuilt for solid shapes.
    PlaceTriggers(scene, *shape->actor);
    ShapesChanged(scene, *shape->actor);
}

Pose GetShapeGlobalPose(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? FromBullet(ActorFrame(*shape->actor) * ToBullet(shape->desc.localPose)) : Pose{};
}

void SetShapeGlobalPose(Scene& scene, ShapeId id, const Pose& pose)
{
    Shape* shape = FindShape(scene, id, "SetShapeGlobalPose");
    if (shape == nullptr)
        return;
    if (!IsValid(pose))
    {
        ReportInvalidParameter(*scene.sdk, "SetShapeGlobalPose");
        return;
    }
    // A static actor's only shape moves the actor, so that the shape stays at the actor's frame.
    Actor& actor = *shape->actor;
    if (!actor.dynamic && actor.shapes.size() == 1)
    {
        if (!IsIdentity(ToBullet(shape->desc.localPose)))
            SetShapeLocalPose(scene, id, Pose{});
        SetActorPose(scene, actor.id, pose);
        return;
    }
    // local = frame⁻¹ × pose makes frame × local equal pose. With the actor at x = 5 and a target
    // at x = 7, the local pose becomes x = 2.
    SetShapeLocalPose(scene, id, FromBullet(ActorFrame(actor).inverse() * ToBullet(pose)));
}

bool GetShapeWorldBounds(const Scene& scene, ShapeId id, Vector3f& min, Vector3f& max)
{
    const Shape* shape = scene.shapes.Find(id);
    if (shape == nullptr)
        return false;
    btVector3 low;
    btVector3 high;
    // The bounds come from the shape's own collision shape at its world placement, for solid and
    // trigger shapes alike.
    shape->collisionShape->getAabb(ActorFrame(*shape->actor) * ToBullet(shape->desc.localPose), low, high);
    min = FromBullet(low);
    max = FromBullet(high);
    return true;
}

Pose GetActorPose(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    // Reports the actor frame, not the centre-of-mass transform Bullet stores.
    return actor != nullptr ? FromBullet(ActorFrame(*actor)) : Pose{};
}

void SetActorPose(Scene& scene, ActorId id, const Pose& pose)
{
    Actor* actor = scene.actors.Find(id);
    if (actor == nullptr || !IsValid(pose))
    {
        ReportInvalidParameter(*scene.sdk, "SetActorPose");
        return;
    }
    actor->object->setWorldTransform(ToBullet(pose) * actor->massLocal);
    // A teleport drops any pending kinematic target from MoveActorPose.
    actor->hasTarget = false;
    if (btRigidBody* body = Body(*actor))
    {
        body->setInterpolationWorldTransform(body->getWorldTransform());
        // A torque applied before the next step must already turn the body about its new axes.
        body->updateInertiaTensor();
        ForgetNonFiniteMotion(*actor);
    }
    // An object that is not in the broadphase has no handle, and updateSingleAabb needs one.
    if (actor->object->getBroadphaseHandle() != nullptr)
        scene.world->updateSingleAabb(actor->object.get());
    PlaceTriggers(scene, *actor);
}

void MoveActorPose(Scene& scene, ActorId id, const Pose& pose)
{
    Actor* actor = scene.actors.Find(id);
    if (actor == nullptr || !IsValid(pose))
    {
        ReportInvalidParameter(*scene.sdk, "MoveActorPose");
        return;
    }
    // Only kinematic rigid bodies keep a target; every other actor is teleported at once.
    if ((actor->body.flags & kBodyKinematic) == 0 || Body(*actor) == nullptr)
    {
        SetActorPose(scene, id, pose);
        return;
    }
    // The pose is only stored here; the current transform stays as it is.
    actor->target = ToBullet(pose);
    actor->hasTarget = true;
}

Pose GetActorTarget(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    if (actor == nullptr)
        return Pose{};
    // Without a target, the current actor frame is returned.
    return FromBullet(actor->hasTarget ? actor->target : ActorFrame(*actor));
}

bool IsDynamic(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr && actor->dynamic;
}

void* GetActorUserData(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr ? actor->userData : nullptr;
}

void SetActorGroup(Scene& scene, ActorId id, int group)
{
    if (Actor* actor = scene.actors.Find(id))
        actor->group = group;
    else
        ReportInvalidParameter(*scene.sdk, "SetActorGroup");
}

int GetActorGroup(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr ? actor->group : 0;
}

void SetActorFlag(Scene& scene, ActorId id, uint32_t flag, bool on)
{
    Actor* actor = scene.actors.Find(id);
    if (actor == nullptr)
    {
        ReportInvalidParameter(*scene.sdk, "SetActorFlag");
        return;
    }
    // Every actor flag change refreshes the actor's pairs, whichever flag it was.
    actor->flags = on ? actor->flags | flag : actor->flags & ~flag;
    RefreshActorPairs(scene, *actor);
}

bool ReadActorFlag(const Scene& scene, ActorId id, uint32_t flag)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr && (actor->flags & flag) != 0;
}
} // namespace kit
