// The internal calls of TavikEngine.CharacterController.
#include "Runtime/Export/Generated/InternalCalls.h"

int32_t CharacterController_CUSTOM_Move(Reference<CharacterController> self, const Vector3f& motion)
{
    return static_cast<int32_t>(self.GetReference()->Move(motion));
}

MonoBoolean CharacterController_CUSTOM_SimpleMove(Reference<CharacterController> self, const Vector3f& speed)
{
    return self.GetReference()->SimpleMove(speed);
}

MonoBoolean CharacterController_Get_Custom_PropIsGrounded(Reference<CharacterController> self)
{
    return self.GetReference()->IsGrounded();
}

Vector3f CharacterController_Get_Custom_PropVelocity(Reference<CharacterController> self)
{
    return self.GetReference()->GetVelocity();
}

int32_t CharacterController_Get_Custom_PropCollisionFlags(Reference<CharacterController> self)
{
    return static_cast<int32_t>(self.GetReference()->GetCollisionFlags());
}

float CharacterController_Get_Custom_PropRadius(Reference<CharacterController> self)
{
    return self.GetReference()->GetRadius();
}

void CharacterController_Set_Custom_PropRadius(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetRadius(value);
}

float CharacterController_Get_Custom_PropHeight(Reference<CharacterController> self)
{
    return self.GetReference()->GetHeight();
}

void CharacterController_Set_Custom_PropHeight(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetHeight(value);
}

Vector3f CharacterController_Get_Custom_PropCenter(Reference<CharacterController> self)
{
    return self.GetReference()->GetCenter();
}

void CharacterController_Set_Custom_PropCenter(Reference<CharacterController> self, Vector3f value)
{
    self.GetReference()->SetCenter(value);
}

float CharacterController_Get_Custom_PropSlopeLimit(Reference<CharacterController> self)
{
    return self.GetReference()->GetSlopeLimit();
}

void CharacterController_Set_Custom_PropSlopeLimit(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetSlopeLimit(value);
}

float CharacterController_Get_Custom_PropStepOffset(Reference<CharacterController> self)
{
    return self.GetReference()->GetStepOffset();
}

void CharacterController_Set_Custom_PropStepOffset(Reference<CharacterController> self, float value)
{
    self.GetReference()->SetStepOffset(value);
}

MonoBoolean CharacterController_Get_Custom_PropDetectCollisions(Reference<CharacterController> self)
{
    return self.GetReference()->GetDetectCollisions();
}

void CharacterController_Set_Custom_PropDetectCollisions(Reference<CharacterController> self, MonoBoolean value)
{
    self.GetReference()->SetDetectCollisions(value != 0);
}
