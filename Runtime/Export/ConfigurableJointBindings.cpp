// The internal calls of TavikEngine.ConfigurableJoint: each getter reads the
// stored setting, each setter hands it to the joint, which passes it on to a live kit joint.
#include "Runtime/Export/Generated/InternalCalls.h"

// The motion arrives as a plain int32_t and goes back the same way; this binding neither maps it
// to an enum nor checks its range, so the value the script sees is the one GetXMotion returns.
int32_t ConfigurableJoint_GetXMotion(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetXMotion();
}

// Any int32_t from the script reaches SetXMotion unchanged, since there is no range check at this
// layer; the Y and Z motion setters below follow the same pattern.
void ConfigurableJoint_SetXMotion(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetXMotion(value);
}

int32_t ConfigurableJoint_GetYMotion(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetYMotion();
}

void ConfigurableJoint_SetYMotion(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetYMotion(value);
}

int32_t ConfigurableJoint_GetZMotion(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetZMotion();
}

void ConfigurableJoint_SetZMotion(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetZMotion(value);
}

// The angular motions cross as int32_t exactly like the linear ones, one call per axis, with no
// conversion in between.
int32_t ConfigurableJoint_GetAngularXMotion(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularXMotion();
}

void ConfigurableJoint_SetAngularXMotion(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetAngularXMotion(value);
}

int32_t ConfigurableJoint_GetAngularYMotion(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularYMotion();
}

void ConfigurableJoint_SetAngularYMotion(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetAngularYMotion(value);
}

int32_t ConfigurableJoint_GetAngularZMotion(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularZMotion();
}

void ConfigurableJoint_SetAngularZMotion(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetAngularZMotion(value);
}

// The limit is returned by value, so the caller holds a copy that is not tied to the joint; edits
// to it take effect only when it is passed back through SetLinearLimit.
SoftJointLimit ConfigurableJoint_GetLinearLimit(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetLinearLimit();
}

// The whole SoftJointLimit struct is handed over at once, so changing one field from a script
// means reading the limit, editing the copy and writing all of it back.
void ConfigurableJoint_SetLinearLimit(Reference<Tavik::ConfigurableJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetLinearLimit(value);
}

// The low and high X limits are separate calls, and setting one here never touches the other.
SoftJointLimit ConfigurableJoint_GetLowAngularXLimit(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetLowAngularXLimit();
}

void ConfigurableJoint_SetLowAngularXLimit(Reference<Tavik::ConfigurableJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetLowAngularXLimit(value);
}

SoftJointLimit ConfigurableJoint_GetHighAngularXLimit(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetHighAngularXLimit();
}

void ConfigurableJoint_SetHighAngularXLimit(Reference<Tavik::ConfigurableJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetHighAngularXLimit(value);
}

// The Y and Z angular limits each have a single SoftJointLimit, unlike X, which has a low and a
// high one.
SoftJointLimit ConfigurableJoint_GetAngularYLimit(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularYLimit();
}

void ConfigurableJoint_SetAngularYLimit(Reference<Tavik::ConfigurableJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetAngularYLimit(value);
}

SoftJointLimit ConfigurableJoint_GetAngularZLimit(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularZLimit();
}

void ConfigurableJoint_SetAngularZLimit(Reference<Tavik::ConfigurableJoint> self, SoftJointLimit value)
{
    self.GetReference()->SetAngularZLimit(value);
}

// Target position and velocity are Vector3f values copied in and out, one call per property.
Vector3f ConfigurableJoint_GetTargetPosition(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetTargetPosition();
}

void ConfigurableJoint_SetTargetPosition(Reference<Tavik::ConfigurableJoint> self, Vector3f value)
{
    self.GetReference()->SetTargetPosition(value);
}

Vector3f ConfigurableJoint_GetTargetVelocity(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetTargetVelocity();
}

void ConfigurableJoint_SetTargetVelocity(Reference<Tavik::ConfigurableJoint> self, Vector3f value)
{
    self.GetReference()->SetTargetVelocity(value);
}

// Like the limits, each JointDrive is returned by value and written back whole, so a script has to
// read, modify and set it again for a change to reach the joint.
JointDrive ConfigurableJoint_GetXDrive(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetXDrive();
}

