#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/ManagedObjectLayout.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A script curve's finalizer only queues the native curve; the main thread deletes it.
TEST(AnimationCurveRelease, TheFinalizersCleanupLeavesTheCurveToTheMainThread)
{
    alignas(void*) unsigned char managed[kManagedObjectHeaderSize + sizeof(void*)] = {};
    MonoObject* self = reinterpret_cast<MonoObject*>(managed);
    AnimationCurve_CUSTOM_Init(self, nullptr);
    AnimationCurve* curve = *static_cast<AnimationCurve**>(GetManagedFieldArea(self));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(AnimationCurve_CUSTOM_AddKey(self, 1.0f, 5.0f), 0);

    std::thread finalizer([&] { AnimationCurve_CUSTOM_Cleanup(self); });
    finalizer.join();
    // Still the curve's: nothing was freed on the finalizer thread, and the field keeps its value.
    EXPECT_EQ(*static_cast<AnimationCurve**>(GetManagedFieldArea(self)), curve);
    EXPECT_EQ(curve->GetKeyCount(), 1);
    EXPECT_EQ(curve->Evaluate(3.0f), 5.0f);
    RunQueuedMainThreadReleases();
}
} // namespace
