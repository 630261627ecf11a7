#pragma once

// The kit's own records behind its ids. Only the kit's sources include this header: it brings in
// Bullet.
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Dynamics/World/KitController.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <source_location>
#include <utility>
#include <vector>

static_assert(sizeof(btScalar) == 4, "the kit runs on Bullet's single-precision build");

namespace kit
{
// Slots with generations: an id is (generation << 32) | (slot + 1), so released ids stay invalid. A
// slot whose generation ran out is not given out again, so no id ever names two objects; the slots
// run out only where memory does.
template <class T>
class SlotTable
{
public:
    uint64_t Add(std::unique_ptr<T> item)
    {
        uint32_t slot;
        if (!m_Free.empty())
        {
            slot = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            // Past the last slot an id cannot be made: as if memory ran out.
            if (m_Entries.size() >= 0xFFFFFFFFu)
                throw std::bad_alloc();
            slot = static_cast<uint32_t>(m_Entries.size());
            m_Entries.push_back({});
        }
        Entry& entry = m_Entries[slot];
        ++entry.generation;
        entry.item = std::move(item);
        ++m_Count;
        return uint64_t{entry.generation} << 32 | (uint64_t{slot} + 1);
    }
    T* Find(uint64_t id) const
    {
        const uint64_t slot = SlotOf(id);
        if (id == kNoId || slot >= m_Entries.size())
            return nullptr;
        const Entry& entry = m_Entries[slot];
        return entry.generation == id >> 32 ? entry.item.get() : nullptr;
    }
    std::unique_ptr<T> Remove(uint64_t id)
    {
        if (Find(id) == nullptr)
            return nullptr;
        const uint32_t slot = static_cast<uint32_t>(SlotOf(id));
        if (m_Entries[slot].generation != 0xFFFFFFFFu)
            m_Free.push_back(slot);
        --m_Count;
        return std::move(m_Entries[slot].item);
    }
    int Count() const { return m_Count; }
    template <class F>
    void ForEach(F function) const
    {
        for (const Entry& entry : m_Entries)
            if (entry.item)
                function(*entry.item);
    }

private:
    static uint64_t SlotOf(uint64_t id) { return (id & 0xFFFFFFFFu) - 1; }
    struct Entry
    {
        uint32_t generation = 0;
        std::unique_ptr<T> item;
    };
    std::vector<Entry> m_Entries;
    std::vector<uint32_t> m_Free;
    int m_Count = 0;
};

struct Sdk
{
    ErrorStream* errors = nullptr;
    std::array<float, static_cast<size_t>(Parameter::kCount)> parameters{};
    std::vector<Scene*> scenes;
};

struct Actor;
struct Joint;

// User index of Bullet's collision objects: which kit record the user pointer names.
enum ObjectKind : int
{
    kObjectActor = 1,
    kObjectTrigger = 2,
};

// A shape's reference to its cooked mesh, dropped with the shape.
struct MeshReference
{
    MeshReference() = default;
    MeshReference(const MeshReference&) = delete;
    MeshReference& operator=(const MeshReference&) = delete;
    ~MeshReference();
    void Hold(const ShapeDesc& desc);

