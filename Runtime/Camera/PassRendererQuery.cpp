#include "External/brisol/Library/RenderTexturePasses.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Camera/SceneNodes.h"

// Grab and off-screen passes project their textures onto the renderer the queue is drawing; the
// shader library asks for it through the query registered here.
namespace
{
bool QueryDrawnRenderer(Matrix4x4f* objectToWorld)
{
    if (renderqueue::g_CurrentSlot == nullptr)
        return false;
    const BaseRenderer* renderer = renderqueue::GetCurrentRenderer();
    if (renderer == nullptr)
        return false;
    if (objectToWorld != nullptr)
        renderer->GetObjectToWorldMatrix(*objectToWorld);
    return true;
}

void InitializePassRendererQueryModule()
{
    Brisol::SetDrawnRendererQuery(&QueryDrawnRenderer);
}

const ModuleInitializerRegistration gPassRendererQueryModule("PassRendererQuery",
                                                             &InitializePassRendererQueryModule);
} // namespace
