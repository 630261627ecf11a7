// The internal calls of TavikEngine.Rigidbody and ConstantForce: a body's velocities, mass
// properties, flags, forces, moves and sleep, and a constant force's four vectors.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>

Vector3f Rigidbody_GetVelocity(Reference<Rigidbody> self)
{
    // The velocity is read from the body as it stands; this getter and its setter add no
    // conversion.
    return self.GetReference()->GetVelocity();
}

void Rigidbody_SetVelocity(Reference<Rigidbody> self, Vector3f value)
{
    self.GetReference()->SetVelocity(value);
}

Vector3f Rigidbody_GetAngularVelocity(Reference<Rigidbody> self)
{
    return self.GetReference()->GetAngularVelocity();
}

void Rigidbody_SetAngularVelocity(Reference<Rigidbody> self, Vector3f value)
{
    self.GetReference()->SetAngularVelocity(value);
}

float Rigidbody_GetDrag(Reference<Rigidbody> self)
{
    return self.GetReference()->GetDrag();
}

void Rigidbody_SetDrag(Reference<Rigidbody> self, float value)
{
    self.GetReference()->SetDrag(value);
}

float Rigidbody_GetAngularDrag(Reference<Rigidbody> self)
{
    return self.GetReference()->GetAngularDrag();
}

void Rigidbody_SetAngularDrag(Reference<Rigidbody> self, float value)
{
    self.GetReference()->SetAngularDrag(value);
}

float Rigidbody_GetMass(Reference<Rigidbody> self)
{
    return self.GetReference()->GetMass();
}

void Rigidbody_SetMass(Reference<Rigidbody> self, float value)
{
    self.GetReference()->SetMass(value);
}

// Density has only a setter; no getter is bound in this file.
void Rigidbody_SetDensity(Reference<Rigidbody> self, float density)
{
    self.GetReference()->SetDensity(density);
}

MonoBoolean Rigidbody_GetUseGravity(Reference<Rigidbody> self)
{
    // The body's bool converts implicitly to the managed 0 or 1.
    return self.GetReference()->GetUseGravity();
}

void Rigidbody_SetUseGravity(Reference<Rigidbody> self, MonoBoolean value)
{
    // Any nonzero managed byte counts as true, here and in the other flag setters.
    self.GetReference()->SetUseGravity(value != 0);
}

MonoBoolean Rigidbody_GetIsKinematic(Reference<Rigidbody> self)
{
    return self.GetReference()->GetIsKinematic();
}

void Rigidbody_SetIsKinematic(Reference<Rigidbody> self, MonoBoolean value)
{
    self.GetReference()->SetIsKinematic(value != 0);
}

MonoBoolean Rigidbody_GetFreezeRotation(Reference<Rigidbody> self)
{
    return self.GetReference()->GetFreezeRotation();
}

void Rigidbody_SetFreezeRotation(Reference<Rigidbody> self, MonoBoolean value)
{
    self.GetReference()->SetFreezeRotation(value != 0);
}

void Rigidbody_CUSTOM_AddForce(Reference<Rigidbody> self, const Vector3f& force, int32_t mode)
{
    // The force mode is passed as the raw integer with no range check, so the body receives
    // whatever the script sent; the other force and torque calls do the same.
    self.GetReference()->AddForce(force, mode);
}

void Rigidbody_CUSTOM_AddRelativeForce(Reference<Rigidbody> self, const Vector3f& force, int32_t mode)
{
    self.GetReference()->AddRelativeForce(force, mode);
}

void Rigidbody_CUSTOM_AddTorque(Reference<Rigidbody> self, const Vector3f& torque, int32_t mode)
{
    self.GetReference()->AddTorque(torque, mode);
}

void Rigidbody_CUSTOM_AddRelativeTorque(Reference<Rigidbody> self, const Vector3f& torque, int32_t mode)
{
    self.GetReference()->AddRelativeTorque(torque, mode);
}

void Rigidbody_CUSTOM_AddForceAtPosition(Reference<Rigidbody> self, const Vector3f& force, const Vector3f& position,
                                         int32_t mode)
{
    self.GetReference()->AddForceAtPosition(force, position, mode);
}

