/*
 * Exercises WWW requests end to end against a LocalHttpServer that serves from a temporary folder:
 * plain, chunked, echoed POST, status, redirect, truncated, stalled and throttled transfers, plus
 * file URLs and packed web streams. Each test builds a Request, which retains the WWW from
 * WWW::Create and releases it when it leaves scope, then polls IsDone through WaitFor and checks
 * progress, error, data and size. The WWWTest fixture's TearDown waits for GetWWWInstanceCount to
 * reach zero, so every request and its worker must be gone after the last release.
 * WWWCallWhenDoneTest installs its own TimeManager and DelayedCallManager in the manager context
 * to drive CallWhenDone one frame at a time.
 */
#include "Runtime/Export/DecompressedLZMAFile.h"
#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Runtime/Export/LocalHttpServer.h"
#include "Tests/Runtime/Export/WebStreamTestData.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The server's generated body: byte i is (i * 31 + (i >> 8)) & 0xff.
Bytes ServerPattern(size_t count)
{
    // Must match the server's generator exactly, since tests compare whole bodies against it; e.g.
    // byte 300 is (9300 + 1) & 0xff = 85. The i >> 8 term shifts each 256-byte block, so a
    // repeated or reordered block would not match.
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31 + (i >> 8)) & 0xff);
    return bytes;
}

// Polls the condition every 5 ms and returns false once the deadline has passed; the condition is
// evaluated before each deadline check, so even a zero-second wait tries it once.
bool WaitFor(const std::function<bool()>& condition, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// One reference to a request, released at the end of the test.
struct Request
{
    // Holds the one reference taken in the constructor; tests also use it directly for casts and
    // CallWhenDone.
    WWW* www;
    Request(const std::string& url, const char* post = nullptr, int postLength = -1, const WWWHeaders& headers = {})
        : www(WWW::Create(url.c_str(), post, postLength, headers))
    {
        // The destructor's Release balances this Retain, so TearDown can expect the instance count
        // to fall to zero.
        www->Retain();
    }
    ~Request()
    {
        if (www != nullptr)
            www->Release();
    }
    // Copying is deleted because two copies would release the same reference twice.
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    WWW* operator->() const { return www; }
    bool WaitDone(double seconds = 20.0) const
    {
        return WaitFor([&] { return www->IsDone(); }, seconds);
    }
    // Builds the body from GetData and GetSize; it is only meaningful once the request is done.
    std::string Text()
    {
        return std::string(reinterpret_cast<const char*>(www->GetData()), static_cast<size_t>(www->GetSize()));
    }
};

// Every request of a test is gone (its worker included) once the test has released them.
class WWWTest : public testing::Test
{
protected:
    // Requests are released inside each test before this runs; the 5-second wait gives workers
    // time to finish after their last release.
    void TearDown() override
    {
        EXPECT_TRUE(WaitFor([] { return GetWWWInstanceCount() == 0; }, 5.0)) << "requests still alive";
    }
    // Declared before the server so it is built first and the server can serve its path; reverse
    // destruction stops the server before the folder is removed.
    TemporaryFolder folder;
    LocalHttpServer server{folder.Path()};
};
} // namespace

TEST_F(WWWTest, OneMebibyteWithKnownLengthArrivesWhole)
{
    ASSERT_TRUE(server.IsRunning());
    const size_t size = 1 << 20;
    Request request(server.Url("/plain/" + std::to_string(size)));
    // Progress is sampled on every poll to check that it never falls and never goes above 1 while
    // the transfer runs.
    float previous = 0.0f;
    bool risingProgress = true;
    ASSERT_TRUE(WaitFor(
        [&] {
            const float progress = request->GetProgress();
            risingProgress = risingProgress && progress >= previous && progress <= 1.0f;
            previous = progress;
            return request->IsDone();
        },
        20.0));
    EXPECT_TRUE(risingProgress);
    // Once done, progress is exactly 1 and the ETA exactly 0.
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_TRUE(request->HasDownloadedOrMayBlock());
    ASSERT_EQ(request->GetSize(), static_cast<int>(size));
    EXPECT_EQ(Bytes(request->GetData(), request->GetData() + size), ServerPattern(size));
    // A plain body produces no web stream object.
    EXPECT_EQ(request->GetTavikWebStream(), nullptr);
}

