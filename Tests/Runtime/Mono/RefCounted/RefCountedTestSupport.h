#pragma once

#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/RefCounted.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <set>

namespace refcounted_test
{
// A native record that knows the records alive, so that a leak or a second delete shows. Records that
// the collector's conservative scan keeps stay reachable from the set, not reported as leaks. Made and
// deleted on the main thread only.
struct TrackedRecord final : RefCounted
{
    TrackedRecord() { Records().insert(this); }
    ~TrackedRecord() override { Records().erase(this); }
    static int Live() { return static_cast<int>(Records().size()); }
    static std::set<TrackedRecord*>& Records()
    {
        static auto* records = new std::set<TrackedRecord*>();
        return *records;
    }

protected:
    void Cleanup() override {}
};

inline MonoClass* RefCountedClass()
{
    return mono_class_from_name(StartMonoTestRuntime("").engineImage, "TavikEngine", "RefCounted");
}

// Handles made here and dropped: only the collector's conservative scan of this frame could keep them.
[[gnu::noinline]] inline void MakeDroppedHandles(RefCounted* record, int count)
{
    MonoClass* klass = RefCountedClass();
    for (int i = 0; i < count; ++i)
        RefCountedToMonoObjectImpl(record, klass);
}

// A full collection, the finalizers run to their end, and a second collection for what they freed.
inline void CollectAndFinalize()
{
    mono_gc_collect(mono_gc_max_generation());
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* wait = mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0);
    mono_runtime_invoke(wait, nullptr, nullptr, nullptr);
    mono_gc_collect(mono_gc_max_generation());
}

// What the player loop does at the start of each frame.
inline void ReleaseFinalizedObjects()
{
    GetEngineServices().scriptHost->ReleaseFinalizedObjects();
}

// The collector scans native stacks conservatively and may keep the last few handles alive.
constexpr int kConservativelyKept = 5;
} // namespace refcounted_test