void Rigidbody_CUSTOM_AddExplosionForce(Reference<Rigidbody> self, float explosionForce,
                                        const Vector3f& explosionPosition, float explosionRadius,
                                        float upwardsModifier, int32_t mode)
{
    // The five explosion arguments are forwarded in the order the script gave them.
    self.GetReference()->AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier, mode);
}

// The distance the body computes as well is not wanted here.
Vector3f Rigidbody_CUSTOM_ClosestPointOnBounds(Reference<Rigidbody> self, const Vector3f& position)
{
    Vector3f closest;
    float squaredDistance = 0.0f;
    // closest is filled by the body through the reference; squaredDistance is a local that only
    // receives the second result and is dropped.
    self.GetReference()->ClosestPointOnBounds(position, closest, squaredDistance);
    return closest;
}

Vector3f Rigidbody_GetRelativePointVelocity(Reference<Rigidbody> self, const Vector3f& relativePoint)
{
    // The point is handed over as given; GetPointVelocity below takes a world point instead.
    return self.GetReference()->GetRelativePointVelocity(relativePoint);
}

Vector3f Rigidbody_GetPointVelocity(Reference<Rigidbody> self, const Vector3f& worldPoint)
{
    return self.GetReference()->GetPointVelocity(worldPoint);
}

Vector3f Rigidbody_GetCenterOfMass(Reference<Rigidbody> self)
{
    return self.GetReference()->GetCenterOfMass();
}

void Rigidbody_SetCenterOfMass(Reference<Rigidbody> self, Vector3f value)
{
    self.GetReference()->SetCenterOfMass(value);
}

Vector3f Rigidbody_GetWorldCenterOfMass(Reference<Rigidbody> self)
{
    // The world center is only read; unlike the local centerOfMass above, it has no setter here.
    return self.GetReference()->GetWorldCenterOfMass();
}

Quaternionf Rigidbody_GetInertiaTensorRotation(Reference<Rigidbody> self)
{
    return self.GetReference()->GetInertiaTensorRotation();
}

void Rigidbody_SetInertiaTensorRotation(Reference<Rigidbody> self, Quaternionf value)
{
    self.GetReference()->SetInertiaTensorRotation(value);
}

Vector3f Rigidbody_GetInertiaTensor(Reference<Rigidbody> self)
{
    return self.GetReference()->GetInertiaTensor();
}

void Rigidbody_SetInertiaTensor(Reference<Rigidbody> self, Vector3f value)
{
    self.GetReference()->SetInertiaTensor(value);
}

MonoBoolean Rigidbody_GetDetectCollisions(Reference<Rigidbody> self)
{
    return self.GetReference()->GetDetectCollisions();
}

void Rigidbody_SetDetectCollisions(Reference<Rigidbody> self, MonoBoolean value)
{
    self.GetReference()->SetDetectCollisions(value != 0);
}

MonoBoolean Rigidbody_GetUseConeFriction(Reference<Rigidbody> self)
{
    return self.GetReference()->GetUseConeFriction();
}

void Rigidbody_SetUseConeFriction(Reference<Rigidbody> self, MonoBoolean value)
{
    self.GetReference()->SetUseConeFriction(value != 0);
}

Vector3f Rigidbody_GetPosition(Reference<Rigidbody> self)
{
    return self.GetReference()->GetPosition();
}

void Rigidbody_SetPosition(Reference<Rigidbody> self, Vector3f value)
{
    self.GetReference()->SetPosition(value);
}

Quaternionf Rigidbody_GetRotation(Reference<Rigidbody> self)
{
    return self.GetReference()->GetRotation();
}

void Rigidbody_SetRotation(Reference<Rigidbody> self, Quaternionf value)
{
    self.GetReference()->SetRotation(value);
}

void Rigidbody_MovePosition(Reference<Rigidbody> self, const Vector3f& position)
{
    self.GetReference()->MovePosition(position);
}

void Rigidbody_MoveRotation(Reference<Rigidbody> self, const Quaternionf& rotation)
{
    self.GetReference()->MoveRotation(rotation);
}

