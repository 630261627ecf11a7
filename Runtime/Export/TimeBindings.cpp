// The internal calls of TavikEngine.Time: the clocks of the time manager.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Input/TimeManager.h"

float Time_Get_Custom_PropTime()
{
    // The cast narrows the manager's clock to float, so its resolution grows coarser as the value
    // grows; the other cast clocks in this file lose precision the same way.
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
}

float Time_Get_Custom_PropDeltaTime()
{
    // Delta values come back as float with no cast; only the absolute clocks are narrowed.
    return GetTimeManager().GetDeltaTime();
}

float Time_Get_Custom_PropFixedTime()
{
    return static_cast<float>(GetTimeManager().GetFixedTime());
}

float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

void Time_Set_Custom_PropFixedDeltaTime(float value)
{
    // Setters hand the script's value to the time manager as given; nothing is checked here.
    GetTimeManager().SetFixedDeltaTime(value);
}

float Time_Get_Custom_PropSmoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}

float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}

void Time_Set_Custom_PropTimeScale(float value)
{
    GetTimeManager().SetTimeScale(value);
}

int32_t Time_Get_Custom_PropFrameCount()
{
    // Frame counts come straight from the time manager; the rendered-frame count below is a
    // separate counter.
    return GetTimeManager().GetFrameCount();
}

int32_t Time_Get_Custom_PropRenderedFrameCount()
{
    return GetTimeManager().GetRenderFrameCount();
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtime());
}

int32_t Time_Get_Custom_PropCaptureFramerate()
{
    return GetTimeManager().GetCaptureFramerate();
}

void Time_Set_Custom_PropCaptureFramerate(int32_t value)
{
    GetTimeManager().SetCaptureFramerate(value);
}