TEST_F(WWWTest, ChunkedBodyWithoutLengthArrivesWhole)
{
    // The chunked route sends no Content-Length, so the size is only known when the transfer ends.
    Request request(server.Url("/chunked/100000"));
    ASSERT_TRUE(request.WaitDone());
    EXPECT_EQ(request->GetError(), nullptr);
    ASSERT_EQ(request->GetSize(), 100000);
    EXPECT_EQ(Bytes(request->GetData(), request->GetData() + 100000), ServerPattern(100000));
}

TEST_F(WWWTest, PostEchoShowsBodyLengthAndHeadersInKeyOrder)
{
    const std::string body = "name=stone&score=12";
    // Headers are given out of key order, and the caller's Content-Length of 999 must not reach
    // the server: the echo may show only the body's own length.
    const WWWHeaders headers = {{"X-Zeta", "last"}, {"A-First", "first"}, {"Content-Length", "999"}};
    Request request(server.Url("/echo"), body.data(), static_cast<int>(body.size()), headers);
    ASSERT_TRUE(request.WaitDone());
    ASSERT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    const std::string echo = request.Text();

    // rfind with position 0 checks that the echo starts with the request line.
    EXPECT_EQ(echo.rfind("POST /echo HTTP/1.1\n", 0), 0u) << echo;
    EXPECT_NE(echo.find("User-Agent: TavikPlayer/1.0.0f1 ("), std::string::npos) << echo;
    const size_t first = echo.find("A-First: first\n");
    const size_t length = echo.find("Content-Length: " + std::to_string(body.size()) + "\n");
    const size_t last = echo.find("X-Zeta: last\n");
    ASSERT_NE(first, std::string::npos) << echo;
    ASSERT_NE(length, std::string::npos) << echo;
    ASSERT_NE(last, std::string::npos) << echo;
    // Headers must arrive sorted by key: A-First, then Content-Length, then X-Zeta.
    EXPECT_LT(first, length);
    EXPECT_LT(length, last);
    // The refused length appears in no Content-Length line: the body's is the only one.
    EXPECT_EQ(echo.find("Content-Length:"), length) << echo;
    EXPECT_EQ(echo.find("Content-Length:", length + 1), std::string::npos) << echo;
    // The echo ends with an empty line and then the body, so its last size + 2 characters are two
    // newlines followed by the body.
    EXPECT_EQ(echo.substr(echo.size() - body.size() - 2), "\n\n" + body);
}

