// The internal calls of TavikEngine.Joint, HingeJoint, SpringJoint and
// CharacterJoint: the stored settings of each joint, handed whole to the joint,
// which passes them on to a live kit joint.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoWrapper.h"

// The stored connected body is cast to Rigidbody and handed to ObjectToMonoObjectImpl, which
// returns the managed object that represents it.
MonoObject* Joint_GetConnectedBody(Reference<Tavik::Joint> self)
{
    return ObjectToMonoObjectImpl(static_cast<Rigidbody*>(self.GetReference()->GetConnectedBody()));
}

// Null joins the joint to the world; the same body again still re-creates the joint.
void Joint_SetConnectedBody(Reference<Tavik::Joint> self, Reference<Rigidbody> value)
{
    // Only the instance ID of value is read here and turned into a PPtr; the body itself is not
    // dereferenced in this binding.
    self.GetReference()->SetConnectedBody(PPtr<Rigidbody>::FromInstanceID(value.GetInstanceID()));
}

Vector3f Joint_GetAxis(Reference<Tavik::Joint> self)
{
    return self.GetReference()->GetAxis();
}

void Joint_SetAxis(Reference<Tavik::Joint> self, Vector3f value)
{
    // Axis and anchor are passed to the joint as given; this binding does no normalising or range
    // checking.
    self.GetReference()->SetAxis(value);
}

Vector3f Joint_GetAnchor(Reference<Tavik::Joint> self)
{
    return self.GetReference()->GetAnchor();
}

void Joint_SetAnchor(Reference<Tavik::Joint> self, Vector3f value)
{
    self.GetReference()->SetAnchor(value);
}

float Joint_GetBreakForce(Reference<Tavik::Joint> self)
{
    return self.GetReference()->GetBreakForce();
}

void Joint_SetBreakForce(Reference<Tavik::Joint> self, float value)
{
    // Break force and break torque are passed through unchanged, with no range check in this
    // binding.
    self.GetReference()->SetBreakForce(value);
}

float Joint_GetBreakTorque(Reference<Tavik::Joint> self)
{
    return self.GetReference()->GetBreakTorque();
}

void Joint_SetBreakTorque(Reference<Tavik::Joint> self, float value)
{
    self.GetReference()->SetBreakTorque(value);
}

// The free-spin flag crosses as its one byte, written back as 0 or 1: never 16 bits over the padding.
ScriptJointMotor HingeJoint_GetMotor(Reference<Tavik::HingeJoint> self)
{
    // The stored motor is read by reference and repacked field by field into the managed layout,
    // instead of being returned as the native record.
    const JointMotor& motor = self.GetReference()->GetMotor();
    // Any nonzero stored flag, for example 255, becomes exactly 1 in the managed byte.
    return ScriptJointMotor{motor.targetVelocity, motor.force, static_cast<uint8_t>(motor.freeSpin != 0 ? 1 : 0)};
}

void HingeJoint_SetMotor(Reference<Tavik::HingeJoint> self, ScriptJointMotor value)
{
    Tavik::HingeJoint& hinge = *self.GetReference();
    // A fresh JointMotor is filled field by field, so only these three fields come from the
    // managed value.
    JointMotor motor;
    motor.targetVelocity = value.targetVelocity;
    motor.force = value.force;
    // Any nonzero byte from managed code, for example 2, is stored as 1.
    motor.freeSpin = value.freeSpin != 0 ? 1 : 0;
    hinge.SetMotor(motor);
}

JointLimits HingeJoint_GetLimits(Reference<Tavik::HingeJoint> self)
{
    // Limits, springs, soft limits and drives cross as the native records themselves, so each
    // managed layout must match its native record byte for byte. VerifyInternalCalls checks this
    // for the value types the registry lists.
    return self.GetReference()->GetLimits();
}

void HingeJoint_SetLimits(Reference<Tavik::HingeJoint> self, JointLimits value)
{
    self.GetReference()->SetLimits(value);
}

JointSpring HingeJoint_GetSpring(Reference<Tavik::HingeJoint> self)
{
    return self.GetReference()->GetSpring();
}

void HingeJoint_SetSpring(Reference<Tavik::HingeJoint> self, JointSpring value)
{
    self.GetReference()->SetSpring(value);
}

MonoBoolean HingeJoint_GetUseMotor(Reference<Tavik::HingeJoint> self)
{
    // The native flag is returned as a MonoBoolean.
    return self.GetReference()->GetUseMotor();
}

void HingeJoint_SetUseMotor(Reference<Tavik::HingeJoint> self, MonoBoolean value)
{
    // value != 0 turns any nonzero managed byte into true.
    self.GetReference()->SetUseMotor(value != 0);
}

MonoBoolean HingeJoint_GetUseLimits(Reference<Tavik::HingeJoint> self)
{
    return self.GetReference()->GetUseLimits();
}

void HingeJoint_SetUseLimits(Reference<Tavik::HingeJoint> self, MonoBoolean value)
{
    self.GetReference()->SetUseLimits(value != 0);
}