int32_t Rigidbody_GetInterpolation(Reference<Rigidbody> self)
{
    return self.GetReference()->GetInterpolation();
}

// The body keeps the low 8 bits of the mode.
void Rigidbody_SetInterpolation(Reference<Rigidbody> self, int32_t value)
{
    // Example: 1 stays 1, 257 becomes 1 and -1 becomes 255 before the cast to
    // RigidbodyInterpolation.
    self.GetReference()->SetInterpolation(static_cast<RigidbodyInterpolation>(static_cast<uint8_t>(value)));
}

void Rigidbody_Sleep(Reference<Rigidbody> self)
{
    // Sleep, IsSleeping and WakeUp forward to the body with no check of its current state here.
    self.GetReference()->Sleep();
}

MonoBoolean Rigidbody_IsSleeping(Reference<Rigidbody> self)
{
    return self.GetReference()->IsSleeping();
}

void Rigidbody_WakeUp(Reference<Rigidbody> self)
{
    self.GetReference()->WakeUp();
}

int32_t Rigidbody_GetSolverIterationCount(Reference<Rigidbody> self)
{
    return self.GetReference()->GetSolverIterationCount();
}

// Clamped to the range the physics manager keeps for new bodies, which the kit accepts.
void Rigidbody_SetSolverIterationCount(Reference<Rigidbody> self, int32_t value)
{
    // A value below kMinSolverIterations is stored as kMinSolverIterations and one above
    // kMaxSolverIterations as kMaxSolverIterations; std::clamp needs the minimum not to exceed the
    // maximum.
    self.GetReference()->SetSolverIterationCount(
        std::clamp(value, PhysicsManager::kMinSolverIterations, PhysicsManager::kMaxSolverIterations));
}

float Rigidbody_GetSleepVelocity(Reference<Rigidbody> self)
{
    return self.GetReference()->GetSleepVelocity();
}

void Rigidbody_SetSleepVelocity(Reference<Rigidbody> self, float value)
{
    self.GetReference()->SetSleepVelocity(value);
}

float Rigidbody_GetSleepAngularVelocity(Reference<Rigidbody> self)
{
    return self.GetReference()->GetSleepAngularVelocity();
}

void Rigidbody_SetSleepAngularVelocity(Reference<Rigidbody> self, float value)
{
    self.GetReference()->SetSleepAngularVelocity(value);
}

float Rigidbody_GetMaxAngularVelocity(Reference<Rigidbody> self)
{
    return self.GetReference()->GetMaxAngularVelocity();
}

void Rigidbody_SetMaxAngularVelocity(Reference<Rigidbody> self, float value)
{
    self.GetReference()->SetMaxAngularVelocity(value);
}

// The four vectors are stored as they are: the component applies them at the next fixed step.
Vector3f ConstantForce_Get_Custom_PropForce(Reference<ConstantForce> self)
{
    return self.GetReference()->GetForce();
}

void ConstantForce_Set_Custom_PropForce(Reference<ConstantForce> self, Vector3f value)
{
    self.GetReference()->SetForce(value);
}

Vector3f ConstantForce_Get_Custom_PropRelativeForce(Reference<ConstantForce> self)
{
    return self.GetReference()->GetRelativeForce();
}

void ConstantForce_Set_Custom_PropRelativeForce(Reference<ConstantForce> self, Vector3f value)
{
    self.GetReference()->SetRelativeForce(value);
}

Vector3f ConstantForce_Get_Custom_PropTorque(Reference<ConstantForce> self)
{
    return self.GetReference()->GetTorque();
}

void ConstantForce_Set_Custom_PropTorque(Reference<ConstantForce> self, Vector3f value)
{
    self.GetReference()->SetTorque(value);
}

Vector3f ConstantForce_Get_Custom_PropRelativeTorque(Reference<ConstantForce> self)
{
    return self.GetReference()->GetRelativeTorque();
}

void ConstantForce_Set_Custom_PropRelativeTorque(Reference<ConstantForce> self, Vector3f value)
{
    self.GetReference()->SetRelativeTorque(value);
}
