// The internal calls of Graphics: one-frame mesh draws queued for the cameras, meshes drawn now with
// the current pass, and the fixed-function vertex lights for drawing now.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/MonoMaterialPropertyBlock.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <string>

namespace
{
// One frame's renderer of the mesh, for the camera or, without one, for every camera; a layer outside
// 0..31 is refused with an error and nothing is queued. The material is kept by reference without being
// looked up; the property block is copied, so later changes to it do not reach the queued draw.
void QueueMesh(const Matrix4x4f& matrix, Reference<Mesh> mesh, Reference<Tavik::Material> material, int32_t layer,
               Reference<Camera> camera, int32_t submeshIndex, MonoObject* properties, MonoBoolean castShadows,
               MonoBoolean receiveShadows)
{
    if (layer < 0 || layer >= 32)
    {
        DebugStringToFile("Graphics.DrawMesh: the layer " + std::to_string(layer) +
                              " is outside [0...31]; the mesh is not drawn",
                          0, "Runtime/Export/Generated/Graphics", __LINE__, kLogModeError);
        return;
    }
    Camera* target = camera.GetOptionalReference();
    auto* renderer = new IntermediateRenderer(matrix, mesh.GetOptionalReference(),
                                              PPtr<Tavik::Material>::FromInstanceID(material.GetInstanceID()), layer,
                                              castShadows != 0, receiveShadows != 0, submeshIndex);
    if (const MonoMaterialPropertyBlock* block = GetMonoMaterialPropertyBlock(properties))
        renderer->SetPropertyBlock(block->block);
    AddIntermediateRenderer(renderer, target);
}
} // namespace

void Graphics_CUSTOM_Internal_DrawMeshTR(Reference<Mesh> mesh, const Vector3f& position, const Quaternionf& rotation,
                                         Reference<Tavik::Material> material, int32_t layer, Reference<Camera> camera,
                                         int32_t submeshIndex, MonoObject* properties, MonoBoolean castShadows,
                                         MonoBoolean receiveShadows)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    QueueMesh(matrix, mesh, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows);
}

void Graphics_CUSTOM_Internal_DrawMeshMatrix(Reference<Mesh> mesh, const Matrix4x4f& matrix,
                                             Reference<Tavik::Material> material, int32_t layer,
                                             Reference<Camera> camera, int32_t submeshIndex, MonoObject* properties,
                                             MonoBoolean castShadows, MonoBoolean receiveShadows)
{
    QueueMesh(matrix, mesh, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows);
}

void Graphics_CUSTOM_Internal_DrawMeshNow1(Reference<Mesh> mesh, const Vector3f& position, const Quaternionf& rotation,
                                           int32_t materialIndex)
{
    DrawUtil::DrawMesh(*mesh.GetReference(), position, rotation, materialIndex);
}

void Graphics_CUSTOM_Internal_DrawMeshNow2(Reference<Mesh> mesh, const Matrix4x4f& matrix, int32_t materialIndex)
{
    DrawUtil::DrawMesh(*mesh.GetReference(), matrix, materialIndex);
}

// Every vertex light off and the device ambient at half the scene's; then the live lights of the array
// take device slots from 0 in order. Null and destroyed elements take no slot but still count towards
// the device's light limit.
void Graphics_CUSTOM_SetupVertexLights(MonoArray* lights)
{
    RenderSettings::ClearLights();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const RenderSettings* settings = GetRenderSettings();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
    const float halfAmbient[4] = {ambient.r * 0.5F, ambient.g * 0.5F, ambient.b * 0.5F, ambient.a * 0.5F};
    device->SetAmbient(halfAmbient);
    const int count = std::min({mono_array_length_safe(lights), gGraphicsCaps.maxLights, kMaxSupportedVertexLights});
    int slot = 0;
    for (int i = 0; i < count; ++i)
    {
        if (const Light* light = Reference<Light>(mono_array_get(lights, MonoObject*, i)).GetOptionalReference())
            light->SetupVertexLight(slot++, 1.0F);
    }
}
