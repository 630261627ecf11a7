#pragma once

#include "Runtime/Dynamics/World/KitTypes.h"

#include <vector>

// The physics kit's entry points: a kit object with its global parameters and error stream, scenes
// that simulate, the material table of each scene, actors and their shapes. Objects are named by
// ids; a call with an unknown id or a value that is not a finite number is refused through the
// error stream with an "invalid parameter" error and changes nothing.
namespace kit
{
// Null (and a report to the stream) when the descriptor is outside its limits or memory runs out.
Sdk* CreateSdk(const SdkDesc& desc, ErrorStream* errors);
void ReleaseSdk(Sdk* sdk);
bool IsValid(const SdkDesc& desc);
void SetParameter(Sdk& sdk, Parameter parameter, float value);
float GetParameter(const Sdk& sdk, Parameter parameter);
void ReportError(const Sdk& sdk, int code, const char* message, const char* file, int line);

Scene* CreateScene(Sdk& sdk, const SceneDesc& desc);
void ReleaseScene(Sdk& sdk, Scene* scene);
Sdk& GetSdk(const Scene& scene);
void SetGravity(Scene& scene, const Vector3f& gravity);
Vector3f GetGravity(const Scene& scene);
void SetTiming(Scene& scene, float maxTimestep, int maxIterations, int method);
// Advances the scene: by exactly dt with the variable method, else in whole steps of the set
// timestep (at most the set number of them).
void Simulate(Scene& scene, float dt);
int GetActorCount(const Scene& scene);
int GetStaticShapeCount(const Scene& scene);
int GetJointCount(const Scene& scene);

// Collision groups 0..31: pairs collide unless switched off here; every pair starts on.
void SetGroupCollisionFlag(Scene& scene, int group0, int group1, bool collide);
bool GetGroupCollisionFlag(const Scene& scene, int group0, int group1);
// kIgnorePair or 0 for one pair of shapes; dropped when either shape is released.
void SetShapePairFlags(Scene& scene, ShapeId shape0, ShapeId shape1, uint32_t flags);
uint32_t GetShapePairFlags(const Scene& scene, ShapeId shape0, ShapeId shape1);
// Contact-report flags (ContactPairFlag) of a pair of actor groups; 0 until set.
void SetActorGroupPairFlags(Scene& scene, int group0, int group1, uint32_t flags);
uint32_t GetActorGroupPairFlags(const Scene& scene, int group0, int group1);

// Materials: index 0 exists from the start; a new one takes the lowest free index above it. A
// released index is given out again only once no shape uses it; until then its shapes use
// material 0.
MaterialIndex CreateMaterial(Scene& scene, const MaterialDesc& desc);
void ReleaseMaterial(Scene& scene, MaterialIndex index);
bool IsMaterialLive(const Scene& scene, MaterialIndex index);
void LoadMaterial(Scene& scene, MaterialIndex index, const MaterialDesc& desc);
MaterialDesc SaveMaterial(const Scene& scene, MaterialIndex index);
int GetMaterialCount(const Scene& scene);

// The values two touching materials act with.
struct CombinedMaterial
{
    float staticFriction;
    float dynamicFriction;
    float staticFriction2;
    float dynamicFriction2;
    float restitution;
    bool anisotropic;
    Vector3f anisotropyDirection;
    bool frictionDisabled;
};
CombinedMaterial CombineMaterials(const MaterialDesc& a, const MaterialDesc& b);
float CombineValues(float a, int modeA, float b, int modeB);

enum ShapeType : int
{
    kShapeBox,
    kShapeSphere,
    kShapeCapsule,
    // A cooked convex hull or triangle surface (KitCooking.h); the shape holds a reference to it.
    kShapeConvex,
    kShapeTriangleMesh,
    // A wheel of radius size.x at the bottom of a suspension along the shape's -y axis. It casts a
    // ray each step instead of colliding, adds no mass and drives its actor through its tire.
    kShapeWheel,
};

// A tire's force over slip velocity: rising to the extremum, easing to the asymptote, flat
// beyond; all of it times the stiffness factor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
};

// A wheel shape's suspension, tires and what drives it. The suspension spring pushes once
// compressed past targetValue times the travel.
struct WheelDesc
{
    float suspensionTravel = 1.0f;
    SpringDesc suspension;
    TireFunctionDesc longitudinal;
    TireFunctionDesc lateral;
    float inverseWheelMass = 1.0f;
    uint32_t flags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    // Radians about the shape's y axis.
    float steerAngle = 0.0f;
};

