#include "Runtime/Dynamics/World/KitSolver.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
bool IsGroup(int group)
{
    return group >= 0 && group < 32;
}

std::pair<ShapeId, ShapeId> PairKey(ShapeId a, ShapeId b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Compound children of two actors meet here before Bullet collides them.
bool ChildShapesMayCollide(const btCollisionShape* child0, const btCollisionShape* child1)
{
    const Shape* a = static_cast<const Shape*>(child0->getUserPointer());
    const Shape* b = static_cast<const Shape*>(child1->getUserPointer());
    return a == nullptr || b == nullptr || a->scene != b->scene || ShapesMayCollide(*a->scene, *a, *b);
}

const Actor* ActorOf(const btCollisionObject& object)
{
    if (object.getUserIndex() == kObjectActor)
        return static_cast<const Actor*>(object.getUserPointer());
    if (object.getUserIndex() == kObjectTrigger)
        return static_cast<const Shape*>(object.getUserPointer())->actor;
    return nullptr;
}

// Actors whose collisions are switched off meet nothing, so they neither touch nor wake; an
// actor's triggers do not meet the actor itself; two static actors never meet, so that level
// geometry makes no touch or trigger reports among itself.
struct ActorPairFilter final : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
            (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
            return false;
        const Actor* a = ActorOf(*static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const Actor* b = ActorOf(*static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (a == nullptr || b == nullptr)
            return true;
        return a != b && (a->dynamic || b->dynamic) && ((a->flags | b->flags) & kActorDisableCollision) == 0;
    }
};
ActorPairFilter gActorPairFilter;

// Drops the contact points that the last step moved apart from the manifolds of pairs of
// objects' own shapes, before new ones are found (as Bullet's compound path does for its
// children): a sliding contact then starts afresh each step rather than warm from points that
// have slid away. Poses do not change between here and the collision pass.
void RefreshDirectContacts(btCollisionDispatcher& dispatcher)
{
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& object0 = *manifold.getBody0();
        const btCollisionObject& object1 = *manifold.getBody1();
        if (manifold.getNumContacts() > 0 && (object0.isActive() || object1.isActive()) &&
            !object0.getCollisionShape()->isCompound() && !object1.getCollisionShape()->isCompound())
            manifold.refreshContactPoints(object0.getWorldTransform(), object1.getWorldTransform());
    }
}

// Shapes that are the collision objects' own (not compound children) are filtered here, every
// step, before Bullet collides them. Such a pair meets with its body first: Bullet's box-box test
// clips against the first box's face, and clipping a small box against a large ground's face
// keeps only some of its corners, which rocks a box sliding on it.
void FilteredNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // A pair Bullet would pass over (both asleep, say) needs neither the filter nor the order.
    if (!dispatcher.needsCollision(object0, object1))
        return;
    const btCollisionShape* shape0 = object0->getCollisionShape();
    const btCollisionShape* shape1 = object1->getCollisionShape();
    if (shape0->isCompound() || shape1->isCompound())
    {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    const auto* a = static_cast<const Shape*>(shape0->getUserPointer());
    const auto* b = static_cast<const Shape*>(shape1->getUserPointer());
    if (a != nullptr && b != nullptr && a->scene == b->scene && !ShapesMayCollide(*a->scene, *a, *b))
        return;
    if (btRigidBody::upcast(object0) != nullptr || btRigidBody::upcast(object1) == nullptr)
    {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    btBroadphasePair bodyFirst(pair);
    bodyFirst.m_pProxy0 = pair.m_pProxy1;
    bodyFirst.m_pProxy1 = pair.m_pProxy0;
    btCollisionDispatcher::defaultNearCallback(bodyFirst, dispatcher, info);
    pair.m_algorithm = bodyFirst.m_algorithm;
}

void Step(Scene& scene, float dt)
{
    btContactSolverInfo& info = scene.world->getSolverInfo();
    info.m_restitutionVelocityThreshold = -GetParameter(*scene.sdk, Parameter::kBounceThreshold);
    info.m_linearSlop = GetParameter(*scene.sdk, Parameter::kSkinWidth);
    scene.stepLength = dt;
    PrepareBodies(scene, dt);
    UpdateWheels(scene, dt);
    PrepareJoints(scene);
    RefreshDirectContacts(*scene.dispatcher);
    scene.world->stepSimulation(dt, 0);
    BreakOverloadedJoints(scene, dt);
    FinishBodies(scene);
    CollectReports(scene);
}
} // namespace

Scene* CreateScene(Sdk& sdk, const SceneDesc& desc)
{
    if (!IsFinite(desc.gravity) || !std::isfinite(desc.maxTimestep) || desc.maxTimestep <= 0.0f)
    {
        ReportInvalidParameter(sdk, "CreateScene");
        return nullptr;
    }
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gContactAddedCallback = &OnSurfaceContactAdded;
    auto scene = std::make_unique<Scene>();
    scene->sdk = &sdk;
    scene->desc = desc;
    scene->configuration = std::make_unique<btDefaultCollisionConfiguration>();
    scene->dispatcher = std::make_unique<btCollisionDispatcher>(scene->configuration.get());
    scene->broadphase = std::make_unique<btDbvtBroadphase>();
    scene->solver = std::make_unique<MaterialSolver>(*scene);
    scene->world = std::make_unique<btDiscreteDynamicsWorld>(scene->dispatcher.get(), scene->broadphase.get(),
                                                             scene->solver.get(), scene->configuration.get());
    scene->world->setGravity(ToBullet(desc.gravity));
    scene->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&gActorPairFilter);
    scene->dispatcher->setNearCallback(&FilteredNearCallback);
    // A body may sleep once it has rested as long as a fresh wake counter lasts.
    gDeactivationTime = kDefaultWakeCounter;
    btContactSolverInfo& info = scene->world->getSolverInfo();
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    scene->groupMasks.fill(0xFFFFFFFFu);
    // Material 0, the default every shape without a material uses.
    scene->materials.push_back(MaterialSlot{MaterialDesc{}, true, 0});
    Scene* made = scene.release();
    sdk.scenes.push_back(made);
    return made;
}