    NxConvexMesh* convex = nullptr;
    NxTriangleMesh* triangle = nullptr;
};

// What a wheel shape keeps from step to step.
struct WheelState
{
    float axleSpeed = 0.0f;
    float compression = 0.0f;
    bool grounded = false;
    WheelContact contact;
};

struct Shape
{
    ShapeId id = kNoId;
    Actor* actor = nullptr;
    Scene* scene = nullptr;
    ShapeDesc desc;
    MeshReference mesh;
    std::unique_ptr<btCollisionShape> collisionShape;
    // A trigger is a collision object of its own that follows the actor and adds no mass.
    std::unique_ptr<btCollisionObject> triggerObject;
    std::unique_ptr<WheelState> wheel;
};

struct Actor
{
    ActorId id = kNoId;
    bool dynamic = false;
    int group = 0;
    uint32_t flags = 0;
    void* userData = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    // A btRigidBody for dynamic actors, a plain collision object for static ones. Its transform
    // is the centre-of-mass frame: the actor's frame times massLocal.
    std::unique_ptr<btCollisionObject> object;
    btTransform massLocal = btTransform::getIdentity();
    // Most bodies keep their centre of mass at their frame: no transform to undo.
    bool massAtFrame = true;
    std::vector<Shape*> shapes;
    int triggerCount = 0;
    // The sleep thresholds last handed to Bullet.
    float sleepLinear = -1.0f;
    float sleepAngular = -1.0f;
    // Body state that Bullet does not keep, or keeps otherwise.
    BodyDesc body;
    btVector3 inertia = btVector3(1, 1, 1);
    btVector3 smoothForce = btVector3(0, 0, 0);
    btVector3 smoothTorque = btVector3(0, 0, 0);
    // The controller whose capsule this actor is, if any.
    ControllerId controller = kNoId;
    bool hasTarget = false;
    btTransform target = btTransform::getIdentity();
    // The joints that name this actor in a slot.
    std::vector<Joint*> joints;
};

struct Joint
{
    JointId id = kNoId;
    Scene* scene = nullptr;
    JointDesc desc;
    JointState state = kJointSimulating;
    // In the world while the joint simulates.
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    // Bullet puts a lone body second; the revolute angle of slot 0 relative to slot 1 then turns
    // the other way round.
    bool swapped = false;
    // The side whose feedback the break test reads (a body, never the world), and the joint's
    // pivot in that body's centre-of-mass frame.
    bool feedbackOnA = false;
    btVector3 feedbackPivot = btVector3(0, 0, 0);
};

struct Controller
{
    ControllerId id = kNoId;
    ControllerDesc desc;
    ActorId actor = kNoId;
    ShapeId shape = kNoId;
    Vector3f position;
    Vector3f filteredPosition;
    bool collide = true;
    // Set while MoveController runs: a move from the hit report is refused, a release waits.
    bool moving = false;
    bool releaseAfterMove = false;
};

struct MaterialSlot
{
    MaterialDesc desc;
    bool live = false;
    int shapeUses = 0;
};

class MaterialSolver;

struct Scene
{
    Sdk* sdk = nullptr;
    SceneDesc desc;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<MaterialSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    SlotTable<Actor> actors;
    SlotTable<Shape> shapes;
    SlotTable<Controller> controllers;
    std::vector<MaterialSlot> materials;
    // Bit j of groupMasks[i]: groups i and j collide.
    std::array<uint32_t, 32> groupMasks{};
    std::set<std::pair<ShapeId, ShapeId>> ignoredPairs;
    std::map<std::pair<int, int>, uint32_t> actorGroupPairFlags;
    // Whether any pair of actor groups asks for contact reports.
    bool anyActorGroupPairFlags = false;
    // Touching actor pairs and trigger overlaps (trigger, other) of the last step, each sorted, and
    // the reports not taken yet.
    std::vector<std::pair<ActorId, ActorId>> touchingPairs;
    std::vector<std::pair<ShapeId, ShapeId>> triggerPairs;
    // Working lists of the report collection, kept between steps so that a warm step allocates nothing.
    struct ReportScratch
    {
        // A manifold between two actors: the pair (lower id first), the manifold's index, whether
        // swapped.
        struct Touch
        {
            std::pair<ActorId, ActorId> pair;
            int manifold;
            bool swapped;
        };
        std::vector<Touch> touches;
        std::vector<Touch> touchSortBuffer;
        std::vector<std::pair<ActorId, ActorId>> nowTouching;
        std::vector<std::pair<ActorId, ActorId>> merged;
        std::vector<std::pair<ShapeId, ShapeId>> triggers;
    } reportScratch;
    std::vector<ContactReport> contactReports;
    std::vector<TriggerReport> triggerReports;
    int staticShapeCount = 0;
    SlotTable<Joint> joints;
    std::vector<JointBreakReport> jointBreaks;
    // Rays the wheels have cast since the scene was made.
    long wheelRays = 0;
    // Wheel shapes and the dynamic actors' trigger shapes: a step without them skips their walks.
    int wheelShapeCount = 0;
    int dynamicTriggerCount = 0;
    // The length of the step being taken (or the last one), for the soft joint limits.
    float stepLength = 1.0f / 60.0f;
    float accumulator = 0.0f;
};

btVector3 ToBullet(const Vector3f& v);
Vector3f FromBullet(const btVector3& v);
btTransform ToBullet(const Pose& pose);
Pose FromBullet(const btTransform& transform);

// Reports a refused call through the kit object's error stream.
void ReportInvalidParameter(const Sdk& sdk, const char* call,
                            std::source_location where = std::source_location::current());

// The material a shape acts with: its own, or material 0 once its own was released.
const MaterialDesc& ShapeMaterial(const Scene& scene, const Shape& shape);
void AddMaterialUse(Scene& scene, MaterialIndex index);
void RemoveMaterialUse(Scene& scene, MaterialIndex index);
// Whether two shapes may touch: groups and the ignored pairs.
bool ShapesMayCollide(const Scene& scene, const Shape& a, const Shape& b);
// Forgets the cached contacts of an actor so that a filtering change takes effect.
void RefreshActorPairs(Scene& scene, Actor& actor);
btRigidBody* Body(const Actor& actor);
bool IsIdentity(const btTransform& transform);
// The actor's frame in the world.
btTransform ActorFrame(const Actor& actor);
// Moves the actor's triggers to where the actor is.
void PlaceTriggers(Scene& scene, Actor& actor);
// The actor's solid shapes, after their set or placement or the centre of mass changed: the
// compound's children, or the lone shape as the object's own. True when the object's shape
// changed, which the pairs Bullet made for the old one must follow.
bool PlaceSolidShapes(Actor& actor);
// Body work before a step of dt: kinematic targets, forces spread over the step, damping and
// the angular velocity limits.
void PrepareBodies(Scene& scene, float dt);
// A body that went bad (velocities or forces that are not finite, or simulation stopped for bounds
// out of range) loses that, so that placing it or giving it a velocity brings it back.
void ForgetNonFiniteMotion(Actor& actor);
// Body work after a step: triggers follow their actors.
void FinishBodies(Scene& scene);
Shape* ShapeOfChild(const btCollisionObject& object, int childIndex);
// After a step: the contact and trigger reports of that step.
void CollectReports(Scene& scene);

// Shapes that the actor's compound holds: neither triggers nor wheels.
inline bool IsSolid(const Shape& shape)
{
    return (shape.desc.flags & kShapeTrigger) == 0 && shape.desc.type != kShapeWheel;
}
bool IsValid(const WheelDesc& desc);
// Before a step of dt: each wheel casts its ray and pushes its actor through suspension and tire.
void UpdateWheels(Scene& scene, float dt);

// How firmly a hard joint limit pushes back an overshoot, per step.
inline constexpr float kHardLimitErp = 0.8f;

// The Bullet constraint of a joint from its descriptor, added to the world; the joint's actors
// are live dynamic actors of the scene.
void BuildConstraint(Scene& scene, Joint& joint);
// Takes the joint's constraint out of the world and deletes it.
void DropConstraint(Scene& scene, Joint& joint);
// Puts the descriptor's values and frames (not its actors) on the joint's existing constraint;
// also when an actor's centre of mass moved.
void ConfigureConstraint(Joint& joint);
// Joint work before a step: feedback cleared, the side of each limit, free-spinning motors.
void PrepareJoints(Scene& scene);
// After a step of dt: joints whose force or torque went over their maximum break; the others
// project.
void BreakOverloadedJoints(Scene& scene, float dt);
// An actor is released: its joints lose it and stop.
void UnbindJoints(Scene& scene, Actor& actor);
// The six-axis joint's motions, soft limits and drives on its constraint, and its projection
// after a step.
void ConfigureSixAxis(Joint& joint, btGeneric6DofSpring2Constraint& constraint);
void PrepareSixAxis(Joint& joint, btGeneric6DofSpring2Constraint& constraint);
void ProjectSixAxis(Joint& joint, btGeneric6DofSpring2Constraint& constraint);
// +1 when Bullet holds slot 1 first, -1 when slot 0 (the world) is first.
float JointSign(const Joint& joint);
// Slot 0's turn relative to slot 1 about the joint's axis (radians).
float TwistAngle(const Joint& joint, btGeneric6DofSpring2Constraint& constraint);
// The revolute angle and its rate, from the joint's constraint.
float RevoluteAngle(const Joint& joint);
float RevoluteVelocity(const Joint& joint);

// Convex and triangle-mesh shapes.
std::unique_ptr<btCollisionShape> MakeMeshCollisionShape(const ShapeDesc& desc);
float ConvexVolume(const Shape& shape);
bool HoldsTriangleSurface(const Actor& actor);
// Contacts with a surface's triangles pass through OnSurfaceContactAdded: edge smoothing, and the
// compound child index in place of the triangle's.
void UpdateSurfaceCallbacks(Actor& actor);
bool OnSurfaceContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int part0, int index0,
                           const btCollisionObjectWrapper* wrapper1, int part1, int index1);
void ReportTriangleSurfaceOnBody(const Sdk& sdk, const char* call,
                                 std::source_location where = std::source_location::current());
} // namespace kit
