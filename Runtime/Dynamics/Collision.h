#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

// One contact point of a touching pair: the two colliders whose shapes touch there (for compound
// bodies they may differ from the record's colliders), the world position and the normal, which
// points from the second collider towards the first.
struct ContactPoint
{
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f point;
    Vector3f normal;
};

// One touching actor pair of one step, sent with the collision messages to both sides; the
// receiver side tells which side is receiving (false: the first).
class Collision
{
public:
    // Contact-pair event bits: 2 started, 4 ended, 8 touching.
    uint32_t events = 0;
    bool receiverSide = false;
    Rigidbody* rigidbody0 = nullptr;
    Rigidbody* rigidbody1 = nullptr;
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    // The first actor's linear velocity minus the second's.
    Vector3f relativeVelocity;
    std::vector<ContactPoint> contacts;
};
