#pragma once

#include "Runtime/Geometry/AABB.h"

class Renderer;
namespace Tavik
{
class GameObject;
} // namespace Tavik

// A game object's bounds, from its renderer when that counts (HasAABB), else from its mesh
// filter's mesh. Without either the box is zero and the result false.

// Whether the renderer's bounds count: its game object exists and is active, and it is visible.
bool HasAABB(Renderer& renderer);

bool CalculateLocalAABB(Tavik::GameObject& gameObject, AABB& bounds);
// World bounds; mesh bounds are transformed by the game object's transform (without one they do
// not count).
bool CalculateWorldAABB(Tavik::GameObject& gameObject, AABB& bounds);
AABB CalculateWorldAABB(Tavik::GameObject& gameObject);
