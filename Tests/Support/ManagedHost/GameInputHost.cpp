// TavikTests.NativeTouches: fingers placed straight into the touch slots, in script coordinates
// (pixels, origin bottom left), so that a test sees exactly the touches it set in this frame.
// TavikTests.NativeTags: user tags, which a level's tag manager would otherwise bring.
#include "Tests/Support/ManagedHost/GameInputHost.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdint>
#include <string>

namespace
{
// Finger ids are the slots' indices, as the touch layer hands them out; false for an id without a slot.
MonoBoolean NativeTouches_Set(int32_t fingerId, int32_t phase, float x, float y)
{
    if (fingerId < 0 || fingerId >= iphone::kMaxTouchCount)
        return false;
    iphone::TouchSlot& slot = iphone::gTouches[fingerId];
    slot.hasPlatformTouch = true;
    slot.platformTouch = fingerId;
    slot.lastEventFrame = iphone::gEventFrame - 1;
    slot.timestamp = 0.0f;
    slot.touch = iphone::Touch{fingerId, x, y, 0.0f, 0.0f, 0.0f, 1, phase};
    return true;
}

void NativeTouches_Clear()
{
    for (iphone::TouchSlot& slot : iphone::gTouches)
    {
        slot.hasPlatformTouch = false;
        slot.touch.phase = iphone::kTouchCancelled;
    }
}

// The tag's number, registering the name as the next user tag when it is new.
int32_t NativeTags_Register(MonoString* name)
{
    const std::string text = MonoStringToCpp(name);
    const int existing = StringToTag(text);
    if (existing != -1)
        return existing;
    uint32_t number = kFirstUserTag;
    while (!TagToString(number).empty())
        ++number;
    RegisterTag(number, text);
    return static_cast<int32_t>(number);
}
} // namespace

void RegisterGameInputHost()
{
    mono_add_internal_call("TavikTests.NativeTouches::Set", reinterpret_cast<const void*>(&NativeTouches_Set));
    mono_add_internal_call("TavikTests.NativeTouches::Clear", reinterpret_cast<const void*>(&NativeTouches_Clear));
    mono_add_internal_call("TavikTests.NativeTags::Register", reinterpret_cast<const void*>(&NativeTags_Register));
}
