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
    Pose localPose;
    int group = 0;
    MaterialIndex material = 0;
    uint32_t flags = 0;
    void* userData = nullptr;
};

struct BodyDesc
{
    float mass = 1.0f;
    // Zero gives the inertia of the shapes at the given mass.
    Vector3f inertia = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f linearVelocity;
    Vector3f angularVelocity;
};

struct ActorDesc
{
    Pose pose;
    // Without a body the actor is static.
    bool dynamic = false;
    BodyDesc body;
    std::vector<ShapeDesc> shapes;
    int group = 0;
    void* userData = nullptr;
};

ActorId CreateActor(Scene& scene, const ActorDesc& desc);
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

Pose GetActorPose(const Scene& scene, ActorId actor);
void SetActorPose(Scene& scene, ActorId actor, const Pose& pose);
bool IsDynamic(const Scene& scene, ActorId actor);
void* GetActorUserData(const Scene& scene, ActorId actor);
void SetActorGroup(Scene& scene, ActorId actor, int group);
int GetActorGroup(const Scene& scene, ActorId actor);
Vector3f GetLinearVelocity(const Scene& scene, ActorId actor);
void SetLinearVelocity(Scene& scene, ActorId actor, const Vector3f& velocity);
Vector3f GetAngularVelocity(const Scene& scene, ActorId actor);
void SetAngularVelocity(Scene& scene, ActorId actor, const Vector3f& velocity);
bool IsSleeping(const Scene& scene, ActorId actor);
} // namespace kit