MonoBoolean HingeJoint_GetUseSpring(Reference<Tavik::HingeJoint> self)
{
    return self.GetReference()->GetUseSpring();
}

void HingeJoint_SetUseSpring(Reference<Tavik::HingeJoint> self, MonoBoolean value)
{
    self.GetReference()->SetUseSpring(value != 0);
}

float HingeJoint_GetVelocity(Reference<Tavik::HingeJoint> self)
{
    // Velocity and angle are read only; no setter stands beside them here.
    return self.GetReference()->GetVelocity();
}

float HingeJoint_GetAngle(Reference<Tavik::HingeJoint> self)
{
    return self.GetReference()->GetAngle();
}

float SpringJoint_GetSpring(Reference<Tavik::SpringJoint> self)
{
    // Spring, damper and the two distances pass through as floats. Whether the minimum stays below
    // the maximum is not checked in this binding.
    return self.GetReference()->GetSpring();
}

void SpringJoint_SetSpring(Reference<Tavik::SpringJoint> self, float value)
{
    self.GetReference()->SetSpring(value);
}

float SpringJoint_GetDamper(Reference<Tavik::SpringJoint> self)
{
    return self.GetReference()->GetDamper();
}

void SpringJoint_SetDamper(Reference<Tavik::SpringJoint> self, float value)
{
    self.GetReference()->SetDamper(value);
}

float SpringJoint_GetMinDistance(Reference<Tavik::SpringJoint> self)
{
    return self.GetReference()->GetMinDistance();
}

void SpringJoint_SetMinDistance(Reference<Tavik::SpringJoint> self, float value)
{
    self.GetReference()->SetMinDistance(value);
}

float SpringJoint_GetMaxDistance(Reference<Tavik::SpringJoint> self)
{
    return self.GetReference()->GetMaxDistance();
}

void SpringJoint_SetMaxDistance(Reference<Tavik::SpringJoint> self, float value)
{
    self.GetReference()->SetMaxDistance(value);
}

Vector3f CharacterJoint_GetSwingAxis(Reference<Tavik::CharacterJoint> self)
{
    return self.GetReference()->GetSwingAxis();
}

void CharacterJoint_SetSwingAxis(Reference<Tavik::CharacterJoint> self, Vector3f value)
{
    // The swing axis is stored as given, without normalising here.
    self.GetReference()->SetSwingAxis(value);
}

SoftJointLimit CharacterJoint_GetLowTwistLimit(Reference<Tavik::CharacterJoint> self)
{
    // Each of the four soft limits is read and written whole, as one SoftJointLimit record.
    return self.GetReference()->GetLowTwistLimit();
}

void CharacterJoint_SetLowTwistLimit(Reference<Tavik::CharacterJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetLowTwistLimit(value);
}

SoftJointLimit CharacterJoint_GetHighTwistLimit(Reference<Tavik::CharacterJoint> self)
{
    return self.GetReference()->GetHighTwistLimit();
}

void CharacterJoint_SetHighTwistLimit(Reference<Tavik::CharacterJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetHighTwistLimit(value);
}

SoftJointLimit CharacterJoint_GetSwing1Limit(Reference<Tavik::CharacterJoint> self)
{
    return self.GetReference()->GetSwing1Limit();
}

void CharacterJoint_SetSwing1Limit(Reference<Tavik::CharacterJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetSwing1Limit(value);
}

SoftJointLimit CharacterJoint_GetSwing2Limit(Reference<Tavik::CharacterJoint> self)
{
    return self.GetReference()->GetSwing2Limit();
}

void CharacterJoint_SetSwing2Limit(Reference<Tavik::CharacterJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetSwing2Limit(value);
}

Quaternionf CharacterJoint_GetTargetRotation(Reference<Tavik::CharacterJoint> self)
{
    // The target rotation goes to the joint as given; this binding does not normalise the
    // quaternion.
    return self.GetReference()->GetTargetRotation();
}

void CharacterJoint_SetTargetRotation(Reference<Tavik::CharacterJoint> self, Quaternionf value)
{
    self.GetReference()->SetTargetRotation(value);
}

Vector3f CharacterJoint_GetTargetAngularVelocity(Reference<Tavik::CharacterJoint> self)
{
    // The target angular velocity is passed through unchanged in both directions.
    return self.GetReference()->GetTargetAngularVelocity();
}

void CharacterJoint_SetTargetAngularVelocity(Reference<Tavik::CharacterJoint> self, Vector3f value)
{
    self.GetReference()->SetTargetAngularVelocity(value);
}

JointDrive CharacterJoint_GetRotationDrive(Reference<Tavik::CharacterJoint> self)
{
    // The rotation drive is copied whole in both directions, so a change to one of its fields
    // takes a full get, change and set from managed code.
    return self.GetReference()->GetRotationDrive();
}

void CharacterJoint_SetRotationDrive(Reference<Tavik::CharacterJoint> self, JointDrive value)
{
    self.GetReference()->SetRotationDrive(value);
}
