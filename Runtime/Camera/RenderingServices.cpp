/*
 * Backs the rendering service slot with one static object. Each call is forwarded to one of: the
 * render manager, the renderer pass, skinned meshes, the level's scene, screenshot capture, the
 * cullers or the image filters.
 */
#include "Runtime/Camera/RenderingServices.h"

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
struct RenderingSlot final : RenderingServices
{
    void RenderCameras() override
    {
        // Without a render manager, or a level for ClearIntermediateRenderers, the call does
        // nothing.
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderCameras();
    }
    void UpdateAllRenderers() override { Renderer::UpdateAllRenderers(); }
    void UpdateAllSkinnedMeshes() override { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(); }
    void ClearIntermediateRenderers() override
    {
        if (Tavik::Scene* scene = Tavik::GetScene())
            scene->ClearIntermediateRenderers();
    }
    void UpdateCaptureScreenshot() override { ::UpdateCaptureScreenshot(); }
    void FlushCullers() override { Tavik::Culler::FlushAll(); }
    void SetRender2TextureRequired(bool required) override { ImageFilters::SetRender2TextureRequired(required); }
};
} // namespace

RenderingServices& GetRenderingServices()
{
    // A single instance, built on the first call.
    static RenderingSlot slot;
    return slot;
}
