/*
 * Tests how a script handle's finaliser releases its native record. The finaliser only queues the
 * release, and the main thread's ReleaseFinalizedObjects applies it, lowering the script count.
 * The record is freed once neither the engine nor any handle holds it. The fixture roots up to two
 * handles in a two-slot array held by a GC handle, and calls the finaliser's release entry
 * directly.
 */
#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Tests/Runtime/Mono/RefCounted/RefCountedTestSupport.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace refcounted_test;

class RefCountedReleaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        StartMonoTestRuntime("");
        // A non-pinned GC handle on a two-slot object array; handles stored in the array stay
        // reachable until TearDown frees the handle.
        m_Handles = mono_gchandle_new(reinterpret_cast<MonoObject*>(mono_array_new(mono_domain_get(),
                                                                                    mono_get_object_class(), 2)),
                                      false);
    }
    void TearDown() override { mono_gchandle_free(m_Handles); }

    // A handle kept by the test in slot 0 or 1, so the collector leaves it alone.
    MonoObject* KeptHandle(RefCounted* record, int slot)
    {
        MonoArray* kept = reinterpret_cast<MonoArray*>(mono_gchandle_get_target(m_Handles));
        // Each call makes a new handle for the record and raises its script count by one.
        mono_array_setref(kept, slot, RefCountedToMonoObjectImpl(record, RefCountedClass()));
        return mono_array_get(kept, MonoObject*, slot);
    }

    // The handle's finaliser call as the runtime makes it; the handle then names nothing, so its
    // real finaliser later releases nothing.
    static void Finalise(MonoObject* handle)
    {
        RefCounted_CUSTOM_Internal_ReleaseRefCounted(handle);
        std::memset(GetManagedFieldArea(handle), 0, sizeof(void*));
    }

    uint32_t m_Handles = 0;
};

TEST_F(RefCountedReleaseTest, AReleaseWithNativeReferencesLeftOnlyLowersTheScriptCount)
{
    const int before = TrackedRecord::Live();
    auto* record = new TrackedRecord();
    MonoObject* first = KeptHandle(record, 0);
    MonoObject* second = KeptHandle(record, 1);
    ASSERT_EQ(record->GetScriptRefCount(), 2);

    Finalise(first);
    // Queued only: the count changes on the main thread's next pass.
    EXPECT_EQ(record->GetScriptRefCount(), 2);
    ReleaseFinalizedObjects();
    EXPECT_EQ(record->GetScriptRefCount(), 1);
    // The ref count of 1 is the engine's, and script releases leave it untouched.
    EXPECT_EQ(record->GetRefCount(), 1);

    // The engine lets go: the remaining handle keeps the record.
    record->Release();
    // Live stays one above before: the engine's Release freed nothing while one handle remains.
    EXPECT_EQ(TrackedRecord::Live(), before + 1);
    EXPECT_EQ(record->GetScriptRefCount(), 1);

    Finalise(second);
    ReleaseFinalizedObjects();
    // Once the engine has let go, the last handle's release frees the record.
    EXPECT_EQ(TrackedRecord::Live(), before);
}

TEST_F(RefCountedReleaseTest, TheLastScriptReleaseLeavesARecordTheEngineStillHolds)
{
    const int before = TrackedRecord::Live();
    auto* record = new TrackedRecord();
    Finalise(KeptHandle(record, 0));
    ReleaseFinalizedObjects();
    // The script count is 0 while the engine still holds the record, so the record lives until its
    // Release.
    EXPECT_EQ(record->GetScriptRefCount(), 0);
    EXPECT_EQ(TrackedRecord::Live(), before + 1);
    record->Release();
    EXPECT_EQ(TrackedRecord::Live(), before);
}

TEST_F(RefCountedReleaseTest, AHandleWithoutARecordReleasesNothing)
{
    const int before = TrackedRecord::Live();
    auto* record = new TrackedRecord();
    MonoObject* kept = KeptHandle(record, 0);
    MonoObject* empty = mono_object_new(mono_domain_get(), RefCountedClass());
    // Released with no record behind it; the kept handle's record must stay at one script
    // reference and one engine reference.
    RefCounted_CUSTOM_Internal_ReleaseRefCounted(empty);
    ReleaseFinalizedObjects();
    EXPECT_EQ(record->GetScriptRefCount(), 1) << "another handle's record keeps its count";
    EXPECT_EQ(record->GetRefCount(), 1);
    EXPECT_EQ(TrackedRecord::Live(), before + 1);
    Finalise(kept);
    ReleaseFinalizedObjects();
    record->Release();
    EXPECT_EQ(TrackedRecord::Live(), before);
}

TEST_F(RefCountedReleaseTest, CollectedHandlesAreReleasedByTheMainThreadNotTheFinalizer)
{
    const int before = TrackedRecord::Live();
    auto* record = new TrackedRecord();
    const int made = 200;
    MakeDroppedHandles(record, made);
    ASSERT_EQ(record->GetScriptRefCount(), made);

    CollectAndFinalize();
    // 200 handles were dropped and collected, yet the count is unchanged until the main thread's
    // pass.
    EXPECT_EQ(record->GetScriptRefCount(), made) << "the finalizer thread changed the count";
    ReleaseFinalizedObjects();
    // Up to kConservativelyKept handles may survive the collector's stack scan.
    EXPECT_LE(record->GetScriptRefCount(), kConservativelyKept);
    EXPECT_EQ(record->GetRefCount(), 1);

    record->Release();
    // Up to three more passes collect any handles the scan kept, stopping once the number of live
    // records is back where it began.
    for (int i = 0; i < 3 && TrackedRecord::Live() != before; ++i)
    {
        CollectAndFinalize();
        ReleaseFinalizedObjects();
    }
    EXPECT_LE(TrackedRecord::Live() - before, 1);
}
} // namespace
