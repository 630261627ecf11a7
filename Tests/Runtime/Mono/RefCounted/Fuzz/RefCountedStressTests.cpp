#include "Tests/Runtime/Mono/RefCounted/RefCountedTestSupport.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using namespace refcounted_test;

// 100,000 handles dropped over ten frames, with full collections between frames, on records whose
// engine reference goes at a random moment: before the handles are collected, between the collection
// and the main thread's release, or after it. Every record is freed once; the sanitized build reports
// a use after free or a leak.
TEST(RefCountedStress, DroppedHandlesFreeEveryRecordOnce)
{
    EnsureClassesRegistered();
    StartMonoTestRuntime("");
    const int before = TrackedRecord::Live();
    std::mt19937 random(20261214);
    const int frames = 10;
    const int recordsPerFrame = 100;
    const int handlesPerRecord = 100;

    std::vector<RefCounted*> heldByEngine;
    for (int frame = 0; frame < frames; ++frame)
    {
        ReleaseFinalizedObjects();
        std::vector<RefCounted*> made;
        for (int i = 0; i < recordsPerFrame; ++i)
        {
            auto* record = new TrackedRecord();
            MakeDroppedHandles(record, handlesPerRecord);
            made.push_back(record);
        }
        // A third lets go now, a third after the collection, the rest in a later frame.
        std::shuffle(made.begin(), made.end(), random);
        const size_t third = made.size() / 3;
        for (size_t i = 0; i < third; ++i)
            made[i]->Release();
        CollectAndFinalize();
        for (size_t i = third; i < 2 * third; ++i)
            made[i]->Release();
        for (RefCounted* record : heldByEngine)
            record->Release();
        heldByEngine.assign(made.begin() + static_cast<long>(2 * third), made.end());
    }
    for (RefCounted* record : heldByEngine)
        record->Release();
    for (int i = 0; i < 3; ++i)
    {
        CollectAndFinalize();
        ReleaseFinalizedObjects();
    }
    EXPECT_LE(TrackedRecord::Live() - before, kConservativelyKept);
}
} // namespace