void ReleaseScene(Sdk& sdk, Scene* scene)
{
    const auto found = std::find(sdk.scenes.begin(), sdk.scenes.end(), scene);
    if (found == sdk.scenes.end())
    {
        ReportInvalidParameter(sdk, "ReleaseScene");
        return;
    }
    sdk.scenes.erase(found);
    std::vector<JointId> joints;
    scene->joints.ForEach([&](const Joint& joint) { joints.push_back(joint.id); });
    for (const JointId joint : joints)
        ReleaseJoint(*scene, joint);
    std::vector<ActorId> actors;
    scene->actors.ForEach([&](const Actor& actor) { actors.push_back(actor.id); });
    for (const ActorId actor : actors)
        ReleaseActor(*scene, actor);
    delete scene;
}

Sdk& GetSdk(const Scene& scene)
{
    return *scene.sdk;
}

void SetGravity(Scene& scene, const Vector3f& gravity)
{
    if (!IsFinite(gravity))
    {
        ReportInvalidParameter(*scene.sdk, "SetGravity");
        return;
    }
    scene.desc.gravity = gravity;
    scene.world->setGravity(ToBullet(gravity));
    // Bodies take the world's gravity when they join it; those already in it are told here.
    scene.actors.ForEach([&](const Actor& actor) {
        if (btRigidBody* body = btRigidBody::upcast(actor.object.get()))
            if ((body->getFlags() & BT_DISABLE_WORLD_GRAVITY) == 0)
                body->setGravity(ToBullet(gravity));
    });
}

Vector3f GetGravity(const Scene& scene)
{
    return scene.desc.gravity;
}

void SetTiming(Scene& scene, float maxTimestep, int maxIterations, int method)
{
    if (!std::isfinite(maxTimestep) || maxTimestep <= 0.0f || maxIterations < 1 ||
        (method != kTimeStepFixed && method != kTimeStepVariable))
    {
        ReportInvalidParameter(*scene.sdk, "SetTiming");
        return;
    }
    scene.desc.maxTimestep = maxTimestep;
    scene.desc.maxIterations = maxIterations;
    scene.desc.timeStepMethod = method;
}

void Simulate(Scene& scene, float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        ReportInvalidParameter(*scene.sdk, "Simulate");
        return;
    }
    if (scene.desc.timeStepMethod == kTimeStepVariable)
    {
        if (dt > 0.0f)
            Step(scene, dt);
        return;
    }
    scene.accumulator += dt;
    int steps = 0;
    while (scene.accumulator >= scene.desc.maxTimestep && steps < scene.desc.maxIterations)
    {
        Step(scene, scene.desc.maxTimestep);
        scene.accumulator -= scene.desc.maxTimestep;
        ++steps;
    }
    if (steps == scene.desc.maxIterations)
        scene.accumulator = std::min(scene.accumulator, scene.desc.maxTimestep);
}

