// The internal calls of the device input classes: touches, accelerometer samples, the screen's
// orientation and idle timer, and the device's identity strings, read from the device layer.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Input/DeviceSettings.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdint>

namespace
{
// A negative index compares as a large unsigned one.
void CheckIndex(int32_t index, int count)
{
    // Index -1 becomes 4294967295, which is never below a count, so it raises; with a count of
    // zero every index raises.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count))
        RaiseMonoException("Index out of bounds.");
}
} // namespace

iphone::Touch iPhoneInput_CUSTOM_GetTouch(int32_t index)
{
    // The index is checked against the touch count read at this moment, before the touch is
    // fetched.
    CheckIndex(index, iphone::GetTouchCount());
    iphone::Touch touch{};
    // GetTouch can still refuse an index that passed the bound check; that becomes a managed
    // exception rather than returning an empty touch.
    if (!iphone::GetTouch(static_cast<uint32_t>(index), touch))
        RaiseMonoException("Internal error.");
    // The touch is returned by value, copied into the managed struct.
    return touch;
}

int32_t iPhoneInput_Get_Custom_PropTouchCount()
{
    return iphone::GetTouchCount();
}

MonoBoolean iPhoneInput_Get_Custom_PropMultiTouchEnabled()
{
    return iphone::IsMultiTouchEnabled();
}

void iPhoneInput_Set_Custom_PropMultiTouchEnabled(MonoBoolean enabled)
{
    // Any nonzero MonoBoolean counts as true.
    iphone::SetMultiTouchEnabled(enabled != 0);
}

iphone::Acceleration iPhoneInput_CUSTOM_GetAccelerationEvent(int32_t index)
{
    CheckIndex(index, iphone::GetAccelerationCount());
    // The event starts value-initialised; GetAcceleration's result, if any, is not checked here.
    iphone::Acceleration event{};
    iphone::GetAcceleration(static_cast<uint32_t>(index), event);
    return event;
}

int32_t iPhoneInput_Get_Custom_PropAccelerationEventCount()
{
    return iphone::GetAccelerationCount();
}

Vector3f iPhoneInput_Get_Custom_PropAcceleration()
{
    return iphone::GetAcceleration();
}

int32_t iPhoneInput_Get_Custom_PropOrientation()
{
    // The orientation is passed through as a plain integer, unchanged.
    return iphone::GetOrientation();
}

MonoBoolean iPhoneSettings_Get_Custom_PropVerticalOrientation()
{
    return iphone::IsVerticalOrientation();
}

void iPhoneSettings_Set_Custom_PropVerticalOrientation(MonoBoolean vertical)
{
    iphone::SetVerticalOrientation(vertical != 0);
}

MonoBoolean iPhoneSettings_Get_Custom_PropScreenCanDarken()
{
    // The screen may darken exactly when the idle timer is enabled, so both directions map to the
    // idle-timer flag.
    return iphone::IsIdleTimerEnabled();
}

void iPhoneSettings_Set_Custom_PropScreenCanDarken(MonoBoolean canDarken)
{
    iphone::SetIdleTimerEnabled(canDarken != 0);
}

MonoString* iPhoneSettings_Get_Custom_PropUniqueIdentifier()
{
    // Each call makes a new managed string from the device layer's text.
    return MonoStringNew(iphone::GetDeviceUniqueIdentifier());
}

MonoString* iPhoneSettings_Get_Custom_PropName()
{
    return MonoStringNew(iphone::GetDeviceName());
}

MonoString* iPhoneSettings_Get_Custom_PropModel()
{
    return MonoStringNew(iphone::GetDeviceModel());
}

MonoString* iPhoneSettings_Get_Custom_PropSystemName()
{
    return MonoStringNew(iphone::GetDeviceSystemName());
}

MonoString* iPhoneSettings_Get_Custom_PropSystemVersion()
{
    return MonoStringNew(iphone::GetDeviceSystemVersion());
}
