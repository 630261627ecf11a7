// The internal calls of TavikEngine.Screen: the device screen's size, orientation and cursor flags.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoUtility.h"

#include <vector>

MonoArray* Screen_Get_Custom_PropResolutions()
{
    const std::vector<ScreenManager::Resolution> resolutions = GetScreenManager().GetResolutions();
    const CommonMonoClasses* common = GetCommonMonoClasses();
    return CreateStructArray(resolutions.data(), static_cast<int>(resolutions.size()),
                             common != nullptr ? common->resolution : nullptr);
}

ScreenManager::Resolution Screen_Get_Custom_PropCurrentResolution()
{
    return GetScreenManager().GetCurrentResolution();
}

// Any size turns the display: upright when narrower than tall; sizes the device lacks are reported.
void Screen_CUSTOM_SetResolution(int32_t width, int32_t height, MonoBoolean fullscreen, int32_t preferredRefreshRate)
{
    GetScreenManager().SetResolution(width, height, fullscreen != 0, preferredRefreshRate);
}

MonoBoolean Screen_Get_Custom_PropShowCursor()
{
    return GetScreenManager().GetShowCursor() ? 1 : 0;
}

void Screen_Set_Custom_PropShowCursor(MonoBoolean value)
{
    GetScreenManager().SetShowCursor(value != 0);
}

MonoBoolean Screen_Get_Custom_PropLockCursor()
{
    return GetScreenManager().GetLockCursor() ? 1 : 0;
}

void Screen_Set_Custom_PropLockCursor(MonoBoolean value)
{
    GetScreenManager().SetLockCursor(value != 0);
}

int32_t Screen_Get_Custom_PropWidth()
{
    return GetScreenManager().GetWidth();
}

int32_t Screen_Get_Custom_PropHeight()
{
    return GetScreenManager().GetHeight();
}

// The device is always full screen.
MonoBoolean Screen_Get_Custom_PropFullScreen()
{
    return 1;
}

void Screen_Set_Custom_PropFullScreen(MonoBoolean value)
{
    GetScreenManager().SetIsFullScreen(value != 0);
}
