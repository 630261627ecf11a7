// The internal calls of TavikEngine.Renderer, Projector and Skybox: a renderer's switches, material
// slots (with the renderer's own copies of its materials), bounds, lightmap placement and immediate
// drawing; a projector's frustum and material; a camera's own skybox.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectBounds.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <vector>

namespace
{
// Slot 0 made to exist and set by reference; other slots are kept.
void SetFirstMaterial(Renderer& renderer, int32_t instanceID)
{
    // std::max keeps any slots beyond the first and only grows an empty list: a renderer with
    // three slots keeps three, one with none gets one. The material is then looked up from its
    // instance ID.
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    renderer.SetMaterial(PPtr<Tavik::Material>::FromInstanceID(instanceID), 0);
}

// The slots replaced by the array's elements, each resolved as an optional argument.
void SetMaterialArray(Renderer& renderer, MonoArray* materials)
{
    const int count = mono_array_length_safe(materials);
    // The slot count becomes the array's length before the loop, so two materials given to a
    // renderer with four slots leave two slots, and an empty array leaves none.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(materials, MonoObject*, i);
        // GetOptionalReference lets a null element through, so a null in the array is stored as a
        // null slot at that index.
        Tavik::Material* material = Reference<Tavik::Material>(element).GetOptionalReference();
        renderer.SetMaterial(PPtr<Tavik::Material>(material), i);
    }
}