TEST_F(WWWTest, RefusedRequestsAreDoneAtOnceWithoutTraffic)
{
    struct RefusalCase
    {
        const char* post;
        int length;
        WWWHeaders headers;
        const char* error;
    };
    const char* const unsafeHeader =
        "Error when creating request. Header names and values may not contain line breaks or NUL characters.";
    const char* const framingHeader =
        "Error when creating request. Content-Length, Transfer-Encoding and Host are set by the request itself.";
    // Each case must be rejected inside Create: a null post with a positive length, GET with
    // custom headers, an empty POST buffer, line breaks or NUL in a header name or value, and
    // framing headers in any letter case.
    const RefusalCase cases[] = {
        {nullptr, 5, {}, "Internal error when creating request. Post data is NULL but length is larger than 0"},
        {nullptr, -1, {{"X-A", "1"}}, "Error when creating request. GET request with custom headers is not supported."},
        {"", 0, {}, "Error when creating request. POST request with a zero-sized post buffer is not supported."},
        {"a", 1, {{"X-A", "1\r\nX-Injected: 1"}}, unsafeHeader},
        {"a", 1, {{"X-A\nX-B", "1"}}, unsafeHeader},
        {"a", 1, {{"X-A", std::string("1\0" "2", 3)}}, unsafeHeader},
        {"a", 1, {{"X-A", "1\r"}}, unsafeHeader},
        {"a", 1, {{"Transfer-Encoding", "chunked"}}, framingHeader},
        {"a", 1, {{"content-length", "5"}}, framingHeader},
        {"a", 1, {{"HOST", "elsewhere"}}, framingHeader},
    };
    // Each refused request must be done at once, with progress 1 and its exact error, without any
    // wait.
    for (const RefusalCase& c : cases)
    {
        Request request(server.Url("/echo"), c.post, c.length, c.headers);
        EXPECT_TRUE(request->IsDone()) << c.error;
        EXPECT_EQ(request->GetProgress(), 1.0f) << c.error;
        ASSERT_NE(request->GetError(), nullptr) << c.error;
        EXPECT_STREQ(request->GetError(), c.error);
    }

    // The "0" answer from /count shows that none of the refused requests reached the server.
    Request count(server.Url("/count"));
    ASSERT_TRUE(count.WaitDone());
    EXPECT_EQ(count.Text(), "0");
}

TEST_F(WWWTest, StatusErrorIsReportedAndTheBodyStaysReadable)
{
    Request request(server.Url("/status/404"));
    ASSERT_TRUE(request.WaitDone());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "The requested URL returned error: 404");
    // The error page's body is kept even though the status is an error.
    EXPECT_EQ(request.Text(), "status 404");
    // Scripts read the server's error page like any body.
    const std::string output = CaptureStdout([&] { EXPECT_TRUE(request->HasDownloadedOrMayBlock()); });
    EXPECT_EQ(output, "");
}

TEST_F(WWWTest, ALengthPast64BitsIsAnErrorNotACompleteDownload)
{
    Request request(server.Url("/length-past-64-bits"));
    ASSERT_TRUE(request.WaitDone());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "The response's Content-Length does not fit 64 bits.");
    // Here the call returns false and logs a line about the download error.
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(request->HasDownloadedOrMayBlock()); });
    EXPECT_NE(output.find("had the following error when downloading."), std::string::npos) << output;
}

TEST_F(WWWTest, RedirectsAreLimitedToTenAndToHttp)
{
    // Ten redirects are allowed and eleven are not; redirects to file and ftp schemes must fail.
    const std::pair<std::string, bool> cases[] = {
        {"/redirect/10", true},
        {"/redirect/11", false},
        {"/redirect-to?url=file:///etc/hostname", false},
        {"/redirect-to?url=ftp://127.0.0.1/file", false},
    };
    for (const auto& [path, succeeds] : cases)
    {
        Request request(server.Url(path));
        ASSERT_TRUE(request.WaitDone()) << path;
        const char* error = request->GetError();
        // Compares success with the absence of an error, and prints the error text when the
        // expectation fails.
        EXPECT_EQ(error == nullptr, succeeds) << path << ": " << (error != nullptr ? error : "no error");
        if (succeeds)
        {
            EXPECT_EQ(request.Text(), "redirected");
        }
    }
}

