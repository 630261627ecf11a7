#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

typedef struct _MonoObject MonoObject;
typedef struct _MonoClass MonoClass;
class Collision;

// The managed RaycastHit as scripts hold it: the native hit record with the collider's managed
// object in place of the native collider. Native code writes the reference through a write barrier.
struct ScriptRaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    Vector2f uv;
    MonoObject* collider;
};

static_assert(sizeof(ScriptRaycastHit) == 48 && offsetof(ScriptRaycastHit, collider) == 40,
              "the managed RaycastHit holds an 8-byte reference after 40 bytes of values");

// The managed WheelHit: the native wheel contact with the collider's managed object in place of
// the native collider.
struct ScriptWheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    MonoObject* collider;
};

static_assert(sizeof(ScriptWheelHit) == 72 && offsetof(ScriptWheelHit, collider) == 64,
              "the managed WheelHit holds an 8-byte reference after 60 bytes of values and padding");

// The managed JointMotor: the native motor with its free-spin flag as a one-byte bool.
struct ScriptJointMotor
{
    float targetVelocity;
    float force;
    uint8_t freeSpin;
};

static_assert(sizeof(ScriptJointMotor) == 12 && offsetof(ScriptJointMotor, freeSpin) == 8,
              "the managed JointMotor holds its bool byte after two floats, padded to 12 bytes");

// One element of a managed Collision's contacts, oriented for its receiver.
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};

static_assert(sizeof(ScriptContactPoint) == 40 && offsetof(ScriptContactPoint, thisCollider) == 24 &&
                  offsetof(ScriptContactPoint, otherCollider) == 32,
              "the managed ContactPoint holds two 8-byte references after 24 bytes of values");

// The fields of the managed Collision after the object header, in their managed order.
struct ScriptCollision
{
    Vector3f relativeVelocity;
    MonoObject* rigidbody;
    MonoObject* collider;
    MonoObject* contacts;
};

// True when the managed Collision class lays its fields out as ScriptCollision.
bool ManagedCollisionMatchesLayout(MonoClass* collisionClass);

// The managed Collision that the receiving side of the record gets in its collision messages:
// the other side's body and collider, the relative velocity and the contacts as the receiver
// sees them. Null when the script host has no Collision or ContactPoint class.
MonoObject* ConvertContactToMono(Collision* collision);

class Mesh;

// The texture coordinate at a hit inside triangle faceIndex of the mesh, interpolated from the
// barycentric (u, v): set 1 is the second channel, or the first when that one is empty; any other
// set is the first. (0, 0) without a mesh, triangle or channel.
Vector2f CalculateRaycastTexcoord(const Mesh* mesh, uint32_t faceIndex, const Vector2f& uv, int set);
