/*
 * Fuzzes the release of downloads that scripts drop. A managed DownloadProbe churns through many
 * requests against a local HTTP server, a missing file URL, an unknown scheme and a stalling URL.
 * The test then forces collections until no native download is left. Invoke looks up and calls a
 * managed method by name and argument count, and fails the test on a missing method or a raised
 * exception. StringArray builds the managed URL array.
 */
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Export/LocalHttpServer.h"
#include "Tests/Runtime/Mono/ScriptFields/ScriptFieldsTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace script_fields_test;

MonoObject* Invoke(MonoObject* instance, const char* method, int argumentCount, void** arguments)
{
    MonoMethod* found = mono_class_get_method_from_name(mono_object_get_class(instance), method, argumentCount);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no method " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // Passing an exception slot makes a managed exception come back here instead of propagating,
    // so it can fail the test.
    MonoObject* result = mono_runtime_invoke(found, instance, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method << " raised";
    return result;
}

MonoArray* StringArray(const std::vector<std::string>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, MonoStringNew(texts[i]));
    return array;
}

// Polls for at most 15 seconds, asking the probe to Collect every 20 ms until GetWWWInstanceCount
// is zero. On timeout it returns false, and the caller prints how many downloads remain.
bool NoDownloadAlive(MonoObject* probe)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (GetWWWInstanceCount() != 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Invoke(probe, "Collect", 0, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
} // namespace

// Requests that scripts drop without Dispose, finished, running or refused, are released by their
// finalisers: none is left alive after full collections.
TEST(DownloadFinalizerFuzz, DroppedRequestsLeaveNoDownloadAlive)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    Scripts scripts{TAVIK_TEST_FIXTURE_ASSEMBLY};
    MonoObject* probe = scripts.Component("DownloadProbe").GetInstance();
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(GetWWWInstanceCount(), 0);

    MonoArray* urls = StringArray({server.Url("/plain/10"), server.Url("/plain/70000"), server.Url("/chunked/5000"),
                                   server.Url("/status/404"), server.Url("/truncated?size=1000&sent=10"),
                                   "file:///nonexistent/download", "unknown://scheme"});
    MonoString* stalled = MonoStringNew(server.Url("/stall?size=1000&first=10"));
    // A pinned GC handle keeps the URL array alive during Churn's collections; it is freed once
    // Churn returns.
    uint32_t gcHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(urls), true);
    int count = 1000;
    int seed = 20261214;
    // The count and seed go in by address because mono_runtime_invoke takes value-type arguments
    // as pointers.
    void* arguments[] = {urls, stalled, &count, &seed};
    MonoObject* read = nullptr;
    CaptureStdout([&] { read = Invoke(probe, "Churn", 4, arguments); });
    mono_gchandle_free(gcHandle);
    ASSERT_NE(read, nullptr);
    // Churn returns a boxed int32. A positive value shows that at least some requests delivered
    // data.
    EXPECT_GT(*static_cast<int32_t*>(mono_object_unbox(read)), 0) << "some data was read";
    EXPECT_TRUE(NoDownloadAlive(probe)) << GetWWWInstanceCount() << " downloads still alive";
}
