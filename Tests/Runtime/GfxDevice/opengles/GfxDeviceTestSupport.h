#pragma once

#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <memory>

// A device drawing into a call recorder; the construction's calls are forgotten.
class RecordedDeviceTest : public testing::Test
{
protected:
    RecordingGL gl;
    std::unique_ptr<GfxDevice> device;

    void SetUp() override
    {
        gGraphicsCaps.InitGLES();
        device = std::make_unique<GfxDevice>();
        SetGfxDevice(device.get());
        gl.Clear();
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        device.reset();
    }
};

// The text a device refusal writes to the console.
inline std::string DeviceError(const std::string& message)
{
    return message + " (Filename: Runtime/GfxDevice/opengles/GfxDeviceGLES";
}