// A failed body is freed as soon as the transfer ends, with the request still held.
TEST_F(WWWTest, TruncatedAndOversizedBodiesFailAndFreeTheirBytes)
{
    const struct
    {
        const char* path;
        const char* error;
    } cases[] = {
        {"/truncated?size=100000&sent=70000", nullptr},
        {"/plain/100000", "The download is larger than the size limit."},
    };
    for (const auto& [path, error] : cases)
    {
        SCOPED_TRACE(path);
        // The limit is lowered only around Create and restored before waiting, so the oversized
        // case fails only if the request keeps the limit in force when it was created. Restoring
        // it also leaves the default for later tests.
        SetWWWDownloadSizeLimit(80000);
        Request request(server.Url(path));
        SetWWWDownloadSizeLimit(kDefaultWWWDownloadSizeLimit);
        ASSERT_TRUE(request.WaitDone());
        ASSERT_NE(request->GetError(), nullptr);
        if (error != nullptr)
        {
            EXPECT_STREQ(request->GetError(), error);
        }
        // Both the visible size and the WWWCurl's buffer capacity must be zero, so the bytes are
        // freed while the Request still holds the request.
        EXPECT_EQ(request->GetSize(), 0);
        EXPECT_EQ(dynamic_cast<WWWCurl&>(*request.www).GetReceivedCapacity(), 0);
    }
}

TEST_F(WWWTest, CancelStopsAStalledTransferPromptly)
{
    // The stall route sends its first 100 bytes and then stops, leaving the request unfinished.
    Request request(server.Url("/stall?size=100000&first=100"));
    ASSERT_TRUE(WaitFor([&] { return request->GetPartialSize() == 100; }, 10.0));
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);

    const auto start = Clock::now();
    // The second Cancel must not change the outcome of the first.
    request->Cancel();
    request->Cancel();
    ASSERT_TRUE(request.WaitDone(3.0));
    // The cancelled request must finish within 2 seconds of the cancel.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
    EXPECT_STREQ(request->GetError(), "WWW request was cancelled");
    // Partial data is read between LockPartialData and UnlockPartialData; the 100 bytes received
    // before the cancel must still be there.
    request->LockPartialData();
    EXPECT_EQ(Bytes(request->GetPartialData(), request->GetPartialData() + 100), ServerPattern(100));
    request->UnlockPartialData();
}

// Short time-outs for one test, back to the defaults afterwards.
struct ScopedTimeouts
{
    // Restores the defaults in the destructor, so a failed assertion that returns early still
    // resets them.
    ScopedTimeouts(int connectSeconds, int stallSeconds) { SetWWWTimeouts(connectSeconds, stallSeconds); }
    ~ScopedTimeouts() { SetWWWTimeouts(kDefaultWWWConnectTimeoutSeconds, kDefaultWWWStallTimeoutSeconds); }
};

TEST_F(WWWTest, ATransferWithoutDataForTheStallTimeoutFails)
{
    // Allows 10 seconds to connect and 1 second without data before failing.
    const ScopedTimeouts timeouts(10, 1);
    const auto start = Clock::now();
    Request request(server.Url("/stall?size=1000&first=10"));
    ASSERT_TRUE(request.WaitDone(5.0));
    // The failure must take at least the 1-second stall time.
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    EXPECT_STREQ(request->GetError(), "The transfer timed out: nothing was sent or received for 1 seconds.");
}

TEST_F(WWWTest, ASlowTransferThatKeepsSendingIsNeverCutOff)
{
    const ScopedTimeouts timeouts(10, 1);
    // Two bytes a second: no second without data, far below any average-speed floor.
    const Bytes contents = RandomBytes(5, 3);
    WriteFileBytes(folder.Path() + "/slow.bin", contents);
    Request request(server.Url("/throttled/slow.bin?after=0&rate=2"));
    ASSERT_TRUE(request.WaitDone(10.0));
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(Bytes(request->GetData(), request->GetData() + request->GetSize()), contents);
}

TEST_F(WWWTest, LastReleaseDuringATransferReturnsAtOnceAndTheWorkerCleansUp)
{
    // Uses WWW directly instead of Request so that the last Release can be timed.
    WWW* www = WWW::Create(server.Url("/stall?size=100000&first=10").c_str(), nullptr, -1, {});
    www->Retain();
    ASSERT_TRUE(WaitFor([&] { return www->GetPartialSize() == 10; }, 10.0));
    const auto start = Clock::now();
    // The last release during a transfer must return within 0.2 seconds; the worker then ends on
    // its own, and the instance count reaches zero.
    www->Release();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.2);
    EXPECT_TRUE(WaitFor([] { return GetWWWInstanceCount() == 0; }, 3.0));
}

