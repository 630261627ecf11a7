#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
bool IsValid(const ShapeDesc& desc)
{
    const bool sizes = IsFinite(desc.size) && desc.size.x > 0.0f &&
                       (desc.type != kShapeBox || (desc.size.y > 0.0f && desc.size.z > 0.0f)) &&
                       (desc.type != kShapeCapsule || desc.size.y >= 0.0f);
    const bool known = desc.type == kShapeBox || desc.type == kShapeSphere || desc.type == kShapeCapsule;
    return known && sizes && IsFinite(desc.localPose.position) && IsFinite(desc.localPose.rotation) &&
           desc.group >= 0 && desc.group < 32;
}

bool IsValid(const Pose& pose)
{
    return IsFinite(pose.position) && IsFinite(pose.rotation);
}

std::unique_ptr<btCollisionShape> MakeCollisionShape(const ShapeDesc& desc)
{
    switch (desc.type)
    {
    case kShapeSphere:
        return std::make_unique<btSphereShape>(desc.size.x);
    case kShapeCapsule:
        return std::make_unique<btCapsuleShape>(desc.size.x, desc.size.y);
    default:
        return std::make_unique<btBoxShape>(ToBullet(desc.size));
    }
}

btRigidBody* Body(const Actor& actor)
{
    return actor.dynamic ? static_cast<btRigidBody*>(actor.object.get()) : nullptr;
}

// A dynamic actor's mass properties follow its shapes.
void UpdateMass(Actor& actor)
{
    btRigidBody* body = Body(actor);
    if (body == nullptr)
        return;
    btVector3 inertia = ToBullet(actor.body.inertia);
    if (inertia.isZero() && actor.compound->getNumChildShapes() > 0)
        actor.compound->calculateLocalInertia(actor.body.mass, inertia);
    body->setMassProps(actor.body.mass, inertia);
    body->updateInertiaTensor();
}

void AddToWorld(Scene& scene, Actor& actor)
{
    if (btRigidBody* body = Body(actor))
        scene.world->addRigidBody(body);
    else
        scene.world->addCollisionObject(actor.object.get());
}

void RemoveFromWorld(Scene& scene, Actor& actor)
{
    if (btRigidBody* body = Body(actor))
        scene.world->removeRigidBody(body);
    else
        scene.world->removeCollisionObject(actor.object.get());
}

Actor* FindActor(const Scene& scene, ActorId id, const char* call)
{
    Actor* actor = scene.actors.Find(id);
    if (actor == nullptr)
        ReportInvalidParameter(*scene.sdk, call);
    return actor;
}

Shape* FindShape(const Scene& scene, ShapeId id, const char* call)
{
    Shape* shape = scene.shapes.Find(id);
    if (shape == nullptr)
        ReportInvalidParameter(*scene.sdk, call);
    return shape;
}

// Shapes join the compound at the end; removing one moves the last child into its place.
void RebuildChildren(Actor& actor)
{
    while (actor.compound->getNumChildShapes() > 0)
        actor.compound->removeChildShapeByIndex(actor.compound->getNumChildShapes() - 1);
    for (Shape* shape : actor.shapes)
        actor.compound->addChildShape(ToBullet(shape->desc.localPose), shape->collisionShape.get());
}
} // namespace

ActorId CreateActor(Scene& scene, const ActorDesc& desc)
{
    const bool bodyValid = !desc.dynamic || (std::isfinite(desc.body.mass) && desc.body.mass > 0.0f &&
                                              IsFinite(desc.body.inertia) && IsFinite(desc.body.linearVelocity) &&
                                              IsFinite(desc.body.angularVelocity));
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
    actor.userData = desc.userData;
    actor.body = desc.body;
    actor.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(desc.shapes.size()));
    if (desc.dynamic)
    {
        auto body = std::make_unique<btRigidBody>(desc.body.mass, nullptr, actor.compound.get());
        body->setSleepingThresholds(std::sqrt(GetParameter(*scene.sdk, Parameter::kSleepLinearVelocitySquared)),
                                    std::sqrt(GetParameter(*scene.sdk, Parameter::kSleepAngularVelocitySquared)));
        actor.object = std::move(body);
    }
    else
    {
        actor.object = std::make_unique<btCollisionObject>();
        actor.object->setCollisionShape(actor.compound.get());
        actor.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    actor.object->setWorldTransform(ToBullet(desc.pose));
    actor.object->setUserPointer(&actor);
    actor.id = scene.actors.Add(std::move(owned));
    AddToWorld(scene, actor);
    for (const ShapeDesc& shape : desc.shapes)
        CreateShape(scene, actor.id, shape);
    if (btRigidBody* body = Body(actor))
    {
        UpdateMass(actor);
        body->setLinearVelocity(ToBullet(desc.body.linearVelocity));
        body->setAngularVelocity(ToBullet(desc.body.angularVelocity));
    }
    return actor.id;
}

