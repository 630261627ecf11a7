/*
 * Native side of the fixture's internal calls. Trace.Write appends managed strings to
 * gCoroutineTrace, and Downloads hands scripts managed WWW objects whose field area holds a raw
 * native pointer: either to the one process-wide ScriptedDownload or null. The scripted download
 * reports done only after the test calls SetPendingDownloadDone, and it counts Retain and Release
 * so tests can see how many references the coroutine code holds.
 */
#include "Tests/Runtime/Mono/Coroutines/InternalCalls.h"

#include "Runtime/Export/WWW.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstring>

std::vector<std::string> gCoroutineTrace;

namespace
{
// A download that never touches the network: it is done when the test says so.
class ScriptedDownload final : public WWW
{
public:
    bool done = false;
    // Starts at 1 for the test's own reference, which GetPendingDownloadReferences subtracts.
    int references = 1;

    void Retain() override { ++references; }
    void Release() override { --references; }
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() const override { return nullptr; }
    int GetSize() override { return 0; }
    int GetPartialSize() const override { return 0; }
    double GetETA() const override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    float GetUploadProgress() const override { return 1.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() const override { return "file:///scripted"; }
    void BlockUntilDone() override {}
};

ScriptedDownload& PendingDownload()
{
    // Created once on first use and never deleted here, so the managed objects that point at it
    // stay valid from one test to the next.
    static ScriptedDownload* download = new ScriptedDownload();
    return *download;
}

MonoObject* ManagedDownload(WWW* download)
{
    MonoClass* klass = GetCommonMonoClasses()->www;
    MonoObject* managed = mono_object_new(mono_domain_get(), klass);
    // Copies the pointer value itself, not the download, into the managed object's field area;
    // nullptr gives a managed download with no native side.
    std::memcpy(GetManagedFieldArea(managed), &download, sizeof(download));
    return managed;
}
} // namespace

void SetPendingDownloadDone(bool done)
{
    PendingDownload().done = done;
}

int GetPendingDownloadReferences()
{
    // For example, one Retain from a waiting coroutine makes references 2, which is reported as 1.
    return PendingDownload().references - 1;
}

void Trace_CUSTOM_Write(MonoString* line)
{
    gCoroutineTrace.push_back(MonoStringToCpp(line));
}

MonoObject* Downloads_CUSTOM_Pending()
{
    return ManagedDownload(&PendingDownload());
}

MonoObject* Downloads_CUSTOM_WithoutDownload()
{
    return ManagedDownload(nullptr);
}
