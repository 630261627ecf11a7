/*
 * Checks the graphics slot of the engine services. The slot points at the device services both at
 * start-up and after a reset. While no device exists, its frame calls do nothing and issue no GL.
 * Once the fixed capabilities are set, it creates a single device and forwards that device's
 * statistics and state cache. The second test needs no device left installed by an earlier test,
 * so the third removes and deletes the one it made.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceServices.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

namespace
{
TEST(GfxDeviceServicesTest, TheSlotServesTheDeviceFromStartUp)
{
    ScopedEngineServices saved;
    EXPECT_EQ(GetEngineServices().graphics, &GetGfxDeviceServices());
    ResetEngineServicesToStartUp();
    EXPECT_EQ(GetEngineServices().graphics, &GetGfxDeviceServices());
}

TEST(GfxDeviceServicesTest, WithoutADeviceFramesBeginAndNothingIsDrawn)
{
    ASSERT_EQ(GetGfxDevice(), nullptr);
    GraphicsServices& slot = GetGfxDeviceServices();
    RecordingGL gl;
    EXPECT_TRUE(slot.BeginFrame());
    slot.ResetFrameStats();
    slot.InvalidateState();
    slot.EndFrame();
    EXPECT_EQ(slot.GetFrameDrawTime(), 0);
    EXPECT_TRUE(gl.Calls().empty());
}

TEST(GfxDeviceServicesTest, CreatesOneDeviceWithTheFixedCapabilities)
{
    RecordingGL gl;
    GraphicsServices& slot = GetGfxDeviceServices();
    gGraphicsCaps = GraphicsCaps();
    slot.InitGLESCaps();
    EXPECT_EQ(gGraphicsCaps.maxTexUnits, 2);
    ASSERT_TRUE(slot.CreateDevice());
    GfxDevice* device = GetGfxDevice();
    ASSERT_NE(device, nullptr);
    // A second CreateDevice still reports success but keeps the first device.
    ASSERT_TRUE(slot.CreateDevice());
    EXPECT_EQ(GetGfxDevice(), device) << "never replaced";

    device->GetStats().AddDrawCall(1, 3, 1234);
    EXPECT_EQ(slot.GetFrameDrawTime(), 1234);
    slot.ResetFrameStats();
    EXPECT_EQ(slot.GetFrameDrawTime(), 0);

    device->SetCulling(kCullBack);
    slot.InvalidateState();
    gl.Clear();
    device->SetCulling(kCullBack);
    EXPECT_EQ(gl.CallsNamed("glCullFace").size(), 1u);
    // The device is uninstalled before deletion so later tests, which expect no device, find none.
    SetGfxDevice(nullptr);
    delete device;
}
} // namespace
