#pragma once

#include "Runtime/Dynamics/World/Kit.h"

// Upright capsule controllers: a capsule moved by explicit displacements that slides along what it
// meets, climbs steps and walkable slopes, and reports every shape it touches. Each controller owns
// a kinematic actor with one capsule shape, which is what other bodies collide with.
namespace kit
{
using ControllerId = uint64_t;

// What a move touched.
enum ControllerCollision : uint32_t
{
    kControllerSides = 1,
    kControllerAbove = 2,
    kControllerBelow = 4,
};

// A hit report's answer.
enum ControllerAction : int
{
    kControllerActionNone = 0,
    // Push the touched body along the move (dynamic bodies only).
    kControllerActionPush = 1,
};

struct ControllerShapeHit
{
    ControllerId controller = kNoId;
    void* controllerUserData = nullptr;
    ShapeId shape = kNoId;
    void* shapeUserData = nullptr;
    Vector3f worldPosition;
    // Points from the touched shape towards the controller.
    Vector3f worldNormal;
    Vector3f direction;
    float length = 0.0f;
};

// Called from inside MoveController for every shape the capsule runs into.
struct ControllerHitReport
{
    virtual ~ControllerHitReport() = default;
    virtual ControllerAction OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual ControllerAction OnControllerHit(ControllerId controller, ControllerId other) = 0;
};

struct ControllerDesc
{
    // The capsule's centre.
    Vector3f position;
    float radius = 0.5f;
    // Of the cylinder between the caps.
    float height = 1.0f;
    // Cosine of the steepest walkable slope.
    float slopeLimit = 0.707f;
    // Gap kept between the capsule and what it touches.
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    ControllerHitReport* callback = nullptr;
    // Also the capsule shape's user data.
    void* userData = nullptr;
};

// kNoId (and an invalid-parameter report) for sizes or a position that are not valid.
ControllerId CreateController(Scene& scene, const ControllerDesc& desc);
// A controller released from inside its own move goes once the move returns.
void ReleaseController(Scene& scene, ControllerId controller);
bool IsControllerLive(const Scene& scene, ControllerId controller);
// Moves by the displacement against the shapes of the active groups; returns ControllerCollision
// bits. A move shorter than minDistance leaves the capsule where it is. elapsed is the time the
// move stands for: a pushed body goes on at least at the capsule's speed (none without time).
// Refused (0) from inside the controller's own hit report.
uint32_t MoveController(Scene& scene, ControllerId controller, const Vector3f& motion, uint32_t activeGroups,
                        float minDistance, float elapsed);
Vector3f GetControllerPosition(const Scene& scene, ControllerId controller);
// The position the controller's frame update settled on.
Vector3f GetControllerFilteredPosition(const Scene& scene, ControllerId controller);
// Teleports the capsule.
void SetControllerPosition(Scene& scene, ControllerId controller, const Vector3f& position);
ActorId GetControllerActor(const Scene& scene, ControllerId controller);
ShapeId GetControllerShape(const Scene& scene, ControllerId controller);
ControllerDesc GetControllerDesc(const Scene& scene, ControllerId controller);
void SetControllerStepOffset(Scene& scene, ControllerId controller, float stepOffset);
// Without collisions the capsule passes through everything and nothing touches it.
void SetControllerCollision(Scene& scene, ControllerId controller, bool collide);
void SetControllerRadius(Scene& scene, ControllerId controller, float radius);
void SetControllerHeight(Scene& scene, ControllerId controller, float height);
// Once per frame: the actors follow their controllers, and the filtered positions are current.
void UpdateControllers(Scene& scene);
} // namespace kit
