// TavikTests.NativeGameScene: what the game's scripts find in a level and on the device, set by a test:
// the level's user tags and the fingers on the screen.
#include "Tests/Support/ManagedHost/NativeGameScene.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>
#include <string>

namespace
{
uint32_t gNextUserTag = kFirstUserTag;

// Registers the name as the next user tag, as a level's tag manager would; a known name stays as it is.
void NativeGameScene_AddUserTag(MonoString* name)
{
    const std::string tag = MonoStringToCpp(name);
    if (StringToTag(tag) >= 0 || gNextUserTag > kLastUserTag)
        return;
    RegisterTag(gNextUserTag++, tag);
}

// Makes the given fingers the current touches of this frame (finger i in slot i), replacing all others.
// Positions are touch pixels: origin at the bottom left, y upwards.
void NativeGameScene_SetTouches(MonoArray* phases, MonoArray* xs, MonoArray* ys)
{
    const int count = std::min({static_cast<int>(mono_array_length(phases)), static_cast<int>(mono_array_length(xs)),
                                static_cast<int>(mono_array_length(ys)), iphone::kMaxTouchCount});
    for (int i = 0; i < iphone::kMaxTouchCount; ++i)
    {
        iphone::TouchSlot& slot = iphone::gTouches[i];
        slot = iphone::TouchSlot{};
        slot.touch.id = i;
        slot.touch.phase = iphone::kTouchCancelled;
        if (i >= count)
            continue;
        slot.hasPlatformTouch = true;
        slot.platformTouch = i;
        slot.lastEventFrame = iphone::gEventFrame - 1;
        slot.touch.phase = mono_array_get(phases, int32_t, i);
        slot.touch.positionX = mono_array_get(xs, float, i);
        slot.touch.positionY = mono_array_get(ys, float, i);
        slot.touch.tapCount = 1;
    }
}
} // namespace

void RegisterNativeGameScene()
{
    mono_add_internal_call("TavikTests.NativeGameScene::AddUserTag",
                           reinterpret_cast<const void*>(&NativeGameScene_AddUserTag));
    mono_add_internal_call("TavikTests.NativeGameScene::SetTouches",
                           reinterpret_cast<const void*>(&NativeGameScene_SetTouches));
}