TEST_F(WWWTest, FileUrlMayBeReadBeforeItIsDone)
{
    const Bytes contents = RandomBytes(3000, 11);
    WriteFileBytes(folder.Path() + "/data.bin", contents);
    Request request("file://" + folder.Path() + "/data.bin");
    // No WaitDone comes first: for a file URL the call returns true, and the full contents are
    // readable right after it.
    EXPECT_TRUE(request->HasDownloadedOrMayBlock());
    ASSERT_EQ(request->GetSize(), 3000);
    EXPECT_EQ(Bytes(request->GetData(), request->GetData() + 3000), contents);
    EXPECT_EQ(request->GetError(), nullptr);
}

TEST_F(WWWTest, UnfinishedHttpDownloadIsNotReadable)
{
    Request request(server.Url("/stall?size=1000&first=1"));
    // For an unfinished HTTP request the call returns false and prints exactly the message checked
    // below.
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(request->HasDownloadedOrMayBlock()); });
    EXPECT_EQ(output, "You are trying to load data from a www stream which has not completed the download yet.\nYou "
                      "need to yield the download or wait until isDone returns true. \n(Filename: Runtime/Export/WWW "
                      "Line: 664)\n\n");
    // The cancel ends the stalled transfer so that TearDown's instance count can reach zero.
    request->Cancel();
}

TEST_F(WWWTest, CallWhenDoneWithoutADelayedCallManagerCleansUpAtOnce)
{
    // This fixture installs no DelayedCallManager, so CallWhenDone runs the cleanup once right
    // away and never runs the callback.
    ASSERT_EQ(GetDelayedCallManagerPtr(), nullptr);
    Request request(server.Url("/plain/10"));
    // These are static because the callbacks are captureless lambdas turned into plain function
    // pointers.
    static int calls;
    static int cleanups;
    calls = cleanups = 0;
    request->CallWhenDone([](Object*, void*) { ++calls; }, nullptr, nullptr, [](void*) { ++cleanups; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cleanups, 1);
    // Waiting here lets the transfer end before TearDown.
    EXPECT_TRUE(request.WaitDone());
}

class WWWCallWhenDoneTest : public WWWTest
{
protected:
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
    Object* target = nullptr;
    // Static inline so that the captureless callbacks in Watch can reach it; it is cleared in
    // SetUp.
    static inline std::vector<std::string> events;

    // Installs fresh time and delayed-call managers in the global manager context, and updates
    // time once before any test registers a call.
    void SetUp() override
    {
        EnsureClassesRegistered();
        events.clear();
        time = new TimeManager(kCreateObjectDefault);
        calls = new DelayedCallManager(kCreateObjectDefault);
        target = new NamedObject(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
        time->Update();
    }
    // Destroys the objects and clears their manager slots before the base class checks the
    // instance count.
    void TearDown() override
    {
        DestroyObject(target);
        DestroyObject(calls);
        DestroyObject(time);
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
        WWWTest::TearDown();
    }
    // The data pointer is the string literal itself, cast only because the API takes a void*; the
    // cleanup records "cleanup".
    void Watch(WWW* www)
    {
        www->CallWhenDone([](Object*, void* data) { events.push_back(static_cast<const char*>(data)); }, target,
                          const_cast<char*>("done"), [](void*) { events.push_back("cleanup"); });
    }
    // One frame: time advances first, then the due delayed calls run.
    void NextFrame()
    {
        time->Update();
        calls->Update(kRunDynamicFrameRate);
    }
};

TEST_F(WWWCallWhenDoneTest, RunsOnTheFirstPassOfTheNextFrameOnceDone)
{
    Request request(server.Url("/plain/10"));
    ASSERT_TRUE(request.WaitDone());
    Watch(request.www);
    // Running the manager again in the same frame does nothing: the call waits for the next frame
    // even though the request is already done.
    calls->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(events.empty());
    NextFrame();
    // The callback runs before its cleanup, and the queue is empty afterwards.
    EXPECT_EQ(events, (std::vector<std::string>{"done", "cleanup"}));
    EXPECT_EQ(calls->GetQueuedCallCount(), 0u);
}

TEST_F(WWWCallWhenDoneTest, PollsEveryFrameUntilTheRequestIsDone)
{
    Request request(server.Url("/stall?size=1000&first=1"));
    Watch(request.www);
    // Two frames pass while the request stalls, and the call stays queued without running.
    NextFrame();
    NextFrame();
    EXPECT_TRUE(events.empty());
    request->Cancel();
    ASSERT_TRUE(request.WaitDone(3.0));
    NextFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"done", "cleanup"}));
}