void ConfigurableJoint_SetXDrive(Reference<Tavik::ConfigurableJoint> self, JointDrive value)
{
    self.GetReference()->SetXDrive(value);
}

JointDrive ConfigurableJoint_GetYDrive(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetYDrive();
}

void ConfigurableJoint_SetYDrive(Reference<Tavik::ConfigurableJoint> self, JointDrive value)
{
    self.GetReference()->SetYDrive(value);
}

JointDrive ConfigurableJoint_GetZDrive(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetZDrive();
}

void ConfigurableJoint_SetZDrive(Reference<Tavik::ConfigurableJoint> self, JointDrive value)
{
    self.GetReference()->SetZDrive(value);
}

// The quaternion is passed through as given; this binding does not normalise it.
Quaternionf ConfigurableJoint_GetTargetRotation(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetTargetRotation();
}

void ConfigurableJoint_SetTargetRotation(Reference<Tavik::ConfigurableJoint> self, Quaternionf value)
{
    self.GetReference()->SetTargetRotation(value);
}

Vector3f ConfigurableJoint_GetTargetAngularVelocity(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetTargetAngularVelocity();
}

void ConfigurableJoint_SetTargetAngularVelocity(Reference<Tavik::ConfigurableJoint> self, Vector3f value)
{
    self.GetReference()->SetTargetAngularVelocity(value);
}

// The rotation drive mode crosses as an int32_t with no check here, like the motion settings.
int32_t ConfigurableJoint_GetRotationDriveMode(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetRotationDriveMode();
}

void ConfigurableJoint_SetRotationDriveMode(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetRotationDriveMode(value);
}

JointDrive ConfigurableJoint_GetAngularXDrive(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularXDrive();
}

void ConfigurableJoint_SetAngularXDrive(Reference<Tavik::ConfigurableJoint> self, JointDrive value)
{
    self.GetReference()->SetAngularXDrive(value);
}

// One JointDrive covers the Y and Z angular axes together, so there is a single getter and setter
// for both.
JointDrive ConfigurableJoint_GetAngularYZDrive(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetAngularYZDrive();
}

void ConfigurableJoint_SetAngularYZDrive(Reference<Tavik::ConfigurableJoint> self, JointDrive value)
{
    self.GetReference()->SetAngularYZDrive(value);
}

JointDrive ConfigurableJoint_GetSlerpDrive(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetSlerpDrive();
}

void ConfigurableJoint_SetSlerpDrive(Reference<Tavik::ConfigurableJoint> self, JointDrive value)
{
    self.GetReference()->SetSlerpDrive(value);
}

// The projection mode is another int32_t passed through unchecked, while the projection distance
// and angle below are plain floats.
int32_t ConfigurableJoint_GetProjectionMode(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetProjectionMode();
}

void ConfigurableJoint_SetProjectionMode(Reference<Tavik::ConfigurableJoint> self, int32_t value)
{
    self.GetReference()->SetProjectionMode(value);
}

float ConfigurableJoint_GetProjectionDistance(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetProjectionDistance();
}

void ConfigurableJoint_SetProjectionDistance(Reference<Tavik::ConfigurableJoint> self, float value)
{
    self.GetReference()->SetProjectionDistance(value);
}

float ConfigurableJoint_GetProjectionAngle(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetProjectionAngle();
}

void ConfigurableJoint_SetProjectionAngle(Reference<Tavik::ConfigurableJoint> self, float value)
{
    self.GetReference()->SetProjectionAngle(value);
}

// The joint's flag is returned as a MonoBoolean to the script.
MonoBoolean ConfigurableJoint_GetConfiguredInWorldSpace(Reference<Tavik::ConfigurableJoint> self)
{
    return self.GetReference()->GetConfiguredInWorldSpace();
}

void ConfigurableJoint_SetConfiguredInWorldSpace(Reference<Tavik::ConfigurableJoint> self, MonoBoolean value)
{
    // Comparing with 0 maps every nonzero MonoBoolean to true; for example a byte of 2 from
    // managed code becomes true rather than being passed on as 2.
    self.GetReference()->SetConfiguredInWorldSpace(value != 0);
}