// Where a grounded wheel touches: the other shape, the point, the ground's normal, the rolling
// and sideways directions on the ground, the suspension's force and the two slip velocities.
struct WheelContact
{
    ShapeId other = kNoId;
    Vector3f point;
    Vector3f normal;
    Vector3f forward;
    Vector3f sideways;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

enum MeshShapeFlag : uint32_t
{
    // Spheres roll over the inner edges of a triangle surface without catching on them.
    kMeshSmoothSphereCollisions = 1,
};

enum ShapeFlag : uint32_t
{
    // Reports overlaps instead of colliding; adds no mass.
    kShapeTrigger = 1,
    // Neither collides nor reports.
    kShapeDisableCollision = 2,
};

struct ShapeDesc
{
    ShapeType type = kShapeBox;
    // Box: half extents. Sphere: x radius. Capsule: x radius, y height of the cylinder along the
    // local y axis.
    Vector3f size = Vector3f(0.5f, 0.5f, 0.5f);
    // The mesh of kShapeConvex and kShapeTriangleMesh, and its MeshShapeFlag bits. A triangle
    // surface is refused on a body that is not kinematic.
    NxConvexMesh* convexMesh = nullptr;
    NxTriangleMesh* triangleMesh = nullptr;
    uint32_t meshFlags = 0;
    // kShapeWheel.
    WheelDesc wheel;
    Pose localPose;
    int group = 0;
    MaterialIndex material = 0;
    uint32_t flags = 0;
    void* userData = nullptr;
};

enum BodyFlag : uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenRotation = 0x70,
    kBodyKinematic = 0x80,
};

enum ActorFlag : uint32_t
{
    // The actor touches nothing and wakes nothing.
    kActorDisableCollision = 1,
    kActorForceConeFriction = 0x20,
};

// How AddForce and AddTorque treat their vector; any other value does nothing.
enum ForceMode : int
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeSmoothImpulse = 3,
    kForceModeSmoothVelocityChange = 4,
    kForceModeAcceleration = 5,
};

// How long a woken body stays awake at the least, in seconds.
constexpr float kDefaultWakeCounter = 0.39999998f;

struct BodyDesc
{
    float mass = 1.0f;
    // Mass-space inertia; zero gives the inertia of the shapes at the given mass.
    Vector3f inertia = Vector3f(0.0f, 0.0f, 0.0f);
    // The centre of mass and the axes of the inertia, in the actor's frame.
    Pose massLocalPose;
    Vector3f linearVelocity;
    Vector3f angularVelocity;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    uint32_t flags = 0;
    // Negative: the kit's global parameters.
    float maxAngularVelocity = -1.0f;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    int solverIterationCount = 4;
    float wakeCounter = kDefaultWakeCounter;
};

struct ActorDesc
{
    Pose pose;
    // Without a body the actor is static.
    bool dynamic = false;
    BodyDesc body;
    std::vector<ShapeDesc> shapes;
    int group = 0;
    uint32_t flags = 0;
    void* userData = nullptr;
};

ActorId CreateActor(Scene& scene, const ActorDesc& desc);
std::vector<ActorId> GetActors(const Scene& scene);
void ReleaseActor(Scene& scene, ActorId actor);
bool IsActorLive(const Scene& scene, ActorId actor);
ShapeId CreateShape(Scene& scene, ActorId actor, const ShapeDesc& desc);
void ReleaseShape(Scene& scene, ShapeId shape);
bool IsShapeLive(const Scene& scene, ShapeId shape);
std::vector<ShapeId> GetActorShapes(const Scene& scene, ActorId actor);
ActorId GetShapeActor(const Scene& scene, ShapeId shape);
void* GetShapeUserData(const Scene& scene, ShapeId shape);
void SetShapeMaterial(Scene& scene, ShapeId shape, MaterialIndex material);
MaterialIndex GetShapeMaterial(const Scene& scene, ShapeId shape);
void SetShapeGroup(Scene& scene, ShapeId shape, int group);
int GetShapeGroup(const Scene& scene, ShapeId shape);
void SetShapeFlag(Scene& scene, ShapeId shape, uint32_t flag, bool on);
uint32_t GetShapeFlags(const Scene& scene, ShapeId shape);
ShapeType GetShapeType(const Scene& scene, ShapeId shape);
// The mesh of a convex or triangle-mesh shape, null for other shapes.
NxConvexMesh* GetShapeConvexMesh(const Scene& scene, ShapeId shape);
NxTriangleMesh* GetShapeTriangleMesh(const Scene& scene, ShapeId shape);
uint32_t GetShapeMeshFlags(const Scene& scene, ShapeId shape);
Vector3f GetShapeSize(const Scene& scene, ShapeId shape);
// Sizes of the shape's type (see ShapeDesc); the body's mass is not recomputed.
void SetShapeSize(Scene& scene, ShapeId shape, const Vector3f& size);
Pose GetShapeLocalPose(const Scene& scene, ShapeId shape);
void SetShapeLocalPose(Scene& scene, ShapeId shape, const Pose& pose);
Pose GetShapeGlobalPose(const Scene& scene, ShapeId shape);
void SetShapeGlobalPose(Scene& scene, ShapeId shape, const Pose& pose);
// World-space bounds; false for an unknown shape.
bool GetShapeWorldBounds(const Scene& scene, ShapeId shape, Vector3f& min, Vector3f& max);

