#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <array>
#include <cstdint>
#include <limits>

class NxConvexMesh;
class NxTriangleMesh;

// Plain records of the physics kit: the descriptors that create and save its objects, and the ids
// that name them across its boundary. Nothing here includes Bullet.
namespace kit
{
struct Sdk;
struct Scene;

// Ids of actors and shapes: a slot and a generation, so that an id of a released object never
// names a later one. 0 is no object.
using ActorId = uint64_t;
using ShapeId = uint64_t;
constexpr uint64_t kNoId = 0;

// A material's place in its scene's material table; 0 is the default material every shape
// without a material uses.
using MaterialIndex = uint16_t;

// Global parameters held by the kit object (SetParameter/GetParameter).
enum class Parameter : int
{
    kSkinWidth = 1,
    kSleepLinearVelocitySquared = 2,
    kSleepAngularVelocitySquared = 3,
    kBounceThreshold = 4,
    kMaxAngularVelocity = 7,
    kCount = 8,
};

// Codes of the error stream.
enum ErrorCode : int
{
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
    kErrorInternal = 4,
    kErrorDebugWarning = 206,
};

// Where the kit reports refused calls and its own messages.
struct ErrorStream
{
    virtual ~ErrorStream() = default;
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    // Returns true to stop, false to carry on.
    virtual bool ReportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void Print(const char* message) = 0;
};

// Limits the kit object is made with; a descriptor outside them makes no kit object.
struct SdkDesc
{
    uint32_t hardwarePageSize = 65536;
    uint32_t hardwareMaxPages = 256;
    uint32_t hardwareMaxConvex = 2048;
    uint32_t flags = 0;
};

enum CombineMode : int
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
    kCombineModeCount = 4,
};

enum MaterialFlag : uint32_t
{
    // The second frictions act along the direction of anisotropy.
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 0x10,
};

// A material's values; the table holds one per material index.
struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;
    int frictionCombine = kCombineAverage;
    int restitutionCombine = kCombineAverage;
    Vector3f dirOfAnisotropy = Vector3f(1.0f, 0.0f, 0.0f);
    uint32_t flags = 0;
};

enum TimeStepMethod : int
{
    kTimeStepFixed = 0,
    kTimeStepVariable = 1,
};

struct SceneDesc
{
    Vector3f gravity = Vector3f(0.0f, 0.0f, 0.0f);
    float maxTimestep = 1.0f / 60.0f;
    int maxIterations = 8;
    int timeStepMethod = kTimeStepFixed;
};

// Contact-report flags of an actor-group pair.
enum ContactPairFlag : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

// Shape-pair flag: the two shapes never collide.
constexpr uint32_t kIgnorePair = 1;

struct Pose
{
    Vector3f position;
    Quaternionf rotation;
};

// Joints bind two actors, or one actor to the world, and are named by ids like actors.
using JointId = uint64_t;

enum JointType : int
{
    // Turns about one axis, with an optional limit, motor and spring.
    kJointRevolute,
    // Keeps the distance between the two anchors within a range.
    kJointDistance,
    // Keeps the relative pose the actors had when the joint was made.
    kJointFixed,
    // Each linear and angular axis of the frame locked, limited or free, with drives.
    kJointSixAxis,
};

enum JointState : int
{
    // An actor of the joint was released: it binds nothing until it is loaded again.
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};

// One side of a limit: the angle (radians) or distance, the bounciness on hitting it and how
// firmly it holds (0 to 1; 0 counts as 1, an unset hardness being no reason to pass through).
struct JointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

// Revolute limits are clamped into -pi..pi; the low value must not exceed the high one.
struct JointLimitPairDesc
{
    JointLimitDesc low;
    JointLimitDesc high;
};

// Drives towards a velocity (radians per second) with at most maxForce; with freeSpin it only
// pushes, never holds back a joint that already turns faster in the same direction.
struct MotorDesc
{
    float velocityTarget = 0.0f;
    float maxForce = 0.0f;
    bool freeSpin = false;
};

// Pulls towards targetValue (revolute: an angle) with spring and damper constants.
struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

enum RevoluteFlag : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

enum DistanceFlag : uint32_t
{
    kDistanceMaxEnforced = 1,
    kDistanceMinEnforced = 2,
    // The range is kept by the spring instead of a rigid limit.
    kDistanceSpringEnabled = 4,
};

enum JointMotion : int
{
    kMotionLocked = 0,
    kMotionLimited = 1,
    kMotionFree = 2,
};

// A limit that gives way like a spring when spring is above 0 (hard otherwise), and bounces.
struct SoftLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

enum DriveType : uint32_t
{
    kDrivePosition = 1,
    kDriveVelocity = 2,
};

// Pulls towards the target position (with spring and damping) and the target velocity (with at
// most forceLimit), by the DriveType bits.
struct DriveDesc
{
    uint32_t type = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = std::numeric_limits<float>::max();
};

// The six-axis joint: linear x, y, z and twist (about the axis), swing 1 (about the normal) and
// swing 2 (about their cross product). A limited linear axis stays within linearLimit of the
// anchor; the twist between its low and high values, each swing within its value either way
// (swing 1 at most just short of a right angle). The targets are slot 0's frame relative to
// slot 1's. Projection (mode 1) puts slot 0's body back on its locked axes after a step whenever
// it drifted further than the distance or the angle.
struct SixAxisDesc
{
    std::array<int, 3> linearMotion{kMotionFree, kMotionFree, kMotionFree};
    int twistMotion = kMotionFree;
    int swing1Motion = kMotionFree;
    int swing2Motion = kMotionFree;
    SoftLimitDesc linearLimit;
    SoftLimitDesc twistLow;
    SoftLimitDesc twistHigh;
    SoftLimitDesc swing1Limit;
    SoftLimitDesc swing2Limit;
    std::array<DriveDesc, 3> linearDrive{};
    DriveDesc swingDrive;
    DriveDesc twistDrive;
    DriveDesc slerpDrive;
    Vector3f targetPosition;
    Quaternionf targetOrientation = Quaternionf(0, 0, 0, 1);
    Vector3f targetVelocity;
    Vector3f targetAngularVelocity;
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872665f;
};

enum SixAxisFlag : uint32_t
{
    // The slerp drive turns the frame instead of the twist and swing drives.
    kSixAxisSlerpDrive = 1,
};

// Frames and values of a joint. Slot 0 and 1 name the actors (kNoId: the world); each slot's
// anchor, axis and normal are in that actor's frame, or in the world for an empty slot. A force
// or torque above the maximum breaks the joint; the largest float never does.
struct JointDesc
{
    JointType type = kJointRevolute;
    std::array<ActorId, 2> actors{kNoId, kNoId};
    std::array<Vector3f, 2> localAnchor{};
    std::array<Vector3f, 2> localAxis{Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    std::array<Vector3f, 2> localNormal{Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    float maxForce = std::numeric_limits<float>::max();
    float maxTorque = std::numeric_limits<float>::max();
    // The two bound actors collide with each other.
    bool collisionEnabled = false;
    void* userData = nullptr;
    // RevoluteFlag, DistanceFlag or SixAxisFlag bits, by type.
    uint32_t flags = 0;
    // Revolute.
    JointLimitPairDesc limit;
    MotorDesc motor;
    // Revolute, and distance (its target value unused).
    SpringDesc spring;
    // Distance; the minimum must not exceed the maximum.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    SixAxisDesc sixAxis;
};
} // namespace kit