int32_t InstanceIDOf(const Object* object)
{
    // A null object yields 0, which the material getter then passes on as the instance ID for slot
    // 0.
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

MonoBoolean Renderer_GetEnabled(Reference<Renderer> self)
{
    // The native bool is narrowed to the managed 1 or 0 explicitly; the setters below take any
    // nonzero byte as true.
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

MonoObject* Renderer_Get_Custom_PropMaterial(Reference<Renderer> self)
{
    Renderer& renderer = *self.GetReference();
    // With no slots there is no shared material, so the copy lookup below starts from null.
    Tavik::Material* shared =
        renderer.GetMaterialCount() > 0 ? static_cast<Tavik::Material*>(renderer.GetMaterial(0)) : nullptr;
    Tavik::Material* own = Tavik::Material::GetInstantiatedMaterial(shared, renderer);
    // GetInstantiatedMaterial yields the renderer's own copy of the shared material; when it
    // differs, the copy is written into slot 0, so reading this property changes the renderer and
    // a later read of sharedMaterial returns the copy.
    if (own != shared)
        SetFirstMaterial(renderer, InstanceIDOf(own));
    return ObjectToMonoObjectImpl(own);
}

void Renderer_Set_Custom_PropMaterial(Reference<Renderer> self, Reference<Tavik::Material> value)
{
    // The material and sharedMaterial setters do the same thing: both write slot 0 by instance ID
    // and make no copy.
    SetFirstMaterial(*self.GetReference(), value.GetInstanceID());
}

MonoObject* Renderer_Get_Custom_PropSharedMaterial(Reference<Renderer> self)
{
    Renderer& renderer = *self.GetReference();
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return ObjectToMonoObjectImpl(static_cast<Tavik::Material*>(renderer.GetMaterial(0)));
}

void Renderer_Set_Custom_PropSharedMaterial(Reference<Renderer> self, Reference<Tavik::Material> value)
{
    SetFirstMaterial(*self.GetReference(), value.GetInstanceID());
}

MonoArray* Renderer_Get_Custom_PropSharedMaterials(Reference<Renderer> self)
{
    // The slots are returned as stored, with no copies made, as an array of the material class.
    return ContainerToMonoObjectArray(self.GetReference()->GetMaterialArray(), Tavik::Material::GetClassIDStatic());
}

void Renderer_Set_Custom_PropSharedMaterials(Reference<Renderer> self, MonoArray* value)
{
    // A null array is rejected with the null-reference exception before SetMaterialArray touches
    // the slot count.
    if (value == nullptr)
        RaiseNullException("");
    SetMaterialArray(*self.GetReference(), value);
}

MonoArray* Renderer_Get_Custom_PropMaterials(Reference<Renderer> self)
{
    Renderer& renderer = *self.GetReference();
    const int count = renderer.GetMaterialCount();
    // One result entry per slot, filled in slot order.
    std::vector<Tavik::Material*> own(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Tavik::Material* shared = renderer.GetMaterial(i);
        Tavik::Material*& copy = own[static_cast<size_t>(i)];
        copy = Tavik::Material::GetInstantiatedMaterial(shared, renderer);
        // Each slot is swapped for the renderer's own copy when the copy differs, so after the
        // loop every slot holds what the returned array holds at the same index.
        if (copy != shared)
            renderer.SetMaterial(PPtr<Tavik::Material>(copy), i);
    }
    return ContainerToMonoObjectArray(own, Tavik::Material::GetClassIDStatic());
}

void Renderer_Set_Custom_PropMaterials(Reference<Renderer> self, MonoArray* value)
{
    if (value == nullptr)
        RaiseNullException("");
    // Setting materials does the same as setting sharedMaterials; no copies are made on this path.
    SetMaterialArray(*self.GetReference(), value);
}

// A renderer without a game object has no world box: the zero box.
AABB Renderer_Get_Custom_PropBounds(Reference<Renderer> self)
{
    Tavik::GameObject* gameObject = self.GetReference()->GetGameObjectPtr();
    if (gameObject == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    // The box is computed for the whole game object through CalculateWorldAABB rather than from
    // this renderer's own fields.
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
    // The matrix is pushed before GLSetupMatrix and popped after the draw, so the caller's matrix
    // is back in place when the call returns.
    device->PushMatrix();
    GLSetupMatrix(*transform);
    // The int is passed straight to the renderer's Render as its material argument, with no range
    // check here.
    renderer.Render(material);
    device->PopMatrix();
}

float Projector_GetNearClipPlane(Reference<Projector> self)
{
    return self.GetReference()->GetNear();
}

void Projector_SetNearClipPlane(Reference<Projector> self, float value)
{
    self.GetReference()->SetNear(value);
}

float Projector_GetFarClipPlane(Reference<Projector> self)
{
    return self.GetReference()->GetFar();
}

void Projector_SetFarClipPlane(Reference<Projector> self, float value)
{
    self.GetReference()->SetFar(value);
}

float Projector_GetFieldOfView(Reference<Projector> self)
{
    return self.GetReference()->GetFov();
}

void Projector_SetFieldOfView(Reference<Projector> self, float value)
{
    self.GetReference()->SetFov(value);
}

float Projector_GetAspectRatio(Reference<Projector> self)
{
    return self.GetReference()->GetAspect();
}

void Projector_SetAspectRatio(Reference<Projector> self, float value)
{
    self.GetReference()->SetAspect(value);
}

MonoBoolean Projector_GetOrthographic(Reference<Projector> self)
{
    return self.GetReference()->GetOrthographic() ? 1 : 0;
}

void Projector_SetOrthographic(Reference<Projector> self, MonoBoolean value)
{
    self.GetReference()->SetOrthographic(value != 0);
}

float Projector_GetOrthographicSize(Reference<Projector> self)
{
    return self.GetReference()->GetOrthographicSize();
}

void Projector_SetOrthographicSize(Reference<Projector> self, float value)
{
    self.GetReference()->SetOrthographicSize(value);
}

int32_t Projector_GetIgnoreLayers(Reference<Projector> self)
{
    // The layer mask is reinterpreted between signed and unsigned with all 32 bits kept: a
    // script's -1 is stored as 0xFFFFFFFF and read back as -1.
    return static_cast<int32_t>(self.GetReference()->GetIgnoreLayers());
}

void Projector_SetIgnoreLayers(Reference<Projector> self, int32_t value)
{
    self.GetReference()->SetIgnoreLayers(static_cast<uint32_t>(value));
}

MonoObject* Projector_GetMaterial(Reference<Projector> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetMaterial());
}

void Projector_SetMaterial(Reference<Projector> self, Reference<Tavik::Material> value)
{
    // The projector keeps its material by instance ID, unlike the skybox below, which is handed
    // the resolved material or none.
    self.GetReference()->SetMaterialReference(PPtr<Tavik::Material>::FromInstanceID(value.GetInstanceID()));
}

MonoObject* Skybox_Get_Custom_PropMaterial(Reference<Skybox> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetMaterial());
}

void Skybox_Set_Custom_PropMaterial(Reference<Skybox> self, Reference<Tavik::Material> value)
{
    Skybox* skybox = self.GetReference();
    skybox->SetMaterial(value.GetOptionalReference());
}

MonoObject* LensFlare_GetFlare(Reference<LensFlare> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetFlare());
}

void LensFlare_SetFlare(Reference<LensFlare> self, Reference<Flare> value)
{
    // The flare may be absent: it is taken with GetOptionalReference, unlike the brightness and
    // color calls.
    self.GetReference()->SetFlare(value.GetOptionalReference());
}

float LensFlare_GetBrightness(Reference<LensFlare> self)
{
    return self.GetReference()->GetBrightness();
}

void LensFlare_SetBrightness(Reference<LensFlare> self, float value)
{
    self.GetReference()->SetBrightness(value);
}

ColorRGBAf LensFlare_GetColor(Reference<LensFlare> self)
{
    return self.GetReference()->GetColor();
}

void LensFlare_SetColor(Reference<LensFlare> self, ColorRGBAf value)
{
    self.GetReference()->SetColor(value);
}
