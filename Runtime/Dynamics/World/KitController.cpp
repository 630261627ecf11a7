/*
 * Moves capsule character controllers through the scene by sweeping. Each controller owns a
 * kinematic actor with one capsule shape, keeps its own position, and copies that position to the
 * actor pose after each change so other sweeps see it. MoveController runs a Mover, which splits
 * the motion into up, sideways and down passes. Each pass slides along what it meets, uses the
 * step offset to climb, and uses the slope limit to decide where it stands. Hits go to the
 * descriptor's report callback, which may ask for a dynamic body to be pushed. A `moving` flag
 * refuses a nested move from inside that callback and delays a release until the move ends.
 */
#include "Runtime/Dynamics/World/KitController.h"

#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// Side and down passes slide along what they meet at most this many times per move.
const int kMaxSlides = 8;
// Motions and outward vectors at or below this length count as zero.
const float kTinyDistance = 1e-6f;
// How far past a touched edge, and above and below it, the ground under it is looked for.
const float kProbeReach = 0.02f;

bool IsValid(const ControllerDesc& desc)
{
    // Radius must be positive, while height and skin may be zero. Slope limit and step offset only
    // need to be finite.
    return IsFinite(desc.position) && std::isfinite(desc.radius) && desc.radius > 0.0f &&
           std::isfinite(desc.height) && desc.height >= 0.0f && std::isfinite(desc.slopeLimit) &&
           std::isfinite(desc.skinWidth) && desc.skinWidth >= 0.0f && std::isfinite(desc.stepOffset);
}

Controller* FindController(const Scene& scene, ControllerId id, const char* call)
{
    Controller* controller = scene.controllers.Find(id);
    if (controller == nullptr)
        ReportInvalidParameter(*scene.sdk, call);
    return controller;
}