void ReleaseActor(Scene& scene, ActorId id)
{
    Actor* actor = FindActor(scene, id, "ReleaseActor");
    if (actor == nullptr)
        return;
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
    Actor* actor = FindActor(scene, actorId, "CreateShape");
    if (actor == nullptr)
        return kNoId;
    if (!IsValid(desc))
    {
        ReportInvalidParameter(*scene.sdk, "CreateShape");
        return kNoId;
    }
    auto owned = std::make_unique<Shape>();
    Shape& shape = *owned;
    shape.actor = actor;
    shape.scene = &scene;
    shape.desc = desc;
    shape.collisionShape = MakeCollisionShape(desc);
    shape.collisionShape->setUserPointer(&shape);
    shape.id = scene.shapes.Add(std::move(owned));
    AddMaterialUse(scene, desc.material);
    actor->shapes.push_back(&shape);
    actor->compound->addChildShape(ToBullet(desc.localPose), shape.collisionShape.get());
    if (!actor->dynamic)
        ++scene.staticShapeCount;
    UpdateMass(*actor);
    RefreshActorPairs(scene, *actor);
    return shape.id;
}

void ReleaseShape(Scene& scene, ShapeId id)
{
    Shape* shape = FindShape(scene, id, "ReleaseShape");
    if (shape == nullptr)
        return;
    Actor& actor = *shape->actor;
    actor.shapes.erase(std::find(actor.shapes.begin(), actor.shapes.end(), shape));
    RebuildChildren(actor);
    if (!actor.dynamic)
        --scene.staticShapeCount;
    RemoveMaterialUse(scene, shape->desc.material);
    for (auto pair = scene.ignoredPairs.begin(); pair != scene.ignoredPairs.end();)
        pair = pair->first == id || pair->second == id ? scene.ignoredPairs.erase(pair) : std::next(pair);
    RefreshActorPairs(scene, actor);
    scene.shapes.Remove(id);
    UpdateMass(actor);
}

bool IsShapeLive(const Scene& scene, ShapeId shape)
{
    return scene.shapes.Find(shape) != nullptr;
}

std::vector<ShapeId> GetActorShapes(const Scene& scene, ActorId id)
{
    std::vector<ShapeId> shapes;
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
    RemoveMaterialUse(scene, shape->desc.material);
    shape->desc.material = material;
    AddMaterialUse(scene, material);
}

MaterialIndex GetShapeMaterial(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.material : 0;
}

void SetShapeGroup(Scene& scene, ShapeId id, int group)
{
    Shape* shape = FindShape(scene, id, "SetShapeGroup");
    if (shape == nullptr)
        return;
    if (group < 0 || group >= 32)
    {
        ReportInvalidParameter(*scene.sdk, "SetShapeGroup");
        return;
    }
    shape->desc.group = group;
    RefreshActorPairs(scene, *shape->actor);
}

int GetShapeGroup(const Scene& scene, ShapeId id)
{
    const Shape* shape = scene.shapes.Find(id);
    return shape != nullptr ? shape->desc.group : 0;
}

Pose GetActorPose(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr ? FromBullet(actor->object->getWorldTransform()) : Pose{};
}

void SetActorPose(Scene& scene, ActorId id, const Pose& pose)
{
    Actor* actor = FindActor(scene, id, "SetActorPose");
    if (actor == nullptr)
        return;
    if (!IsValid(pose))
    {
        ReportInvalidParameter(*scene.sdk, "SetActorPose");
        return;
    }
    actor->object->setWorldTransform(ToBullet(pose));
    if (btRigidBody* body = Body(*actor))
        body->setInterpolationWorldTransform(body->getWorldTransform());
    scene.world->updateSingleAabb(actor->object.get());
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
    if (Actor* actor = FindActor(scene, id, "SetActorGroup"))
        actor->group = group;
}

int GetActorGroup(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr ? actor->group : 0;
}

Vector3f GetLinearVelocity(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    const btRigidBody* body = actor != nullptr ? Body(*actor) : nullptr;
    return body != nullptr ? FromBullet(body->getLinearVelocity()) : Vector3f();
}

void SetLinearVelocity(Scene& scene, ActorId id, const Vector3f& velocity)
{
    Actor* actor = FindActor(scene, id, "SetLinearVelocity");
    btRigidBody* body = actor != nullptr ? Body(*actor) : nullptr;
    if (body == nullptr || !IsFinite(velocity))
    {
        if (actor != nullptr)
            ReportInvalidParameter(*scene.sdk, "SetLinearVelocity");
        return;
    }
    body->setLinearVelocity(ToBullet(velocity));
    body->activate();
}

Vector3f GetAngularVelocity(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    const btRigidBody* body = actor != nullptr ? Body(*actor) : nullptr;
    return body != nullptr ? FromBullet(body->getAngularVelocity()) : Vector3f();
}

void SetAngularVelocity(Scene& scene, ActorId id, const Vector3f& velocity)
{
    Actor* actor = FindActor(scene, id, "SetAngularVelocity");
    btRigidBody* body = actor != nullptr ? Body(*actor) : nullptr;
    if (body == nullptr || !IsFinite(velocity))
    {
        if (actor != nullptr)
            ReportInvalidParameter(*scene.sdk, "SetAngularVelocity");
        return;
    }
    body->setAngularVelocity(ToBullet(velocity));
    body->activate();
}

bool IsSleeping(const Scene& scene, ActorId id)
{
    const Actor* actor = scene.actors.Find(id);
    return actor != nullptr && actor->dynamic && actor->object->getActivationState() == ISLAND_SLEEPING;
}
} // namespace kit
