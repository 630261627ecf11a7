/*
 * Serves the device's identity strings and screen settings through the devicequeries platform
 * calls. The five string getters keep each answer in the shared gDeviceSettings and ask the
 * platform again only while the stored string is empty. Orientation, the idle timer and
 * multi-touch go to the platform on every call.
 */
#include "Runtime/Input/DeviceSettings.h"

#include "PlatformDependent/Linux/DeviceQueries.h"

namespace iphone
{
DeviceSettings gDeviceSettings;

namespace
{
// The returned pointer points into the stored field. An empty answer is not kept, so the query
// runs again on the next call.
const char* Cached(std::string& field, std::string (*query)())
{
    if (field.empty())
        field = query();
    return field.c_str();
}
} // namespace

const char* GetDeviceUniqueIdentifier()
{
    return Cached(gDeviceSettings.uniqueIdentifier, &devicequeries::GetUniqueIdentifier);
}

const char* GetDeviceName()
{
    return Cached(gDeviceSettings.deviceName, &devicequeries::GetName);
}

const char* GetDeviceModel()
{
    return Cached(gDeviceSettings.model, &devicequeries::GetModel);
}

const char* GetDeviceSystemName()
{
    return Cached(gDeviceSettings.systemName, &devicequeries::GetSystemName);
}

const char* GetDeviceSystemVersion()
{
    return Cached(gDeviceSettings.systemVersion, &devicequeries::GetSystemVersion);
}

int GetOrientation()
{
    return devicequeries::GetOrientation();
}

bool IsIdleTimerEnabled()
{
    // The platform holds the opposite sense (disabled), so the value is negated both when read and
    // when set.
    return !devicequeries::IsIdleTimerDisabled();
}

void SetIdleTimerEnabled(bool enabled)
{
    devicequeries::SetIdleTimerDisabled(!enabled);
}

bool IsMultiTouchEnabled()
{
    return devicequeries::IsMultipleTouchEnabled();
}

void SetMultiTouchEnabled(bool enabled)
{
    devicequeries::SetMultipleTouchEnabled(enabled);
}
} // namespace iphone