TEST_F(WWWCallWhenDoneTest, ObjectDestroyedFirstDropsTheCallWithItsCleanup)
{
    Request request(server.Url("/plain/10"));
    Watch(request.www);
    // Destroying the target before the call runs drops the call, so only the cleanup runs; a new
    // target is made for TearDown to destroy.
    DestroyObject(target);
    target = new NamedObject(kCreateObjectDefault);
    ASSERT_TRUE(request.WaitDone());
    NextFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"cleanup"}));
}

using WWWWebStreamTest = WWWTest;

TEST_F(WWWWebStreamTest, ThrottledStreamIsDoneAfterItsFirstLevelWhileTheTransferRuns)
{
    // Level 0 is small text and level 1 a large random file, so the throttled route is still
    // sending level 1 when level 0 is complete.
    const Bytes level0 = TextBytes(std::string(4000, 'x'));
    const Bytes level1 = RandomBytes(200000, 5);
    ASSERT_FALSE(PackWebStream(folder, "game.web", {{{"level0", level0}}, {{"level1", level1}}}).empty());
    ASSERT_TRUE(server.IsRunning());

    Request request(server.Url("/throttled/game.web?after=16384&rate=20000"));
    // WaitDone returns once the first level is loadable; progress stays below 1 because the
    // transfer is still running.
    ASSERT_TRUE(request.WaitDone(10.0));
    TavikWebStream* stream = request->GetTavikWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_LT(request->GetProgress(), 1.0f);
    EXPECT_EQ(stream->GetCompletedLevels(), 1);
    EXPECT_TRUE(stream->IsLoadable());
    EXPECT_EQ(request->GetError(), nullptr);
    DecompressedDataFile::Data data;
    ASSERT_TRUE(stream->GetCompressedFile()->Find("level0", data));
    EXPECT_EQ(Bytes(data.data, data.data + data.size), level0);
    // Level 1 is not yet present in the compressed file.
    EXPECT_FALSE(stream->GetCompressedFile()->Find("level1", data));
}

TEST_F(WWWWebStreamTest, CorruptStreamReportsItsErrorWithTheUrl)
{
    Bytes bytes = PackWebStream(folder, "good.web", {{{"level0", RandomBytes(5000, 9)}}});
    ASSERT_FALSE(bytes.empty());
    TavikWebStreamHeader header;
    ASSERT_EQ(ParseStreamHeader(header, bytes.data(), bytes.data() + bytes.size()), kStreamHeaderComplete);
    // Overwrites one byte past the header's data offset to corrupt the packed data.
    bytes[header.dataOffset + 13] = 0x80;
    WriteFileBytes(folder.Path() + "/bad.web", bytes);

    const std::string url = server.Url("/file/bad.web");
    Request request(url);
    ASSERT_TRUE(request.WaitDone());
    ASSERT_NE(request->GetError(), nullptr);
    // The error text ends with the request's URL.
    EXPECT_EQ(std::string(request->GetError()), "Invalid Tavik Web File. URL: " + url);
}
