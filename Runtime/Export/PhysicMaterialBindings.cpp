// The internal calls of TavikEngine.PhysicMaterial: a material made by a script, and the friction
// and bounce values of any material.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoUtility.h"

// The new material is usable at once, without being awoken from a file.
void PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial(MonoObject* mat, MonoString* name)
{
    // The order here is deliberate. The material is built, reset to its defaults and named before
    // SetWrappedPtr links it to the managed object, so the script's object only ever points at a
    // finished material.
    CreationReceiver(mat);
    auto* material = new PhysicMaterial(kCreateObjectDefault);
    // The material is not read from a file, so Reset is what gives it its default values.
    material->Reset();
    material->SetName(MonoStringToCpp(name));
    // This is the last step. Until this call, the managed object has no native material behind it.
    SetWrappedPtr(mat, material);
}

float PhysicMaterial_GetDynamicFriction(Reference<PhysicMaterial> self)
{
    // GetReference resolves the script's reference to the native material. Every accessor in this
    // file passes its value through unchanged, so any limit on a value is the limit that
    // PhysicMaterial itself applies.
    return self.GetReference()->GetDynamicFriction();
}

void PhysicMaterial_SetDynamicFriction(Reference<PhysicMaterial> self, float value)
{
    self.GetReference()->SetDynamicFriction(value);
}

float PhysicMaterial_GetStaticFriction(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetStaticFriction();
}

void PhysicMaterial_SetStaticFriction(Reference<PhysicMaterial> self, float value)
{
    self.GetReference()->SetStaticFriction(value);
}

float PhysicMaterial_GetBouncyness(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetBouncyness();
}

void PhysicMaterial_SetBouncyness(Reference<PhysicMaterial> self, float value)
{
    self.GetReference()->SetBouncyness(value);
}

// The second set of values (direction, dynamic friction 2 and static friction 2) is forwarded in
// the same way as the first set.
Vector3f PhysicMaterial_GetFrictionDirection2(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetFrictionDirection2();
}

void PhysicMaterial_SetFrictionDirection2(Reference<PhysicMaterial> self, Vector3f value)
{
    self.GetReference()->SetFrictionDirection2(value);
}

float PhysicMaterial_GetDynamicFriction2(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetDynamicFriction2();
}

void PhysicMaterial_SetDynamicFriction2(Reference<PhysicMaterial> self, float value)
{
    self.GetReference()->SetDynamicFriction2(value);
}

float PhysicMaterial_GetStaticFriction2(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetStaticFriction2();
}

void PhysicMaterial_SetStaticFriction2(Reference<PhysicMaterial> self, float value)
{
    self.GetReference()->SetStaticFriction2(value);
}

// Combine modes cross as a plain int32_t. This binding does not check that the number names a
// known mode before it passes the number to the material.
int32_t PhysicMaterial_GetFrictionCombine(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetFrictionCombine();
}

void PhysicMaterial_SetFrictionCombine(Reference<PhysicMaterial> self, int32_t value)
{
    self.GetReference()->SetFrictionCombine(value);
}

int32_t PhysicMaterial_GetBounceCombine(Reference<PhysicMaterial> self)
{
    return self.GetReference()->GetBounceCombine();
}

void PhysicMaterial_SetBounceCombine(Reference<PhysicMaterial> self, int32_t value)
{
    self.GetReference()->SetBounceCombine(value);
}
