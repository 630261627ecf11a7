// The internal calls of TavikEngine.Physics: the world-wide physics settings of the physics manager.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Dynamics/PhysicsManager.h"

// Each property reads or writes the manager returned by GetPhysicsManager, so a change affects
// every body that the manager simulates rather than just one. Values pass through unchanged, so
// any validation is done by the manager.
Vector3f Physics_Get_Custom_PropGravity()
{
    return GetPhysicsManager().GetGravity();
}

void Physics_Set_Custom_PropGravity(Vector3f value)
{
    GetPhysicsManager().SetGravity(value);
}

float Physics_Get_Custom_PropMinPenetrationForPenalty()
{
    return GetPhysicsManager().GetMinPenetrationForPenalty();
}

void Physics_Set_Custom_PropMinPenetrationForPenalty(float value)
{
    GetPhysicsManager().SetMinPenetrationForPenalty(value);
}

float Physics_Get_Custom_PropBounceThreshold()
{
    return GetPhysicsManager().GetBounceThreshold();
}

void Physics_Set_Custom_PropBounceThreshold(float value)
{
    GetPhysicsManager().SetBounceThreshold(value);
}

float Physics_Get_Custom_PropSleepVelocity()
{
    return GetPhysicsManager().GetSleepVelocity();
}

void Physics_Set_Custom_PropSleepVelocity(float value)
{
    GetPhysicsManager().SetSleepVelocity(value);
}

float Physics_Get_Custom_PropSleepAngularVelocity()
{
    return GetPhysicsManager().GetSleepAngularVelocity();
}

void Physics_Set_Custom_PropSleepAngularVelocity(float value)
{
    GetPhysicsManager().SetSleepAngularVelocity(value);
}

float Physics_Get_Custom_PropMaxAngularVelocity()
{
    return GetPhysicsManager().GetMaxAngularVelocity();
}

void Physics_Set_Custom_PropMaxAngularVelocity(float value)
{
    GetPhysicsManager().SetMaxAngularVelocity(value);
}

// The count crosses as a signed int32_t. This binding does not check zero or negative counts
// before forwarding them.
int32_t Physics_Get_Custom_PropSolverIterationCount()
{
    return GetPhysicsManager().GetSolverIterationCount();
}

void Physics_Set_Custom_PropSolverIterationCount(int32_t value)
{
    GetPhysicsManager().SetSolverIterationCount(value);
}

// The kit has no penalty force: the setting reads 0 and keeps nothing.
float Physics_Get_Custom_PropPenetrationPenaltyForce()
{
    // This returns a constant rather than a stored value. A script that sets the property and then
    // reads it back gets 0.
    return 0.0f;
}

// The parameter is unnamed because the value is discarded. This keeps the managed setter callable
// without any effect.
void Physics_Set_Custom_PropPenetrationPenaltyForce(float)
{
}
