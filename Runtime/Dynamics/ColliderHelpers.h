#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

// The Transform's lossy world scale, (1, 1, 1) without a Transform.
Vector3f WorldScale(const Tavik::Component& component);
// The local bounds of the game object's renderer or mesh, when it has one.
bool FitBounds(const Tavik::Component& component, AABB& bounds);
// Runs the collider's transform-changed reaction for the class's kTransformChanged messages.
void RegisterTransformHandler(int classID);
