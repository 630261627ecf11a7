#pragma once

#include <vector>

// The device screen in pixels, held upright.
const int kDeviceScreenWidth = 320;
const int kDeviceScreenHeight = 480;

// The device's single 320 x 480 screen, used upright or on its side, and the cursor flags.
class ScreenManager
{
public:
    struct Resolution
    {
        int width;
        int height;
        int refreshRate;
    };

    int GetWidth() const;
    int GetHeight() const;
    bool IsVerticalOrientation() const { return m_VerticalOrientation; }
    // Whether the projection is flipped while the screen is the render target.
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }

    Resolution GetCurrentResolution() const;
    std::vector<Resolution> GetResolutions() const { return {}; }
    // Only 320 x 480 and 480 x 320 are supported; other sizes are reported and still pick the orientation.
    bool SetResolution(int width, int height, bool fullScreen, int refreshRate);
    void SetIsFullScreen(bool fullScreen);

    void SetShowCursor(bool show);
    bool GetShowCursor() const { return m_ShowCursor; }
    bool GetCursorShown() const { return m_CursorShown; }
    void SetLockCursor(bool lock);
    bool GetLockCursor() const { return m_CursorLocked; }
    void SetCursorInsideWindow(bool inside) { m_MouseInWindow = inside; }
    bool GetCursorInsideWindow() const { return m_MouseInWindow; }

private:
    bool m_VerticalOrientation = true;
    bool m_InvertProjectionMatrix = false;
    bool m_ShowCursor = true;
    bool m_MouseInWindow = false;
    bool m_CursorShown = true;
    bool m_CursorLocked = false;
    bool m_AllowCursorLock = false;
};

ScreenManager& GetScreenManager();

namespace iphone
{
bool IsVerticalOrientation();
void SetVerticalOrientation(bool vertical);
} // namespace iphone

struct ScreenServices;
// The screen manager's service slot: screen size and cursor.
ScreenServices& GetScreenManagerServices();
