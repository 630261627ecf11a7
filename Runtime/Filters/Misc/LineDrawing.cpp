/*
 * Draws a line strip through the device's per-frame vertex buffer. It checks for a camera, a
 * device and a vertex count that fits, takes a chunk, has Build3DLine fill it in camera space,
 * releases the chunk and draws it.
 */
#include "Runtime/Filters/Misc/LineDrawing.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Shaders/Shader.h"

#include <limits>

bool DrawLineStrip(LineParameters& parameters, MinMaxAABB& bounds, const std::vector<Vector3f>& points)
{
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevice();
    if (camera == nullptr || device == nullptr || points.size() < 2)
        return false;
    // Two vertices a point: counts past the int the device keeps a chunk's vertex count in draw nothing.
    const uint64_t vertexCount = 2 * static_cast<uint64_t>(points.size());
    if (vertexCount > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return false;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kLineChannelMask, static_cast<uint32_t>(vertexCount), 0, DynamicVBO::kDrawTriangleStrip,
                      &vertices, &indices))
        return false;
    parameters.outVertices = vertices;
    parameters.outAABB = &bounds;
    parameters.worldToCamera = camera->GetWorldToCameraMatrix();
    Build3DLine(parameters, points.data(), static_cast<int>(points.size()));
    vbo.ReleaseChunk(static_cast<uint32_t>(vertexCount), 0);
    // The vertices are already in camera space, so the model-view must not move them again.
    device->SetIdentityMatrix();
    // Without a shader pass set, the ribbon is built but not drawn, and true is still returned.
    if (Shader* shader = Shader::s_CurrentShader)
        vbo.DrawChunk(shader->GetChannels());
    return true;
}
