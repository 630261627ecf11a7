// The internal calls of TavikEngine.Renderer, Projector and Skybox: a renderer's switches, bounds,
// lightmap placement and immediate drawing, a projector's frustum and material, a camera's own skybox.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectBounds.h"
#include "Runtime/Mono/MonoWrapper.h"

MonoBoolean Renderer_GetEnabled(Reference<Renderer> self)
{
    return self.GetReference()->GetEnabled() ? 1 : 0;
}

void Renderer_SetEnabled(Reference<Renderer> self, MonoBoolean value)
{
    self.GetReference()->SetEnabled(value != 0);
}

MonoBoolean Renderer_GetCastShadows(Reference<Renderer> self)
{
    return self.GetReference()->GetCastShadows() ? 1 : 0;
}

void Renderer_SetCastShadows(Reference<Renderer> self, MonoBoolean value)
{
    self.GetReference()->SetCastShadows(value != 0);
}

MonoBoolean Renderer_GetReceiveShadows(Reference<Renderer> self)
{
    return self.GetReference()->GetReceiveShadows() ? 1 : 0;
}

void Renderer_SetReceiveShadows(Reference<Renderer> self, MonoBoolean value)
{
    self.GetReference()->SetReceiveShadows(value != 0);
}

// A renderer without a game object has no world box: the zero box.
AABB Renderer_Get_Custom_PropBounds(Reference<Renderer> self)
{
    Tavik::GameObject* gameObject = self.GetReference()->GetGameObjectPtr();
    if (gameObject == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    return CalculateWorldAABB(*gameObject);
}

int32_t Renderer_Get_Custom_PropLightmapIndex(Reference<Renderer> self)
{
    return self.GetReference()->GetLightmapIndexInt();
}

void Renderer_Set_Custom_PropLightmapIndex(Reference<Renderer> self, int32_t value)
{
    self.GetReference()->SetLightmapIndexInt(value);
}

Vector4f Renderer_Get_Custom_PropLightmapTilingOffset(Reference<Renderer> self)
{
    return self.GetReference()->GetLightmapTilingOffset();
}

void Renderer_Set_Custom_PropLightmapTilingOffset(Reference<Renderer> self, Vector4f value)
{
    self.GetReference()->SetLightmapTilingOffset(value);
}

MonoBoolean Renderer_IsVisibleInScene(Reference<Renderer> self)
{
    return self.GetReference()->IsVisibleInScene() ? 1 : 0;
}

// Draws at once with whatever pass is current, at the renderer's transform; without a device, or
// without a transform to place it, nothing is drawn.
void Renderer_CUSTOM_Render(Reference<Renderer> self, int32_t material)
{
    Renderer& renderer = *self.GetReference();
    GfxDevice* device = GetGfxDevice();
    Tavik::GameObject* gameObject = renderer.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (device == nullptr || transform == nullptr)
        return;
    device->PushMatrix();
    GLSetupMatrix(*transform);
    renderer.Render(material);
    device->PopMatrix();
}
