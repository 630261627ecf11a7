// The internal calls of TavikEngine.CharacterController.
#include "Runtime/Export/Generated/InternalCalls.h"

MonoBoolean CharacterController_SimpleMove(Reference<CharacterController> self, const Vector3f& speed)
{
    // The controller's bool result is returned as the managed bool.
    return self.GetReference()->SimpleMove(speed);
}

int32_t CharacterController_Move(Reference<CharacterController> self, const Vector3f& motion)
{
    // The move result is cast bit for bit to a signed int for the managed side, which reads it as
    // collision flags.
    return static_cast<int32_t>(self.GetReference()->Move(motion));
}

MonoBoolean CharacterController_IsGrounded(Reference<CharacterController> self)
{
    // The grounded state is read from the controller, not computed here.
    return self.GetReference()->IsGrounded();
}

Vector3f CharacterController_GetVelocity(Reference<CharacterController> self)
{
    return self.GetReference()->GetVelocity();
}

// The same unsigned-to-signed cast as Move's result, so the flag bits the script tests are
// unchanged.
int32_t CharacterController_GetCollisionFlags(Reference<CharacterController> self)
{
    return static_cast<int32_t>(self.GetReference()->GetCollisionFlags());
}

float CharacterController_GetRadius(Reference<CharacterController> self)
{
    return self.GetReference()->GetRadius();
}

void CharacterController_SetRadius(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetRadius(value);
}

float CharacterController_GetHeight(Reference<CharacterController> self)
{
    return self.GetReference()->GetHeight();
}

void CharacterController_SetHeight(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetHeight(value);
}

Vector3f CharacterController_GetCenter(Reference<CharacterController> self)
{
    return self.GetReference()->GetCenter();
}

void CharacterController_SetCenter(Reference<CharacterController> self, Vector3f value)
{
    self.GetReference()->SetCenter(value);
}

float CharacterController_GetSlopeLimit(Reference<CharacterController> self)
{
    return self.GetReference()->GetSlopeLimit();
}

void CharacterController_SetSlopeLimit(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetSlopeLimit(value);
}

float CharacterController_GetStepOffset(Reference<CharacterController> self)
{
    return self.GetReference()->GetStepOffset();
}

void CharacterController_SetStepOffset(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetStepOffset(value);
}

MonoBoolean CharacterController_GetDetectCollisions(Reference<CharacterController> self)
{
    return self.GetReference()->GetDetectCollisions();
}

void CharacterController_SetDetectCollisions(Reference<CharacterController> self, MonoBoolean value)
{
    // Any non-zero managed byte switches collision detection on, not only 1.
    self.GetReference()->SetDetectCollisions(value != 0);
}
