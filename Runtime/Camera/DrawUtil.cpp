/*
 * Draws meshes with whatever shader pass is current on the device. DrawMesh turns its arguments
 * into a model matrix and a transform kind. DrawWithMatrix wraps the draw in a device matrix push
 * and pop, loading the rendering camera's world-to-camera matrix before setting up the model
 * matrix. DrawMeshRaw asks the mesh for its shared buffer with the channels the current subshader
 * reads. DrawSubMesh clamps the submesh index and issues the one draw call.
 */
#include "Runtime/Camera/DrawUtil.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The camera being rendered, reported when there is none.
Camera* CurrentCameraOrReport()
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        ErrorString("DrawMesh is called while no camera renders; nothing is drawn.");
    return camera;
}

// Every mesh draw goes through here, so both entry points get it inline.
void DrawSubMesh(VBO& vbo, Mesh& mesh, Shader& shader, int subMeshIndex, uint32_t channelMask)
{
    const int count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // Safe only because a zero count returned above; a count of 3 gives a last index of 2.
    const unsigned last = static_cast<unsigned>(count - 1);
    // The cast folds negative indices into the same clamp: -1 becomes a huge unsigned value, so
    // with 3 submeshes both -1 and 7 draw submesh 2.
    const unsigned index = static_cast<unsigned>(subMeshIndex) > last ? last : static_cast<unsigned>(subMeshIndex);
    const SubMesh& subMesh = mesh.m_SubMeshes[index];
    vbo.Draw(shader.GetChannels(), subMesh.firstByte, subMesh.indexCount, subMesh.isTriStrip, subMesh.triangleCount,
             static_cast<uint32_t>(mesh.GetVertexCount()), static_cast<int>(channelMask));
}

void DrawWithMatrix(Mesh& mesh, const Matrix4x4f& matrix, int transformType, int subMeshIndex)
{
    Camera* camera = CurrentCameraOrReport();
    GfxDevice* device = GetGfxDevice();
    if (camera == nullptr || device == nullptr)
        return;
    // The camera matrix is loaded before the model matrix is set up, both inside this push, so
    // PopMatrix hands the caller its matrix back unchanged.
    device->PushMatrix();
    device->SetMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    GLSetupMatrix(matrix, transformType);
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawUtil::DrawMeshRaw(mesh, i);
    }
    else
        DrawUtil::DrawMeshRaw(mesh, subMeshIndex);
    device->PopMatrix();
}
} // namespace

namespace DrawUtil
{
void DrawVBOMeshRaw(VBO& vbo, Mesh& mesh, Shader& shader, int subMeshIndex, uint32_t channelMask)
{
    DrawSubMesh(vbo, mesh, shader, subMeshIndex, channelMask);
}

void DrawMeshRaw(Mesh& mesh, int subMeshIndex)
{
    Shader* shader = Shader::s_CurrentShader;
    if (shader == nullptr)
        return;
    unsigned long channels = 0;
    // channels is filled in by the mesh and passed on as the draw's channel mask.
    VBO* vbo = mesh.GetSharedVBO(shader->GetSourceChannelsMask(Shader::s_CurrentSubshaderIndex), channels);
    if (vbo != nullptr)
        DrawSubMesh(*vbo, mesh, *shader, subMeshIndex, static_cast<uint32_t>(channels));
}

void DrawMesh(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex)
{
    // A full matrix may scale, so both scale kinds are flagged.
    DrawWithMatrix(mesh, matrix, kUniformScaleTransform | kNonUniformScaleTransform, subMeshIndex);
}

void DrawMesh(Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    // SetTR builds rotation and translation only, hence the no-scale kind.
    DrawWithMatrix(mesh, matrix, kNoScaleTransform, subMeshIndex);
}
} // namespace DrawUtil
