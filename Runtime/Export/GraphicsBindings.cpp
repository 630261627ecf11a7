// The internal calls of Graphics: meshes drawn now with the current pass.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

void Graphics_CUSTOM_Internal_DrawMeshNow1(Reference<Mesh> mesh, const Vector3f& position, const Quaternionf& rotation,
                                           int32_t materialIndex)
{
    DrawUtil::DrawMesh(*mesh.GetReference(), position, rotation, materialIndex);
}

void Graphics_CUSTOM_Internal_DrawMeshNow2(Reference<Mesh> mesh, const Matrix4x4f& matrix, int32_t materialIndex)
{
    DrawUtil::DrawMesh(*mesh.GetReference(), matrix, materialIndex);
}
