// The internal calls of TavikEngine.Transform: placement, hierarchy and conversions of a transform.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Mono/MonoUtility.h"

Vector3f Transform_GetPosition(Reference<Transform> self)
{
    // GetPosition is the world position, as LookAt below subtracts it from a world target; the
    // Local getters and setters in this file work relative to the parent.
    return self.GetReference()->GetPosition();
}

void Transform_SetPosition(Reference<Transform> self, Vector3f value)
{
    self.GetReference()->SetPosition(value);
}

Vector3f Transform_GetLocalPosition(Reference<Transform> self)
{
    return self.GetReference()->GetLocalPosition();
}

void Transform_SetLocalPosition(Reference<Transform> self, Vector3f value)
{
    self.GetReference()->SetLocalPosition(value);
}

Quaternionf Transform_GetRotation(Reference<Transform> self)
{
    return self.GetReference()->GetRotation();
}

void Transform_SetRotationSafe(Reference<Transform> self, Quaternionf value)
{
    // Rotation setters use the Safe variants, as do LookAt and both RotateAround calls, so every
    // rotation this file writes takes that path.
    self.GetReference()->SetRotationSafe(value);
}

Quaternionf Transform_GetLocalRotation(Reference<Transform> self)
{
    return self.GetReference()->GetLocalRotation();
}

void Transform_SetLocalRotationSafe(Reference<Transform> self, Quaternionf value)
{
    self.GetReference()->SetLocalRotationSafe(value);
}

Vector3f Transform_GetLocalScale(Reference<Transform> self)
{
    return self.GetReference()->GetLocalScale();
}

void Transform_SetLocalScale(Reference<Transform> self, Vector3f value)
{
    self.GetReference()->SetLocalScale(value);
}

MonoObject* Transform_GetParent(Reference<Transform> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetParent());
}

// A null, destroyed or unloadable parent makes the transform a root; the world placement stays.
void Transform_SetParent(Reference<Transform> self, Reference<Transform> value)
{
    Transform* transform = self.GetReference();
    transform->SetParent(value.GetOptionalReference(), Transform::kWorldPositionStays);
}

Matrix4x4f Transform_GetWorldToLocalMatrix(Reference<Transform> self)
{
    return self.GetReference()->GetWorldToLocalMatrix();
}

Matrix4x4f Transform_GetLocalToWorldMatrix(Reference<Transform> self)
{
    return self.GetReference()->GetLocalToWorldMatrix();
}

// When the up hint is parallel to the direction, the z axis is turned straight onto the direction;
// a target at the transform's own position changes nothing.
void Transform_CUSTOM_LookAt(Reference<Transform> self, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    // The direction runs from the transform's world position to the target, so its length is the
    // distance between them.
    const Vector3f direction = worldPosition - self.GetReference()->GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    // When no look rotation can be built, the fallback below drops the up hint and only aims the z
    // axis; on that path the identity start value is overwritten or never applied.
    if (!LookRotationToQuaternion(direction, worldUp, &rotation))
    {
        const float length = Magnitude(direction);
        // Dividing by a length this small would inflate the unit direction without bound, so the
        // call returns before any setter runs.
        if (length <= Vector3f::epsilon)
            return;
        Matrix3x3f matrix;
        // Builds the rotation carrying +z onto the unit direction; for example, a direction of (3,
        // 0, 4) has length 5 and unit vector (0.6, 0, 0.8).
        matrix.SetFromToRotation(Vector3f::zAxis, direction / length);
        MatrixToQuaternion(matrix, rotation);
    }
    // Applied as a world rotation, matching the world-space direction computed above.
    self.GetReference()->SetRotationSafe(rotation);
}

Vector3f Transform_TransformDirection(Reference<Transform> self, const Vector3f& direction)
{
    return self.GetReference()->TransformDirection(direction);
}

Vector3f Transform_InverseTransformDirection(Reference<Transform> self, const Vector3f& direction)
{
    return self.GetReference()->InverseTransformDirection(direction);
}

Vector3f Transform_TransformPoint(Reference<Transform> self, const Vector3f& position)
{
    return self.GetReference()->TransformPoint(position);
}

Vector3f Transform_InverseTransformPoint(Reference<Transform> self, const Vector3f& position)
{
    return self.GetReference()->InverseTransformPoint(position);
}

MonoObject* Transform_Get_Custom_PropRoot(Reference<Transform> self)
{
    // GetRoot hands back a reference, so the address that is wrapped is never null here.
    return ObjectToMonoObjectImpl(&self.GetReference()->GetRoot());
}

int32_t Transform_Get_Custom_PropChildCount(Reference<Transform> self)
{
    return self.GetReference()->GetChildrenCount();
}

// Each re-parenting removes the first child from the list, so the loop ends with every child a root.
void Transform_CUSTOM_DetachChildren(Reference<Transform> self)
{
    Transform* transform = self.GetReference();
    // kWorldPositionStays keeps each detached child at its world placement, and the child count is
    // read afresh on every pass.
    while (transform->GetChildrenCount() > 0)
        transform->GetChild(0)->SetParent(nullptr, Transform::kWorldPositionStays);
}

MonoObject* Transform_CUSTOM_Find(Reference<Transform> self, MonoString* name)
{
    Transform* transform = self.GetReference();
    // The path is copied into a std::string that lives until the search returns, so the c_str
    // pointer stays valid for the whole call.
    const std::string path = MonoStringToCpp(name);
    return ObjectToMonoObjectImpl(FindRelativeTransformWithPath(*transform, path.c_str()));
}

Vector3f Transform_GetWorldScaleLossy(Reference<Transform> self)
{
    return self.GetReference()->GetWorldScaleLossy();
}

MonoBoolean Transform_CUSTOM_IsChildOf(Reference<Transform> self, Reference<Transform> parent)
{
    Transform* transform = self.GetReference();
    // IsChildOrSameTransform also accepts the transform itself, so asking whether a transform is a
    // child of itself gives 1.
    return IsChildOrSameTransform(*transform, *parent.GetReference()) ? 1 : 0;
}

void Transform_CUSTOM_RotateAround(Reference<Transform> self, const Vector3f& axis, float angle)
{
    self.GetReference()->RotateAroundSafe(axis, angle);
}

void Transform_CUSTOM_RotateAroundLocal(Reference<Transform> self, const Vector3f& axis, float angle)
{
    self.GetReference()->RotateAroundLocalSafe(axis, angle);
}

MonoObject* Transform_CUSTOM_GetChild(Reference<Transform> self, int32_t index)
{
    Transform* transform = self.GetReference();
    // Valid indices run from 0 to the count minus one: with 3 children, 0 to 2 pass, while -1 or 3
    // raise the managed exception.
    if (index < 0 || index >= transform->GetChildrenCount())
        RaiseMonoException("Transform child out of bounds");
    return ObjectToMonoObjectImpl(transform->GetChild(index));
}

int32_t Transform_CUSTOM_GetChildCount(Reference<Transform> self)
{
    // Gives the same value as the childCount property above; both read GetChildrenCount.
    return self.GetReference()->GetChildrenCount();
}
