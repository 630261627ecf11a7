#pragma once

#include <string>

namespace iphone
{
// The device's strings, each asked of the platform once it gives a non-empty answer.
struct DeviceSettings
{
    std::string uniqueIdentifier;
    std::string deviceName;
    std::string model;
    std::string systemName;
    std::string systemVersion;
};

extern DeviceSettings gDeviceSettings;

const char* GetDeviceUniqueIdentifier();
const char* GetDeviceName();
const char* GetDeviceModel();
const char* GetDeviceSystemName();
const char* GetDeviceSystemVersion();

int GetOrientation();
// Whether the screen may darken when the device is left alone.
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
// Whether the screen reports more than one finger; with it off only the first finger is a touch.
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
} // namespace iphone
