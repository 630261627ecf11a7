// The internal calls of the gizmos, which draw nothing in the player, and of the GUI event's record.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"

void Gizmos_CUSTOM_DrawLine(const Vector3f&, const Vector3f&) {}
void Gizmos_CUSTOM_DrawWireSphere(const Vector3f&, float) {}
void Gizmos_CUSTOM_DrawSphere(const Vector3f&, float) {}
void Gizmos_CUSTOM_DrawWireCube(const Vector3f&, const Vector3f&) {}
void Gizmos_CUSTOM_DrawCube(const Vector3f&, const Vector3f&) {}
void Gizmos_CUSTOM_DrawIcon(const Vector3f&, MonoString*) {}
void Gizmos_CUSTOM_DrawGUITexture(const Rectf&, MonoObject*, int32_t, int32_t, int32_t, int32_t, MonoObject*) {}
void Gizmos_CUSTOM_DrawFrustum(const Vector3f&, float, float, float, float) {}

ColorRGBAf Gizmos_Get_Custom_PropColor()
{
    return ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
}

void Gizmos_Set_Custom_PropColor(ColorRGBAf) {}

Matrix4x4f Gizmos_Get_Custom_PropMatrix()
{
    return Matrix4x4f();
}

void Gizmos_Set_Custom_PropMatrix(Matrix4x4f) {}

// The command name is duplicated into the destination, which owns its copy.
void Event_CUSTOM_CopyInternal(MonoObject* from, MonoObject* to)
{
    if (from == nullptr || to == nullptr)
        RaiseNullException(nullptr);
    *static_cast<InputEvent*>(GetManagedFieldArea(to)) = *static_cast<const InputEvent*>(GetManagedFieldArea(from));
}

MonoString* Event_CUSTOM_ConvertCStringToString(void* name)
{
    return name != nullptr ? MonoStringNew(static_cast<const char*>(name)) : nullptr;
}

