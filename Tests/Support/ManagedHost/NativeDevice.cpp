// TavikTests.NativeDevice: the player's offscreen surface and graphics device for managed tests, and
// the lightmap settings a loaded level would hold.
#include "Tests/Support/ManagedHost/NativeDevice.h"

#include "Classes/WindowSurface.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Export/BindingFrame.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Support/GoldenImage.h"

#include <cstdlib>

namespace
{
// Returns what OpenTestDevice settled on its first call, so a script may call this from every test
// without opening a second surface or device.
MonoBoolean NativeDevice_OpenDevice()
{
    return OpenTestDevice();
}

// The opened device while a test has taken it away.
GfxDevice* gRemovedDevice = nullptr;

// Removing stashes the current device in gRemovedDevice and clears the global one; installing puts
// the stash back. A second removal in a row does nothing, so the stash is never overwritten with
// nullptr, and installing when nothing was removed leaves the device alone. For example, remove,
// remove, install brings back the original device exactly once.
void NativeDevice_SetDeviceInstalled(MonoBoolean installed)
{
    if (!installed && gRemovedDevice == nullptr)
    {
        // The pointer has to be saved before SetGfxDevice(nullptr) clears it, or the device could
        // never be put back.
        gRemovedDevice = GetGfxDevice();
        SetGfxDevice(nullptr);
    }
    else if (installed && gRemovedDevice != nullptr)
    {
        SetGfxDevice(gRemovedDevice);
        gRemovedDevice = nullptr;
    }
}

// Makes a LightmapSettings only while the slot is empty, so calling this again keeps the first
// instance.
void NativeDevice_InstallLightmapSettings()
{
    ManagerContext& context = GetManagerContext();
    if (context.m_Managers[ManagerContext::kLightmapSettings] == nullptr)
        context.m_Managers[ManagerContext::kLightmapSettings] = new LightmapSettings(kCreateObjectDefault);
}

// What the device reports of vertex programs, as a device that runs them would (the surface does not).
void NativeDevice_SetVertexPrograms(MonoBoolean supported)
{
    // Any nonzero MonoBoolean counts as supported.
    gGraphicsCaps.hasVertexPrograms = supported != 0;
}

// A scene in its context slot, as a loaded level has one, so that cameras cull and draw; made once.
void NativeDevice_InstallScene()
{
    // Fills the slot only when it is empty, in the same way as InstallLightmapSettings.
    ManagerContext& context = GetManagerContext();
    if (context.m_Managers[ManagerContext::kScene] == nullptr)
        context.m_Managers[ManagerContext::kScene] = new Tavik::Scene(kCreateObjectDefault);
}

// Counts the camera's own queue when the reference yields a camera. Otherwise it counts the
// scene's queue, and returns -1 when there is no scene, which keeps "no scene" apart from an empty
// queue (0).
int32_t NativeDevice_QueuedDrawCount(MonoObject* camera)
{
    if (Camera* target = Reference<Camera>(camera).GetOptionalReference())
        return static_cast<int32_t>(target->GetIntermediateRenderers().size());
    Tavik::Scene* scene = Tavik::GetScene();
    return scene != nullptr ? static_cast<int32_t>(scene->GetIntermediateRenderers().size()) : -1;
}

// The instance IDs of the materials of the camera's queued draws, in queue order.
MonoArray* NativeDevice_QueuedDrawMaterials(MonoObject* camera)
{
    // Takes the camera with GetReference, with no scene fallback as in QueuedDrawCount.
    const IntermediateRenderers& queued = Reference<Camera>(camera).GetReference()->GetIntermediateRenderers();
    // The array is sized to the queue, so an empty queue gives an empty array. Only material slot
    // 0 of each draw is reported.
    MonoArray* ids = mono_array_new(mono_domain_get(), mono_get_int32_class(), queued.size());
    for (size_t i = 0; i < queued.size(); ++i)
        mono_array_set(ids, int32_t, i, queued[i]->GetMaterial(0).GetInstanceID());
    return ids;
}

// The object-to-world matrix of the camera's queued draw at the index; false without one.
MonoBoolean NativeDevice_QueuedDrawMatrix(MonoObject* camera, int32_t index, Matrix4x4f* matrix)
{
    const IntermediateRenderers& queued = Reference<Camera>(camera).GetReference()->GetIntermediateRenderers();
    // The negative test comes before the cast, which would otherwise turn -1 into a huge size_t.
    // With 2 draws queued, index 2 returns false and leaves *matrix untouched.
    if (index < 0 || static_cast<size_t>(index) >= queued.size())
        return false;
    queued[static_cast<size_t>(index)]->GetObjectToWorldMatrix(*matrix);
    return true;
}

MonoBoolean NativeDevice_QueuedDrawShadows(MonoObject* camera, int32_t index, MonoBoolean* castShadows,
                                          MonoBoolean* receiveShadows)
{
    // Both out flags are written only when the index is in range; on false the caller's values
    // stay as they were.
    const IntermediateRenderers& queued = Reference<Camera>(camera).GetReference()->GetIntermediateRenderers();
    if (index < 0 || static_cast<size_t>(index) >= queued.size())
        return false;
    *castShadows = queued[static_cast<size_t>(index)]->GetCastShadows();
    *receiveShadows = queued[static_cast<size_t>(index)]->GetReceiveShadows();
    return true;
}

MonoBoolean NativeDevice_GetVertexLight(int32_t slot, ColorRGBAf* diffuse)
{
    // Slot counts from GL_LIGHT0, so slot 0 is the first fixed-function light. The light's diffuse
    // colour is written into the four floats of *diffuse, and the result says whether that light
    // is enabled.
    glGetLightfv(GL_LIGHT0 + slot, GL_DIFFUSE, diffuse->GetPtr());
    return glIsEnabled(GL_LIGHT0 + slot);
}

void NativeDevice_GetAmbient(ColorRGBAf* ambient)
{
    // Reads the light model's ambient RGBA into the colour's four floats.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient->GetPtr());
}

void NativeDevice_GetProjectionMatrix(Matrix4x4f* matrix)
{
    // Writes the 16 floats of the current GL projection matrix into *matrix.
    GetGLFunctions().glGetFloatv(GL_PROJECTION_MATRIX, matrix->GetPtr());
}

void NativeDevice_GetViewport(MonoArray* viewport)
{
    // GL_VIEWPORT writes four ints (x, y, width, height), so a shorter array is left unchanged
    // rather than written past its end.
    if (mono_array_length_safe(viewport) < 4)
        return;
    GetGLFunctions().glGetIntegerv(GL_VIEWPORT, reinterpret_cast<GLint*>(mono_array_addr_with_size(viewport, 4, 0)));
}

MonoBoolean NativeDevice_IsFrontFaceClockwise()
{
    // Starts at 0 so a failed query yields false, not garbage.
    GLint frontFace = 0;
    GetGLFunctions().glGetIntegerv(GL_FRONT_FACE, &frontFace);
    // Only GL_CW gives true; the GL default GL_CCW gives false.
    return frontFace == GL_CW;
}

void NativeDevice_ReadPixel(int32_t x, int32_t y, ColorRGBA32* pixel)
{
    // A zeroed 1x1 RGBA capture at (x, y); the alpha byte is passed through as well.
    unsigned char rgba[4] = {};
    GetGfxDevice()->CaptureScreenshot(x, y, 1, 1, rgba);
    *pixel = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}
// Compares the surface with the golden PNG at the path (relative to the source tree): the empty
// string on a match, else why not (the actual and difference pictures go to the test output folder).
MonoString* NativeDevice_MatchGolden(MonoString* goldenPath)
{
    // Pixels and size are filled by ReadSurfacePixels from the shell surface.
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    // A readback failure returns a non-empty message, so it can never pass for a match.
    if (!ReadSurfacePixels(GetShellSurface(), pixels, width, height))
        return MonoStringNew("the surface could not be read back");
    const testing::AssertionResult match = MatchesGoldenImage(MonoStringToCpp(goldenPath), pixels, width, height);
    // An AssertionResult that converts to true becomes the empty string; otherwise its message is
    // returned.
    return MonoStringNew(match ? std::string() : std::string(match.message()));
}
} // namespace

