/*
 * Shared helpers for collider classes: a world scale that falls back to (1, 1, 1), a bounds fit
 * from the game object's local AABB, and registration of a Collider::TransformChanged handler for
 * a class's kTransformChanged messages.
 */
#include "Runtime/Dynamics/ColliderHelpers.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectBounds.h"

namespace
{
void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    // The cast is unchecked, so only Collider classes may register this handler; the message's int
    // payload is passed through.
    static_cast<Collider*>(receiver)->TransformChanged(data.GetData<int>());
}
} // namespace

Vector3f WorldScale(const Tavik::Component& component)
{
    const Transform* transform = component.QueryComponent<Transform>();
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
}

bool FitBounds(const Tavik::Component& component, AABB& bounds)
{
    // With no game object this short-circuits to false and leaves bounds untouched.
    return component.GetGameObjectPtr() != nullptr && CalculateLocalAABB(component.GetGameObject(), bounds);
}

void RegisterTransformHandler(int classID)
{
    Tavik::GameObject::RegisterMessageHandler(classID, kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
}
