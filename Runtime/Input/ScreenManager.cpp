/*
 * Models the fixed 320 x 480 device screen, where the orientation flag is the only state that
 * changes the reported size, by swapping width and height. SetResolution sets that flag, resizes
 * the render manager's window rect and stores the size in player prefs. The orientation helpers
 * and the screen service slot all go through the one function-local ScreenManager instance.
 */
#include "Runtime/Input/ScreenManager.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool IsSupportedSize(int width, int height)
{
    return (width == kDeviceScreenWidth && height == kDeviceScreenHeight) || (width == kDeviceScreenHeight && height == kDeviceScreenWidth);
}
} // namespace

ScreenManager& GetScreenManager()
{
    // Created on first use and shared by every caller.
    static ScreenManager manager;
    return manager;
}

// Upright gives 320 x 480; on its side gives 480 x 320.
int ScreenManager::GetWidth() const
{
    return m_VerticalOrientation ? kDeviceScreenWidth : kDeviceScreenHeight;
}

int ScreenManager::GetHeight() const
{
    return m_VerticalOrientation ? kDeviceScreenHeight : kDeviceScreenWidth;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    return {kDeviceScreenWidth, kDeviceScreenHeight, 60};
}

bool ScreenManager::SetResolution(int width, int height, bool, int)
{
    // An unsupported size is logged but still applied, and only width < height decides the
    // orientation. For example, 500 x 300 gives the sideways 480 x 320.
    if (!IsSupportedSize(width, height))
        DebugStringToFile("Resolution not supported on iPhone", 0, __FILE__, __LINE__, kLogModeError);
    m_VerticalOrientation = width < height;

    if (RenderManager* renderManager = GetRenderManagerPtr())
    {
        const Rectf window(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
        // The window follows the orientation, while the surface stays upright at 320 x 480.
        const Rectf surface(0.0f, 0.0f, static_cast<float>(kDeviceScreenWidth), static_cast<float>(kDeviceScreenHeight));
        renderManager->SetWindowRect(window, &surface);
    }
    m_CursorShown = m_ShowCursor;

    PlayerPrefs::SetInt("Screenmanager Resolution Width", GetWidth());
    PlayerPrefs::SetInt("Screenmanager Resolution Height", GetHeight());
    PlayerPrefs::SetInt("Screenmanager Is Fullscreen mode", 1);
    // Returns true even for sizes it logged as unsupported.
    return true;
}

void ScreenManager::SetIsFullScreen(bool fullScreen)
{
    // The device cannot leave full screen; asking for it again changes nothing.
    if (fullScreen)
        return;
    // Turning full screen off reapplies the current size, and SetResolution stores full screen
    // mode regardless.
    SetResolution(GetWidth(), GetHeight(), false, 0);
}

void ScreenManager::SetShowCursor(bool show)
{
    m_ShowCursor = show;
    if (m_CursorShown != show)
        m_CursorShown = show;
}

void ScreenManager::SetLockCursor(bool lock)
{
    // Locking takes effect only when m_AllowCursorLock is set.
    const bool locked = lock && m_AllowCursorLock;
    if (m_CursorLocked != locked)
        m_CursorLocked = locked;
}

namespace iphone
{
bool IsVerticalOrientation()
{
    return GetScreenManager().IsVerticalOrientation();
}

void SetVerticalOrientation(bool vertical)
{
    ScreenManager& screen = GetScreenManager();
    if (vertical == screen.IsVerticalOrientation())
        return;
    // Swapping width and height flips the orientation: upright 320 x 480 passes 480 x 320.
    screen.SetResolution(screen.GetHeight(), screen.GetWidth(), true, 0);
}
} // namespace iphone

namespace
{
struct ScreenSlot final : ScreenServices
{
    int GetScreenWidth() override { return GetScreenManager().GetWidth(); }
    int GetScreenHeight() override { return GetScreenManager().GetHeight(); }
    bool GetShowCursor() override { return GetScreenManager().GetShowCursor(); }
    void SetShowCursor(bool show) override { GetScreenManager().SetShowCursor(show); }
    void SetCursorInWindow(bool inside) override { GetScreenManager().SetCursorInsideWindow(inside); }
};
ScreenSlot gScreenSlot;

} // namespace

ScreenServices& GetScreenManagerServices()
{
    return gScreenSlot;
}