bool OpenTestDevice()
{
    // The lambda runs once, and its result is cached for the life of the process, so a failed open
    // is never retried.
    static const bool opened = [] {
        // The offscreen SDL video driver must be set before the surface opens, so that no window
        // is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        int width = 0;
        int height = 0;
        // The reported width and height are not used here.
        if (!OpenEAGL_TavikCallback(&width, &height))
            return false;
        // The graphics device is created only after the surface has opened.
        SetGfxDevice(new GfxDevice());
        return true;
    }();
    return opened;
}

void RegisterNativeDevice()
{
    // Binds each managed TavikTests.NativeDevice method to its native function; scripts can call
    // them only after this has run.
    mono_add_internal_call("TavikTests.NativeDevice::OpenDevice",
                           reinterpret_cast<const void*>(&NativeDevice_OpenDevice));
    mono_add_internal_call("TavikTests.NativeDevice::SetDeviceInstalled",
                           reinterpret_cast<const void*>(&NativeDevice_SetDeviceInstalled));
    mono_add_internal_call("TavikTests.NativeDevice::GetProjectionMatrix",
                           reinterpret_cast<const void*>(&NativeDevice_GetProjectionMatrix));
    mono_add_internal_call("TavikTests.NativeDevice::GetViewport",
                           reinterpret_cast<const void*>(&NativeDevice_GetViewport));
    mono_add_internal_call("TavikTests.NativeDevice::IsFrontFaceClockwise",
                           reinterpret_cast<const void*>(&NativeDevice_IsFrontFaceClockwise));
    mono_add_internal_call("TavikTests.NativeDevice::InstallLightmapSettings",
                           reinterpret_cast<const void*>(&NativeDevice_InstallLightmapSettings));
    mono_add_internal_call("TavikTests.NativeDevice::SetVertexPrograms",
                           reinterpret_cast<const void*>(&NativeDevice_SetVertexPrograms));
    mono_add_internal_call("TavikTests.NativeDevice::InstallScene",
                           reinterpret_cast<const void*>(&NativeDevice_InstallScene));
    mono_add_internal_call("TavikTests.NativeDevice::QueuedDrawCount",
                           reinterpret_cast<const void*>(&NativeDevice_QueuedDrawCount));
    mono_add_internal_call("TavikTests.NativeDevice::QueuedDrawMaterials",
                           reinterpret_cast<const void*>(&NativeDevice_QueuedDrawMaterials));
    mono_add_internal_call("TavikTests.NativeDevice::QueuedDrawMatrix",
                           reinterpret_cast<const void*>(&NativeDevice_QueuedDrawMatrix));
    mono_add_internal_call("TavikTests.NativeDevice::QueuedDrawShadows",
                           reinterpret_cast<const void*>(&NativeDevice_QueuedDrawShadows));
    mono_add_internal_call("TavikTests.NativeDevice::GetVertexLight",
                           reinterpret_cast<const void*>(&NativeDevice_GetVertexLight));
    mono_add_internal_call("TavikTests.NativeDevice::GetAmbient", reinterpret_cast<const void*>(&NativeDevice_GetAmbient));
    mono_add_internal_call("TavikTests.NativeDevice::MatchGolden",
                           reinterpret_cast<const void*>(&NativeDevice_MatchGolden));
    mono_add_internal_call("TavikTests.NativeDevice::ReadPixel",
                           reinterpret_cast<const void*>(&NativeDevice_ReadPixel));
}
