#pragma once

#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <cstdlib>
#include <vector>

// Cameras drawing through the real OpenGL ES library into the shell's offscreen surface, with the
// render manager's window the size of the surface; objects kept with Keep are destroyed afterwards.
class OffscreenCameraTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
        gGraphicsCaps.InitGLES();
        m_Device = new GfxDevice();
        SetGfxDevice(m_Device);
        m_Manager->SetWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)), nullptr);
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
            DestroyObject(*object);
        SetGfxDevice(nullptr);
        delete m_Device;
        ReleaseShellWindow();
    }
    template <class T>
    T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    // The surface read back, rows from the top, four bytes a pixel.
    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> pixels;
        int readWidth = 0;
        int readHeight = 0;
        EXPECT_TRUE(ReadSurfacePixels(GetShellSurface(), pixels, readWidth, readHeight));
        EXPECT_EQ(readWidth, width);
        EXPECT_EQ(readHeight, height);
        return pixels;
    }

    int width = 0;
    int height = 0;

private:
    GfxDevice* m_Device = nullptr;
    std::vector<Object*> m_Objects;
};
