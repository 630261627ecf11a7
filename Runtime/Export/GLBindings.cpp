// The internal calls of GL: the device's matrix stack, viewport, clearing and immediate-mode drawing.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Mono/MonoExceptions.h"

namespace
{
// Script modes (the GL primitive numbers) and the device primitive each stands for.
struct BeginMode
{
    // The number a script passes to GL.Begin.
    int32_t mode;
    // The device primitive used for that number.
    GfxPrimitiveType primitive;
};
// GL.Begin searches these four entries in order; any other number, such as 0 or 2, raises an
// exception.
const BeginMode kBeginModes[] = {
    {4, kPrimitiveTriangles},
    {5, kPrimitiveTriangleStripDeprecated},
    {7, kPrimitiveQuads},
    {1, kPrimitiveLines},
};

// Hosts that make no device (tools, tests without a surface) have nothing to draw on: the calls do nothing.
GfxDevice* Device()
{
    return GetGfxDevice();
}
} // namespace

void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateVertex(x, y, z);
}

void GL_CUSTOM_Vertex(const Vector3f& v)
{
    if (GfxDevice* device = Device())
        device->ImmediateVertex(v.x, v.y, v.z);
}

void GL_CUSTOM_Color(const ColorRGBAf& c)
{
    if (GfxDevice* device = Device())
        device->ImmediateColor(c.r, c.g, c.b, c.a);
}

void GL_CUSTOM_TexCoord(const Vector3f& v)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoordAll(v.x, v.y, v.z);
}

void GL_CUSTOM_TexCoord2(float x, float y)
{
    // The two-component form sets z to 0 and, like TexCoord, writes the coordinate for every
    // texture unit.
    if (GfxDevice* device = Device())
        device->ImmediateTexCoordAll(x, y, 0.0F);
}

void GL_CUSTOM_TexCoord3(float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoordAll(x, y, z);
}

void GL_CUSTOM_MultiTexCoord2(int32_t unit, float x, float y)
{
    // The MultiTexCoord calls write to the single unit given, whereas the TexCoord calls fill
    // every unit.
    if (GfxDevice* device = Device())
        device->ImmediateTexCoord(unit, x, y, 0.0F);
}

void GL_CUSTOM_MultiTexCoord3(int32_t unit, float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoord(unit, x, y, z);
}

void GL_CUSTOM_MultiTexCoord(int32_t unit, const Vector3f& v)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoord(unit, v.x, v.y, v.z);
}

void GL_CUSTOM_Begin(int32_t mode)
{
    // The mode is validated before the device is checked. A known mode with no device therefore
    // returns quietly, while an unknown mode raises an exception even without a device.
    for (const BeginMode& entry : kBeginModes)
    {
        if (entry.mode != mode)
            continue;
        if (GfxDevice* device = Device())
            device->ImmediateBegin(entry.primitive);
        return;
    }
    RaiseMonoException("Invalid mode for GL.Begin");
}

void GL_CUSTOM_End()
{
    if (GfxDevice* device = Device())
        device->ImmediateEnd();
}

void GL_CUSTOM_LoadOrtho()
{
    // Unlike most calls here, this one does not check for a device first.
    LoadFullScreenOrthoMatrix();
}

void GL_CUSTOM_LoadPixelMatrix()
{
    GfxDevice* device = Device();
    const RenderManager* manager = GetRenderManagerPtr();
    // A pixel matrix needs both a render manager and a camera that is currently rendering; if
    // either is missing, or there is no device, nothing changes.
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (device == nullptr || camera == nullptr)
        return;
    // The matrix maps the current camera's screen viewport rectangle.
    LoadPixelMatrix(camera->GetScreenViewportRect(), *device, true, true);
}

void GL_CUSTOM_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    if (GfxDevice* device = Device())
        LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), *device, true, true);
}

void GL_CUSTOM_Viewport(const Rectf& pixelRect)
{
    // This call also skips the device check and passes the rectangle straight on.
    SetGLViewport(pixelRect);
}

void GL_CUSTOM_LoadProjectionMatrix(const Matrix4x4f& mat)
{
    if (GfxDevice* device = Device())
        device->SetProjectionMatrix(mat.GetPtr(), false);
}

void GL_CUSTOM_LoadIdentity()
{
    if (GfxDevice* device = Device())
        device->SetIdentityMatrix();
}

Matrix4x4f GL_Get_Custom_PropModelview()
{
    // With no device, the matrix is returned exactly as it was constructed, without being read
    // from the device.
    Matrix4x4f matrix;
    if (const GfxDevice* device = Device())
        device->GetMatrix(matrix.GetPtr());
    return matrix;
}

void GL_Set_Custom_PropModelview(Matrix4x4f value)
{
    if (GfxDevice* device = Device())
        device->SetMatrix(value.GetPtr());
}

void GL_CUSTOM_MultMatrix(const Matrix4x4f& mat)
{
    if (GfxDevice* device = Device())
        device->MultMatrix(mat.GetPtr());
}

void GL_CUSTOM_PushMatrix()
{
    // Saves the matrices that PopMatrix later restores from the device's stack.
    if (GfxDevice* device = Device())
        device->PushMVPMatrices();
}

void GL_CUSTOM_PopMatrix()
{
    if (GfxDevice* device = Device())
        device->PopMVPMatrices();
}

void GL_CUSTOM_SetRevertBackfacing(MonoBoolean revertBackFaces)
{
    // Any nonzero MonoBoolean turns the reversed backface mode on.
    if (GfxDevice* device = Device())
        device->SetUserBackfaceMode(revertBackFaces != 0);
}

void GL_CUSTOM_Clear(MonoBoolean clearDepth, MonoBoolean clearColor, const ColorRGBAf& backgroundColor)
{
    if (Device() != nullptr)
        Brisol::ClearBuffers(clearColor != 0, clearDepth != 0, backgroundColor, 1.0F);
}