// The actor's frame (not its centre of mass).
Pose GetActorPose(const Scene& scene, ActorId actor);
// Teleports the actor.
void SetActorPose(Scene& scene, ActorId actor, const Pose& pose);
// A kinematic body's target for the next step, which it reaches with the velocity that takes it
// there, pushing what lies in its way. Other actors teleport.
void MoveActorPose(Scene& scene, ActorId actor, const Pose& pose);
// The target a kinematic body moves to in the next step; its pose when none is pending.
Pose GetActorTarget(const Scene& scene, ActorId actor);
bool IsDynamic(const Scene& scene, ActorId actor);
void* GetActorUserData(const Scene& scene, ActorId actor);
void SetActorGroup(Scene& scene, ActorId actor, int group);
int GetActorGroup(const Scene& scene, ActorId actor);
void SetActorFlag(Scene& scene, ActorId actor, uint32_t flag, bool on);
bool ReadActorFlag(const Scene& scene, ActorId actor, uint32_t flag);

// Bodies: every call on a static actor or with a value that is not finite is refused; so is
// clearing the kinematic flag of a body that holds a triangle surface.
BodyDesc SaveBody(const Scene& scene, ActorId actor);
void SetBodyFlag(Scene& scene, ActorId actor, uint32_t flag, bool on);
bool ReadBodyFlag(const Scene& scene, ActorId actor, uint32_t flag);
float GetMass(const Scene& scene, ActorId actor);
// Keeps the centre of mass and the inertia.
void SetMass(Scene& scene, ActorId actor, float mass);
// Centre of mass, inertia and axes from the solid shapes at totalMass (or density, when totalMass
// is 0); triggers add nothing. Without a solid shape only a given total mass is set.
void UpdateMassFromShapes(Scene& scene, ActorId actor, float density, float totalMass);
// The mass and the inertia UpdateMassFromShapes would give, without giving them; false (and nothing
// set) when the body has no solid volume or the request would be refused.
bool PreviewMassFromShapes(const Scene& scene, ActorId actor, float density, float totalMass, float& mass,
                           Vector3f& inertia);
Pose GetMassLocalPose(const Scene& scene, ActorId actor);
void SetMassLocalPosition(Scene& scene, ActorId actor, const Vector3f& position);
void SetMassLocalOrientation(Scene& scene, ActorId actor, const Quaternionf& orientation);
Vector3f GetMassGlobalPosition(const Scene& scene, ActorId actor);
Vector3f GetMassSpaceInertiaTensor(const Scene& scene, ActorId actor);
void SetMassSpaceInertiaTensor(Scene& scene, ActorId actor, const Vector3f& inertia);
float GetLinearDamping(const Scene& scene, ActorId actor);
void SetLinearDamping(Scene& scene, ActorId actor, float damping);
float GetAngularDamping(const Scene& scene, ActorId actor);
void SetAngularDamping(Scene& scene, ActorId actor, float damping);
float GetMaxAngularVelocity(const Scene& scene, ActorId actor);
void SetMaxAngularVelocity(Scene& scene, ActorId actor, float velocity);
float GetSleepLinearVelocity(const Scene& scene, ActorId actor);
void SetSleepLinearVelocity(Scene& scene, ActorId actor, float velocity);
float GetSleepAngularVelocity(const Scene& scene, ActorId actor);
void SetSleepAngularVelocity(Scene& scene, ActorId actor, float velocity);
int GetSolverIterationCount(const Scene& scene, ActorId actor);
void SetSolverIterationCount(Scene& scene, ActorId actor, int count);
Vector3f GetLinearVelocity(const Scene& scene, ActorId actor);
void SetLinearVelocity(Scene& scene, ActorId actor, const Vector3f& velocity);
Vector3f GetAngularVelocity(const Scene& scene, ActorId actor);
void SetAngularVelocity(Scene& scene, ActorId actor, const Vector3f& velocity);
Vector3f GetPointVelocity(const Scene& scene, ActorId actor, const Vector3f& worldPoint);
Vector3f GetLocalPointVelocity(const Scene& scene, ActorId actor, const Vector3f& localPoint);
// Force modes as ForceMode; every mode wakes the body.
void AddForce(Scene& scene, ActorId actor, const Vector3f& force, int mode, bool local);
void AddTorque(Scene& scene, ActorId actor, const Vector3f& torque, int mode, bool local);
void AddForceAtPosition(Scene& scene, ActorId actor, const Vector3f& force, const Vector3f& position, int mode);
bool IsSleeping(const Scene& scene, ActorId actor);
void PutToSleep(Scene& scene, ActorId actor);
void WakeUp(Scene& scene, ActorId actor, float wakeCounter);
float GetWakeCounter(const Scene& scene, ActorId actor);