const Shape* ShapeOfResult(const btCollisionWorld::LocalConvexResult& result)
{
    const btCollisionShape* root = result.m_hitCollisionObject->getCollisionShape();
    if (root == nullptr)
        return nullptr;
    if (!root->isCompound())
        return static_cast<const Shape*>(root->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(root);
    // For a compound hit, the child index is read from the local shape info. A missing or
    // out-of-range index gives no shape, and the hit is then ignored.
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    if (child < 0 || child >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<const Shape*>(compound->getChildShape(child)->getUserPointer());
}

// The nearest solid shape of the active groups along a sweep, the controller's own actor aside.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback
{
    SweepCallback(const Actor& self, uint32_t groups) : m_Self(self), m_Groups(groups) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Only actor objects take part. The controller's own actor and actors with collision
        // disabled are skipped before the narrow phase.
        if (object->getUserIndex() != kObjectActor || object->getUserPointer() == &m_Self)
            return false;
        return (static_cast<const Actor*>(object->getUserPointer())->flags & kActorDisableCollision) == 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const Shape* shape = ShapeOfResult(result);
        // Triggers, shapes with collision disabled, shapes whose group bit is clear in the active
        // groups, and hits no closer than the best so far all keep the current best fraction.
        if (shape == nullptr || (shape->desc.flags & (kShapeTrigger | kShapeDisableCollision)) != 0 ||
            (m_Groups & (1u << shape->desc.group)) == 0 || result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        hitShape = shape;
        point = result.m_hitPointLocal;
        // Bullet may report the normal in the hit object's space, so the normal is rotated into
        // the world when needed.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    const Shape* hitShape = nullptr;
    btVector3 point;
    btVector3 normal;

private:
    const Actor& m_Self;
    uint32_t m_Groups;
};

// A ray that meets solid actors other than the controller's own.
struct ProbeCallback final : btCollisionWorld::ClosestRayResultCallback
{
    ProbeCallback(const Actor& self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), m_Self(self)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex() == kObjectActor && object->getUserPointer() != &m_Self &&
               (static_cast<const Actor*>(object->getUserPointer())->flags & kActorDisableCollision) == 0;
    }

private:
    const Actor& m_Self;
};

struct Sweep
{
    const Shape* shape = nullptr;
    // How far the capsule may go, keeping its skin.
    float travel = 0.0f;
    Vector3f point;
    Vector3f normal;
};

class Mover
{
public:
    Mover(Scene& scene, Controller& controller, uint32_t groups, float elapsed)
        : m_Scene(scene), m_Controller(controller), m_Groups(groups), m_Elapsed(elapsed),
          m_Capsule(controller.desc.radius, controller.desc.height)
    {
    }

    uint32_t Move(const Vector3f& motion)
    {
        const Vector3f start = m_Controller.position;
        const Vector3f side(motion.x, 0.0f, motion.z);
        const bool sideways = Magnitude(side) > kTinyDistance;
        // The step offset applies only when there is horizontal motion. A negative offset counts
        // as none.
        const float step = sideways ? std::max(m_Controller.desc.stepOffset, 0.0f) : 0.0f;
        uint32_t flags = Pass(motion, step);
        // Stepping up onto ground too steep to walk is not allowed: the move runs again without it.
        if (m_SteepLanding && step > 0.0f && m_Controller.position.y > start.y + kTinyDistance)
        {
            m_Controller.position = start;
            m_SteepLanding = false;
            flags = Pass(motion, 0.0f);
        }
        return flags;
    }

private:
    uint32_t Pass(const Vector3f& motion, float step)
    {
        uint32_t flags = 0;
        // Up by the rising part of the motion and the step.
        const float up = std::max(motion.y, 0.0f) + step;
        float climbed = 0.0f;
        if (up > 0.0f)
        {
            const Vector3f before = m_Controller.position;
            if (SlideAlong(Vector3f(0, up, 0), false))
                flags |= kControllerAbove;
            // Only the height the step actually gained is given back on the way down. With step
            // 0.3 and a ceiling 0.1 above, climbed is 0.1, not 0.3.
            climbed = std::min(step, std::max(m_Controller.position.y - before.y, 0.0f));
        }
        // Sideways, sliding along walls.
        const Vector3f side(motion.x, 0.0f, motion.z);
        if (Magnitude(side) > kTinyDistance && SlideAlong(side, true))
            flags |= kControllerSides;
        // Down by the falling part of the motion and what the step climbed.
        const float down = std::max(-motion.y, 0.0f) + climbed;
        if (down > 0.0f && SlideAlong(Vector3f(0, -down, 0), false))
            flags |= kControllerBelow;
        return flags;
    }

    // Moves along the motion, sliding along what it meets; true when something was met. Sideways
    // moves treat everything as a wall; downward moves stop on walkable ground and slide down
    // steeper ground.
    bool SlideAlong(Vector3f motion, bool sideways)
    {
        bool touched = false;
        // The original direction is kept, so sliding can be cut off once it would run against it.
        const Vector3f intended = Normalize(motion);
        for (int i = 0; i < kMaxSlides; ++i)
        {
            const float length = Magnitude(motion);
            if (length <= kTinyDistance)
                break;
            const Vector3f direction = motion / length;
            const Sweep hit = Cast(direction, length);
            // The capsule advances even on a miss, and then the whole remaining length is used.
            m_Controller.position += direction * hit.travel;
            if (hit.shape == nullptr)
                break;
            touched = true;
            Report(*hit.shape, hit, direction, length);
            motion -= direction * hit.travel;
            Vector3f normal = hit.normal;
            if (sideways)
            {
                // Sideways the wall normal is flattened, so walls slide the capsule along them
                // without lifting or sinking it. A flat floor or ceiling gives no horizontal
                // normal and ends the pass.
                normal.y = 0.0f;
                if (Magnitude(normal) <= kTinyDistance)
                    break;
                normal = Normalize(normal);
            }
            else if (intended.y < 0.0f)
            {
                // Only a downward pass stops on walkable ground. Steep ground marks the landing
                // and lets the capsule slide down it.
                if (IsWalkable(hit))
                    break;
                m_SteepLanding = true;
            }
            // What is left of the motion, along the surface, never turned back against the intent.
            motion -= normal * Dot(motion, normal);
            // With 8 slides at most, corners that keep bouncing the motion stop rather than loop.
            if (Dot(motion, intended) <= 0.0f)
                break;
        }
        return touched;
    }

    // Ground is walkable by the slope of what the capsule touches. The rounded bottom meets the edge
    // of a step at a slant: there the surface just beyond the edge, under the contact, decides.
    bool IsWalkable(const Sweep& hit)
    {
        const float limit = m_Controller.desc.slopeLimit;
        // slopeLimit is compared directly with the world normal's y, so a larger limit lets less
        // ground count as walkable.
        if (hit.normal.y >= limit)
            return true;
        Vector3f outwards(hit.point.x - m_Controller.position.x, 0.0f, hit.point.z - m_Controller.position.z);
        // A contact straight under the axis has no outward direction and gives not walkable.
        if (Magnitude(outwards) <= kTinyDistance)
            return false;
        outwards = Normalize(outwards) * kProbeReach;
        // The probe is a vertical ray kProbeReach beyond the contact, running from kProbeReach
        // above it to kProbeReach below it. It lands on the top of a step rather than its rounded
        // edge.
        const btVector3 from = ToBullet(hit.point + outwards + Vector3f(0, kProbeReach, 0));
        const btVector3 to = ToBullet(hit.point + outwards - Vector3f(0, kProbeReach, 0));
        ProbeCallback probe(*m_Scene.actors.Find(m_Controller.actor), from, to);
        m_Scene.world->rayTest(from, to, probe);
        return probe.hasHit() && probe.m_hitNormalWorld.normalized().y() >= limit;
    }

    // Sweeps the capsule a skin further than asked, so that a capsule resting at its skin distance
    // still finds what it rests on.
    Sweep Cast(const Vector3f& direction, float length)
    {
        const float skin = m_Controller.desc.skinWidth;
        const float reach = length + skin;
        // The capsule is swept without rotation, so its axis stays Bullet's capsule axis, y.
        const btTransform from(btQuaternion::getIdentity(), ToBullet(m_Controller.position));
        const btTransform to(btQuaternion::getIdentity(), ToBullet(m_Controller.position + direction * reach));
        const Actor& self = *m_Scene.actors.Find(m_Controller.actor);
        SweepCallback callback(self, m_Groups);
        m_Scene.world->convexSweepTest(&m_Capsule, from, to, callback);
        Sweep sweep;
        if (callback.hitShape == nullptr)
        {
            sweep.travel = length;
            return sweep;
        }
        const float distance = callback.m_closestHitFraction * reach;
        sweep.shape = callback.hitShape;
        // travel keeps the skin gap and never goes backwards or beyond the request. With length
        // 0.5, skin 0.1 and a hit fraction of 0.4, reach is 0.6, the hit is 0.24 away, and travel
        // is 0.14.
        sweep.travel = std::clamp(distance - skin, 0.0f, length);
        sweep.point = FromBullet(callback.point);
        // A zero normal falls back to facing against the motion. Any normal is flipped so that it
        // opposes the direction, which the slide projection needs.
        btVector3 normal = callback.normal.fuzzyZero() ? -ToBullet(direction) : callback.normal.normalized();
        if (normal.dot(ToBullet(direction)) > 0.0f)
            normal = -normal;
        sweep.normal = FromBullet(normal);
        return sweep;
    }

    void Report(const Shape& shape, const Sweep& sweep, const Vector3f& direction, float length)
    {
        ControllerHitReport* callback = m_Controller.desc.callback;
        if (callback == nullptr)
            return;
        const ShapeId shapeId = shape.id;
        // Touching another controller's capsule gives only a controller-to-controller report, with
        // no shape data and no push.
        if (shape.actor->controller != kNoId)
        {
            callback->OnControllerHit(m_Controller.id, shape.actor->controller);
            return;
        }
        ControllerShapeHit hit;
        hit.controller = m_Controller.id;
        hit.controllerUserData = m_Controller.desc.userData;
        hit.shape = shapeId;
        hit.shapeUserData = shape.desc.userData;
        hit.worldPosition = sweep.point;
        hit.worldNormal = sweep.normal;
        hit.direction = direction;
        hit.length = length;
        // The actor id is read before the callback runs. Push looks the actor up again by that id.
        const ActorId actor = shape.actor->id;
        if (callback->OnShapeHit(hit) == kControllerActionPush)
            Push(actor, direction, length);
    }

    // The touched body moves on along the push at least as fast as the capsule came.
    void Push(ActorId id, const Vector3f& direction, float length)
    {
        Actor* actor = m_Scene.actors.Find(id);
        // Static actors (no body), kinematic bodies and moves with no positive elapsed time are
        // never pushed.
        if (actor == nullptr || Body(*actor) == nullptr || (actor->body.flags & kBodyKinematic) != 0 ||
            m_Elapsed <= 0.0f)
            return;
        // The capsule's speed over the move. With length 0.1 and elapsed 0.05 that is 2. A body
        // already moving along at 0.5 gets 1.5 added, and a faster one gets nothing.
        const float speed = length / m_Elapsed;
        const float along = Dot(GetLinearVelocity(m_Scene, id), direction);
        if (along < speed)
            AddForce(m_Scene, id, direction * (speed - along), kForceModeVelocityChange, false);
    }

    Scene& m_Scene;
    Controller& m_Controller;
    uint32_t m_Groups;
    float m_Elapsed;
    // Built from the descriptor at each move, so radius and height changes apply to the next move.
    btCapsuleShape m_Capsule;
    // Set by a downward pass that met ground too steep to walk. Move reads it to decide whether to
    // retry without the step.
    bool m_SteepLanding = false;
};

// The capsule actor is where the controller is at once, so that sweeps of other controllers see it.
void PlaceActor(Scene& scene, const Controller& controller)
{
    SetActorPose(scene, controller.actor, Pose{controller.position, Quaternionf::identity()});
}

void Destroy(Scene& scene, ControllerId id)
{
    // The controller leaves the table first. Its actor is released only if it still exists.
    std::unique_ptr<Controller> controller = scene.controllers.Remove(id);
    if (controller && IsActorLive(scene, controller->actor))
        ReleaseActor(scene, controller->actor);
}
} // namespace

ControllerId CreateController(Scene& scene, const ControllerDesc& desc)
{
    if (!IsValid(desc))
    {
        ReportInvalidParameter(*scene.sdk, "CreateController");
        return kNoId;
    }
    ActorDesc actorDesc;
    actorDesc.pose.position = desc.position;
    // The capsule is a kinematic body, so it is moved by pose only and is never pushed by the
    // solver.
    actorDesc.dynamic = true;
    actorDesc.body.flags = kBodyKinematic;
    ShapeDesc shape;
    shape.type = kShapeCapsule;
    // The capsule size matches the Mover's sweep shape: radius in x and cylinder height in y.
    shape.size = Vector3f(desc.radius, desc.height, 0.0f);
    shape.userData = desc.userData;
    actorDesc.shapes.push_back(shape);
    const ActorId actor = CreateActor(scene, actorDesc);
    if (actor == kNoId)
        return kNoId;
    auto owned = std::make_unique<Controller>();
    Controller& controller = *owned;
    controller.desc = desc;
    controller.actor = actor;
    // The actor was built with exactly one shape, so the first shape is the capsule.
    controller.shape = GetActorShapes(scene, actor).front();
    controller.position = desc.position;
    controller.filteredPosition = desc.position;
    controller.id = scene.controllers.Add(std::move(owned));
    // This back-link lets hit reports recognise another controller's capsule.
    scene.actors.Find(actor)->controller = controller.id;
    return controller.id;
}

void ReleaseController(Scene& scene, ControllerId id)
{
    Controller* controller = FindController(scene, id, "ReleaseController");
    if (controller == nullptr)
        return;
    // Inside a move the controller is only marked. MoveController destroys it once the Mover is
    // done with it.
    if (controller->moving)
        controller->releaseAfterMove = true;
    else
        Destroy(scene, id);
}

bool IsControllerLive(const Scene& scene, ControllerId id)
{
    const Controller* controller = scene.controllers.Find(id);
    // A controller waiting to be released already counts as gone.
    return controller != nullptr && !controller->releaseAfterMove;
}

uint32_t MoveController(Scene& scene, ControllerId id, const Vector3f& motion, uint32_t activeGroups,
                        float minDistance, float elapsed)
{
    Controller* controller = FindController(scene, id, "MoveController");
    if (controller == nullptr || !IsFinite(motion) || !std::isfinite(minDistance) || !std::isfinite(elapsed))
    {
        if (controller != nullptr)
            ReportInvalidParameter(*scene.sdk, "MoveController");
        return 0;
    }
    // A hit callback that calls MoveController on the same controller is refused, so the running
    // Mover's state is not disturbed.
    if (controller->moving)
    {
        ReportError(*scene.sdk, kErrorInvalidOperation,
                    "MoveController: a controller cannot move again from inside its own hit report", __FILE__,
                    __LINE__);
        return 0;
    }
    // A pending release, or a motion shorter than minDistance, returns no flags and does not move.
    if (controller->releaseAfterMove || Magnitude(motion) < minDistance)
        return 0;
    uint32_t flags = 0;
    controller->moving = true;
    // With collision off, the motion is applied whole, with no sweeps and no reports.
    if (controller->collide)
    {
        Mover mover(scene, *controller, activeGroups, elapsed);
        flags = mover.Move(motion);
    }
    else
        controller->position += motion;
    controller->moving = false;
    controller->filteredPosition = controller->position;
    if (controller->releaseAfterMove)
    {
        Destroy(scene, id);
        return flags;
    }
    PlaceActor(scene, *controller);
    return flags;
}

Vector3f GetControllerPosition(const Scene& scene, ControllerId id)
{
    const Controller* controller = scene.controllers.Find(id);
    return controller != nullptr ? controller->position : Vector3f();
}

Vector3f GetControllerFilteredPosition(const Scene& scene, ControllerId id)
{
    const Controller* controller = scene.controllers.Find(id);
    return controller != nullptr ? controller->filteredPosition : Vector3f();
}

void SetControllerPosition(Scene& scene, ControllerId id, const Vector3f& position)
{
    Controller* controller = FindController(scene, id, "SetControllerPosition");
    if (controller == nullptr)
        return;
    if (!IsFinite(position))
    {
        ReportInvalidParameter(*scene.sdk, "SetControllerPosition");
        return;
    }
    controller->position = position;
    controller->filteredPosition = position;
    PlaceActor(scene, *controller);
}

ActorId GetControllerActor(const Scene& scene, ControllerId id)
{
    const Controller* controller = scene.controllers.Find(id);
    return controller != nullptr ? controller->actor : kNoId;
}

ShapeId GetControllerShape(const Scene& scene, ControllerId id)
{
    const Controller* controller = scene.controllers.Find(id);
    return controller != nullptr ? controller->shape : kNoId;
}

ControllerDesc GetControllerDesc(const Scene& scene, ControllerId id)
{
    const Controller* controller = scene.controllers.Find(id);
    if (controller == nullptr)
        return ControllerDesc{};
    ControllerDesc desc = controller->desc;
    // The stored descriptor keeps the creation position, so the live position replaces it.
    desc.position = controller->position;
    return desc;
}

void SetControllerStepOffset(Scene& scene, ControllerId id, float stepOffset)
{
    Controller* controller = FindController(scene, id, "SetControllerStepOffset");
    // A non-finite offset is ignored without a report.
    if (controller != nullptr && std::isfinite(stepOffset))
        controller->desc.stepOffset = stepOffset;
}

void SetControllerCollision(Scene& scene, ControllerId id, bool collide)
{
    Controller* controller = FindController(scene, id, "SetControllerCollision");
    if (controller == nullptr)
        return;
    controller->collide = collide;
    // The actor flag also hides this capsule from other controllers' sweeps and probes, which skip
    // actors with collision disabled.
    SetActorFlag(scene, controller->actor, kActorDisableCollision, !collide);
}

void SetControllerRadius(Scene& scene, ControllerId id, float radius)
{
    Controller* controller = FindController(scene, id, "SetControllerRadius");
    if (controller == nullptr)
        return;
    if (!std::isfinite(radius) || radius <= 0.0f)
    {
        ReportInvalidParameter(*scene.sdk, "SetControllerRadius");
        return;
    }
    controller->desc.radius = radius;
    // Changes the actor's capsule shape too, so other sweeps meet the new size.
    SetShapeSize(scene, controller->shape, Vector3f(radius, controller->desc.height, 0.0f));
}

void SetControllerHeight(Scene& scene, ControllerId id, float height)
{
    Controller* controller = FindController(scene, id, "SetControllerHeight");
    if (controller == nullptr)
        return;
    if (!std::isfinite(height) || height < 0.0f)
    {
        ReportInvalidParameter(*scene.sdk, "SetControllerHeight");
        return;
    }
    controller->desc.height = height;
    SetShapeSize(scene, controller->shape, Vector3f(controller->desc.radius, height, 0.0f));
}

void UpdateControllers(Scene& scene)
{
    scene.controllers.ForEach([&](Controller& controller) {
        // Brings each filtered position up to date and places each actor again, including
        // controllers that did not move.
        controller.filteredPosition = controller.position;
        PlaceActor(scene, controller);
    });
}
} // namespace kit
