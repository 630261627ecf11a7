// The internal calls of TavikEngine.WheelCollider: the wheel's suspension, friction and drive, and
// where it touches the ground.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"

// Each accessor forwards to the component that GetReference returns, with no check or conversion
// of its own.
Vector3f WheelCollider_GetCenter(Reference<WheelCollider> self)
{
    return self.GetReference()->GetCenter();
}

void WheelCollider_SetCenter(Reference<WheelCollider> self, Vector3f value)
{
    self.GetReference()->SetCenter(value);
}

float WheelCollider_GetRadius(Reference<WheelCollider> self)
{
    return self.GetReference()->GetRadius();
}

void WheelCollider_SetRadius(Reference<WheelCollider> self, float value)
{
    self.GetReference()->SetRadius(value);
}

float WheelCollider_GetSuspensionDistance(Reference<WheelCollider> self)
{
    return self.GetReference()->GetSuspensionDistance();
}

void WheelCollider_SetSuspensionDistance(Reference<WheelCollider> self, float value)
{
    self.GetReference()->SetSuspensionDistance(value);
}

JointSpring WheelCollider_GetSuspensionSpring(Reference<WheelCollider> self)
{
    return self.GetReference()->GetSuspensionSpring();
}

void WheelCollider_SetSuspensionSpring(Reference<WheelCollider> self, JointSpring value)
{
    self.GetReference()->SetSuspensionSpring(value);
}

float WheelCollider_GetMass(Reference<WheelCollider> self)
{
    return self.GetReference()->GetMass();
}

void WheelCollider_SetMass(Reference<WheelCollider> self, float value)
{
    self.GetReference()->SetMass(value);
}

WheelFrictionCurve WheelCollider_GetForwardFriction(Reference<WheelCollider> self)
{
    return self.GetReference()->GetForwardFriction();
}

void WheelCollider_SetForwardFriction(Reference<WheelCollider> self, WheelFrictionCurve value)
{
    self.GetReference()->SetForwardFriction(value);
}

WheelFrictionCurve WheelCollider_GetSidewaysFriction(Reference<WheelCollider> self)
{
    return self.GetReference()->GetSidewaysFriction();
}

void WheelCollider_SetSidewaysFriction(Reference<WheelCollider> self, WheelFrictionCurve value)
{
    self.GetReference()->SetSidewaysFriction(value);
}

float WheelCollider_GetMotorTorque(Reference<WheelCollider> self)
{
    return self.GetReference()->GetMotorTorque();
}

void WheelCollider_SetMotorTorque(Reference<WheelCollider> self, float value)
{
    self.GetReference()->SetMotorTorque(value);
}

float WheelCollider_GetBrakeTorque(Reference<WheelCollider> self)
{
    return self.GetReference()->GetBrakeTorque();
}

void WheelCollider_SetBrakeTorque(Reference<WheelCollider> self, float value)
{
    self.GetReference()->SetBrakeTorque(value);
}

float WheelCollider_GetSteerAngle(Reference<WheelCollider> self)
{
    return self.GetReference()->GetSteerAngle();
}

void WheelCollider_SetSteerAngle(Reference<WheelCollider> self, float value)
{
    self.GetReference()->SetSteerAngle(value);
}

MonoBoolean WheelCollider_IsGrounded(Reference<WheelCollider> self)
{
    // MonoBoolean carries the bool returned by IsGrounded.
    return self.GetReference()->IsGrounded();
}

// In the air the record stays as it was.
MonoBoolean WheelCollider_CUSTOM_GetGroundHit(Reference<WheelCollider> self, ScriptWheelHit& hit)
{
    // Filled by GetGroundHit only; its fields are read only after a true result.
    WheelHit contact;
    // A false result returns before any field of the managed record is written.
    if (!self.GetReference()->GetGroundHit(contact))
        return false;
    // The record may lie in the managed heap: its reference is stored through the write barrier.
    MonoObject* collider = ObjectToMonoObjectImpl(contact.collider);
    // These fields are plain values and are copied directly; only the object reference below needs
    // the barrier.
    hit.point = contact.point;
    hit.normal = contact.normal;
    hit.forwardDir = contact.forwardDir;
    hit.sidewaysDir = contact.sidewaysDir;
    hit.force = contact.force;
    hit.forwardSlip = contact.forwardSlip;
    hit.sidewaysSlip = contact.sidewaysSlip;
    // A plain assignment here could leave the collector unaware of the new reference held by the
    // record.
    mono_gc_wbarrier_generic_store(&hit.collider, collider);
    return true;
}

float WheelCollider_GetRpm(Reference<WheelCollider> self)
{
    // The value comes straight from the component, with no unit conversion here.
    return self.GetReference()->GetRpm();
}
