/*
 * Adapts the process-wide GLES device to the engine's GraphicsServices interface through one
 * function-local static slot. Each frame call looks up the current device and forwards to it.
 * While no device exists, BeginFrame reports success and the other calls do nothing or return
 * zero, so start-up and the player loop can call them before the device is made. CreateDevice
 * installs a device on its first call and leaves the existing one in place on later calls.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceServices.h"

#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
// Before the device exists (start-up, tools, tests without graphics) frames begin and nothing is drawn
// or presented.
struct GfxDeviceSlot final : GraphicsServices
{
    void InitGLESCaps() override { gGraphicsCaps.InitGLES(); }
    bool CreateDevice() override
    {
        // One device per process, never replaced.
        if (GetGfxDevice() == nullptr)
            SetGfxDevice(new GfxDevice());
        // Returns true whether or not a device was made by this call.
        return true;
    }
    bool BeginFrame() override
    {
        GfxDevice* device = GetGfxDevice();
        return device == nullptr || device->BeginFrame();
    }
    void EndFrame() override
    {
        if (GfxDevice* device = GetGfxDevice())
            device->EndFrame();
    }
    void PresentFrame() override
    {
        if (GfxDevice* device = GetGfxDevice())
            device->PresentFrame();
    }
    void ResetFrameStats() override
    {
        if (GfxDevice* device = GetGfxDevice())
            device->GetStats().ResetFrame();
    }
    long long GetFrameDrawTime() override
    {
        const GfxDevice* device = GetGfxDevice();
        // drawTime is an unsigned 64-bit tick count; the cast only gives it the interface's signed
        // type.
        return device != nullptr ? static_cast<long long>(device->GetStats().drawTime) : 0;
    }
    void InvalidateState() override
    {
        if (GfxDevice* device = GetGfxDevice())
            device->InvalidateState();
    }
};
} // namespace

GraphicsServices& GetGfxDeviceServices()
{
    static GfxDeviceSlot slot;
    return slot;
}
