// TavikTests.NativeDevice: the player's offscreen surface and graphics device for managed tests.
#include "Tests/Support/ManagedHost/NativeDevice.h"

#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdlib>

namespace
{
MonoBoolean NativeDevice_OpenDevice()
{
    static const bool opened = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        int width = 0;
        int height = 0;
        if (!OpenEAGL_TavikCallback(&width, &height))
            return false;
        SetGfxDevice(new GfxDevice());
        return true;
    }();
    return opened;
}

void NativeDevice_GetProjectionMatrix(Matrix4x4f* matrix)
{
    GetGLFunctions().glGetFloatv(GL_PROJECTION_MATRIX, matrix->GetPtr());
}

void NativeDevice_GetViewport(MonoArray* viewport)
{
    if (mono_array_length_safe(viewport) < 4)
        return;
    GetGLFunctions().glGetIntegerv(GL_VIEWPORT, reinterpret_cast<GLint*>(mono_array_addr_with_size(viewport, 4, 0)));
}

MonoBoolean NativeDevice_IsFrontFaceClockwise()
{
    GLint frontFace = 0;
    GetGLFunctions().glGetIntegerv(GL_FRONT_FACE, &frontFace);
    return frontFace == GL_CW;
}

void NativeDevice_ReadPixel(int32_t x, int32_t y, ColorRGBA32* pixel)
{
    unsigned char rgba[4] = {};
    GetGfxDevice()->CaptureScreenshot(x, y, 1, 1, rgba);
    *pixel = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}
} // namespace

void RegisterNativeDevice()
{
    mono_add_internal_call("TavikTests.NativeDevice::OpenDevice",
                           reinterpret_cast<const void*>(&NativeDevice_OpenDevice));
    mono_add_internal_call("TavikTests.NativeDevice::GetProjectionMatrix",
                           reinterpret_cast<const void*>(&NativeDevice_GetProjectionMatrix));
    mono_add_internal_call("TavikTests.NativeDevice::GetViewport",
                           reinterpret_cast<const void*>(&NativeDevice_GetViewport));
    mono_add_internal_call("TavikTests.NativeDevice::IsFrontFaceClockwise",
                           reinterpret_cast<const void*>(&NativeDevice_IsFrontFaceClockwise));
    mono_add_internal_call("TavikTests.NativeDevice::ReadPixel",
                           reinterpret_cast<const void*>(&NativeDevice_ReadPixel));
}