int GetActorCount(const Scene& scene)
{
    return scene.actors.Count();
}

int GetStaticShapeCount(const Scene& scene)
{
    return scene.staticShapeCount;
}

void SetGroupCollisionFlag(Scene& scene, int group0, int group1, bool collide)
{
    if (!IsGroup(group0) || !IsGroup(group1))
    {
        ReportInvalidParameter(*scene.sdk, "SetGroupCollisionFlag");
        return;
    }
    const uint32_t bit0 = 1u << group0;
    const uint32_t bit1 = 1u << group1;
    scene.groupMasks[group0] = collide ? scene.groupMasks[group0] | bit1 : scene.groupMasks[group0] & ~bit1;
    scene.groupMasks[group1] = collide ? scene.groupMasks[group1] | bit0 : scene.groupMasks[group1] & ~bit0;
    scene.actors.ForEach([&](Actor& actor) { RefreshActorPairs(scene, actor); });
}

bool GetGroupCollisionFlag(const Scene& scene, int group0, int group1)
{
    return IsGroup(group0) && IsGroup(group1) && (scene.groupMasks[group0] & (1u << group1)) != 0;
}

void SetShapePairFlags(Scene& scene, ShapeId shape0, ShapeId shape1, uint32_t flags)
{
    Shape* a = scene.shapes.Find(shape0);
    Shape* b = scene.shapes.Find(shape1);
    if (a == nullptr || b == nullptr)
    {
        ReportInvalidParameter(*scene.sdk, "SetShapePairFlags");
        return;
    }
    if ((flags & kIgnorePair) != 0)
        scene.ignoredPairs.insert(PairKey(shape0, shape1));
    else
        scene.ignoredPairs.erase(PairKey(shape0, shape1));
    RefreshActorPairs(scene, *a->actor);
    RefreshActorPairs(scene, *b->actor);
}

uint32_t GetShapePairFlags(const Scene& scene, ShapeId shape0, ShapeId shape1)
{
    return scene.ignoredPairs.count(PairKey(shape0, shape1)) != 0 ? kIgnorePair : 0;
}

void SetActorGroupPairFlags(Scene& scene, int group0, int group1, uint32_t flags)
{
    if (group0 < 0 || group1 < 0 || group0 > 0xFFFF || group1 > 0xFFFF)
    {
        ReportInvalidParameter(*scene.sdk, "SetActorGroupPairFlags");
        return;
    }
    scene.actorGroupPairFlags[{group0, group1}] = flags;
    scene.actorGroupPairFlags[{group1, group0}] = flags;
    scene.anyActorGroupPairFlags = std::any_of(scene.actorGroupPairFlags.begin(), scene.actorGroupPairFlags.end(),
                                               [](const auto& entry) { return entry.second != 0; });
}

uint32_t GetActorGroupPairFlags(const Scene& scene, int group0, int group1)
{
    const auto found = scene.actorGroupPairFlags.find({group0, group1});
    return found != scene.actorGroupPairFlags.end() ? found->second : 0;
}

bool ShapesMayCollide(const Scene& scene, const Shape& a, const Shape& b)
{
    // A trigger meets solid shapes only: it reports overlaps and, having no contact response, pushes
    // nothing.
    if (((a.desc.flags | b.desc.flags) & kShapeDisableCollision) != 0 ||
        (a.desc.flags & b.desc.flags & kShapeTrigger) != 0)
        return false;
    if (!GetGroupCollisionFlag(scene, a.desc.group, b.desc.group))
        return false;
    return scene.ignoredPairs.empty() || scene.ignoredPairs.count(PairKey(a.id, b.id)) == 0;
}

void RefreshActorPairs(Scene& scene, Actor& actor)
{
    btOverlappingPairCache& pairs = *scene.broadphase->getOverlappingPairCache();
    if (btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle())
        pairs.cleanProxyFromPairs(proxy, scene.dispatcher.get());
    for (Shape* shape : actor.shapes)
        if (shape->triggerObject && shape->triggerObject->getBroadphaseHandle() != nullptr)
            pairs.cleanProxyFromPairs(shape->triggerObject->getBroadphaseHandle(), scene.dispatcher.get());
}
} // namespace kit
