/*
 * Implements the entry points between the application shell and the engine. TavikInitApplication
 * starts the script runtime, the engine without graphics, the GLES device and then engine
 * graphics, in that order, exiting with a console message at the first failure, and loads the
 * first level last. Every touch phase is forwarded the same way through SendTouches, without the
 * phase. Device creation has the shell open its GL surface and sizes the render manager's window
 * to it before the graphics service creates the device.
 */
#include "PlatformDependent/Linux/EntryPoints.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdlib>

namespace
{
[[noreturn]] void FailStartup(const char* message)
{
    printf_console("%s", message);
    std::exit(1);
}

void SendTouches(const TouchSet& touches, const TouchSet& allTouches)
{
    // Both the changed touches and the full set go to the input service as pointer and count
    // pairs.
    GetEngineServices().touchInput->OnProcessTouchEvents(touches.data(), static_cast<int>(touches.size()),
                                                    allTouches.data(), static_cast<int>(allTouches.size()));
}

bool InitializeGfxDevice()
{
    return CreateGLESGfxDevice();
}
} // namespace

void TavikInitApplication(const char* bundlePath)
{
    const std::string bundle = bundlePath;
    const std::string dataFolder = AppendPathName(bundle, "Data");

    // The script runtime gets the data folder for both of its paths and an argument count of zero.
    const char* arguments[] = {""};
    if (!GetEngineServices().scriptHost->InitializeMonoFromMain(dataFolder, dataFolder, 0, arguments))
        FailStartup("   mono intialization failed\n");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundle))
        FailStartup("   engine intialization failed\n");
    if (!InitializeGfxDevice())
        FailStartup("   gfx device intialization failed\n");
    if (!PlayerInitEngineGraphics(false))
        FailStartup("   gfx intialization failed\n");
    GetEngineServices().touchInput->InputInit();
    PlayerLoadFirstLevel();
}

void TavikPlayerLoop()
{
    PlayerLoop(false);
}

void TavikInputProcess()
{
    GetEngineServices().touchInput->InputProcess();
}

void TavikSendTouchesBegin(const TouchSet& touches, const TouchSet& allTouches)
{
    SendTouches(touches, allTouches);
}

void TavikSendTouchesEnded(const TouchSet& touches, const TouchSet& allTouches)
{
    SendTouches(touches, allTouches);
}

void TavikSendTouchesCancelled(const TouchSet& touches, const TouchSet& allTouches)
{
    SendTouches(touches, allTouches);
}

void TavikSendTouchesMoved(const TouchSet& touches, const TouchSet& allTouches)
{
    SendTouches(touches, allTouches);
}

void TavikDidAccelerate(float x, float y, float z, double timestamp)
{
    GetEngineServices().touchInput->OnDidAccelerate(x, y, z, timestamp);
}

bool CreateGLESGfxDevice()
{
    EngineServices& services = GetEngineServices();
    services.graphics->InitGLESCaps();
    int width = 0;
    int height = 0;
    // The shell reports the surface size; if it cannot open the surface no device is created and
    // start-up fails.
    if (!OpenEAGL_TavikCallback(&width, &height))
        return false;
    // Without a render manager yet, the window rectangle is left unset here.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), nullptr);
    return services.graphics->CreateDevice();
}

void PresentContextGLES()
{
    PresentContext_TavikCallback(GetEngineServices().graphics->GetFrameDrawTime());
}