// What the steps since the last TakeReports saw. Touching actor pairs are diffed each step into
// start, touch and end, as far as the pair flags of the two actor groups ask for them; a pair in
// which no actor is awake reports nothing and keeps its state. A pair whose actor was released,
// or lost its last shape, ends without a report. Trigger overlaps are diffed into enter, stay and
// leave every step, whether the other actor sleeps or not.
struct ContactPoint
{
    ShapeId shape0 = kNoId;
    ShapeId shape1 = kNoId;
    Vector3f point;
    // Points from shape1 towards shape0.
    Vector3f normal;
};

struct ContactReport
{
    ActorId actor0 = kNoId;
    ActorId actor1 = kNoId;
    // ContactPairFlag bits.
    uint32_t events = 0;
    std::vector<ContactPoint> points;
};

enum TriggerStatus : uint32_t
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4,
};

struct TriggerReport
{
    uint32_t status = 0;
    ShapeId trigger = kNoId;
    ShapeId other = kNoId;
};

// Wheels: a wheel shape's values (SetWheel refuses values that are not finite, a negative travel
// or an inverse mass that is not positive), the turn rate of its axle (radians per second), and
// its contact of the last step (false in the air).
WheelDesc GetWheel(const Scene& scene, ShapeId wheel);
void SetWheel(Scene& scene, ShapeId wheel, const WheelDesc& desc);
float GetWheelAxleSpeed(const Scene& scene, ShapeId wheel);
bool GetWheelContact(const Scene& scene, ShapeId wheel, WheelContact& contact);
// The rays the scene's wheels have cast so far.
long GetWheelRayCount(const Scene& scene);

// Moves the reports gathered since the last call into the vectors (emptied first).
void TakeReports(Scene& scene, std::vector<ContactReport>& contacts, std::vector<TriggerReport>& triggers);

// Joints: made between live dynamic actors of the scene (or one of them and the world); refused
// for a static actor, an actor twice, no actor at all, a zero axis or values that are not finite.
// A joint whose actor is released loses its actor first and is unbound until loaded again.
JointId CreateJoint(Scene& scene, const JointDesc& desc);
void ReleaseJoint(Scene& scene, JointId joint);
bool IsJointLive(const Scene& scene, JointId joint);
JointState GetJointState(const Scene& scene, JointId joint);
// The joint's descriptor as it stands; a released actor's slot reads kNoId.
JointDesc SaveJoint(const Scene& scene, JointId joint);
// Applies a descriptor of the joint's own type: values, frames and actors; the joint simulates
// again unless it broke.
void LoadJoint(Scene& scene, JointId joint, const JointDesc& desc);
// A revolute joint's angle of actor 0 relative to actor 1 about the axis (radians, -pi..pi), and
// the rate it changes at; 0 for another joint or one that does not simulate.
float GetRevoluteAngle(const Scene& scene, JointId joint);
float GetRevoluteVelocity(const Scene& scene, JointId joint);

// A joint that broke in a step: the force on it times the step, and its user data.
struct JointBreakReport
{
    JointId joint = kNoId;
    float impulse = 0.0f;
    void* userData = nullptr;
};
// Moves the breaks since the last call into the vector (emptied first); a broken joint stays
// until it is released, and breaks of joints released since are dropped.
void TakeJointBreaks(Scene& scene, std::vector<JointBreakReport>& breaks);
} // namespace kit
