/*
 * Implements WWW on libcurl. Each request copies its URL, headers and post body, checks them, then
 * runs the whole transfer with curl_easy_perform on a worker thread of its own, appending the body
 * to a growing buffer under a mutex while the main thread may read partial data. Progress, ETA and
 * the worker state are atomics shared by both threads. The state moves from running to ended, or
 * to a worker-held reference when the last outside Release or a Cancel arrives mid-transfer; the
 * worker then stops at its next callback and deletes the request itself. Size and timeout limits
 * are copied from process-wide atomics when a request is made.
 */
#include "Runtime/Export/WWWCurl.h"

#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace
{
const char* const kUserAgent = "TavikPlayer/1.0.0f1 (http://www.tavik.invalid/)";
// Passed as CURLOPT_MAXREDIRS, so an eleventh redirect ends the transfer with an error.
constexpr long kMaxRedirects = 10;

std::atomic<int> gDownloadSizeLimit{kDefaultWWWDownloadSizeLimit};
std::atomic<int> gConnectTimeoutSeconds{kDefaultWWWConnectTimeoutSeconds};
std::atomic<int> gStallTimeoutSeconds{kDefaultWWWStallTimeoutSeconds};
// Counts live WWWCurl objects: the constructor increments it, the destructor decrements it, and
// GetWWWInstanceCount reads it.
std::atomic<int> gInstanceCount{0};

// Worker threads whose request was destroyed on the worker itself: they cannot join themselves,
// so they wait here until another thread (or the end of the process) joins them.
struct FinishedWorkers
{
    Mutex mutex;
    std::vector<std::unique_ptr<Thread>> threads;

    void Add(std::unique_ptr<Thread> thread)
    {
        mutex.Lock();
        threads.push_back(std::move(thread));
        mutex.Unlock();
    }

    void JoinAll()
    {
        // The list is swapped out under the lock and joined outside it, so a worker calling Add
        // never waits on a join.
        std::vector<std::unique_ptr<Thread>> finished;
        mutex.Lock();
        finished.swap(threads);
        mutex.Unlock();
        for (const std::unique_ptr<Thread>& thread : finished)
            thread->WaitForExit();
    }

};

// Never destroyed: a worker abandoned at the end of the process may still hand itself in. The
// process joins what is there when it exits.
FinishedWorkers& GetFinishedWorkers()
{
    // Allocated on the first call and never deleted; the atexit handler is registered in the same
    // initialiser, so there is exactly one of it.
    static FinishedWorkers* const workers = [] {
        FinishedWorkers* created = new FinishedWorkers;
        std::atexit([] { GetFinishedWorkers().JoinAll(); });
        return created;
    }();
    return *workers;
}

void InitializeCurlOnce()
{
    // Static initialisation makes curl_global_init run once even when first requests arrive on
    // several threads at once; the stored result exists only to force that.
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialized;
}

double CalculateEta(double downloaded, double total, double startTime)
{
    // Elapsed time is floored at 0.1 s so early estimates do not divide by almost nothing.
    // Example: 200 of 1000 bytes after 2 s gives 100 bytes/s, and 800 / 100 = 8 s; with nothing
    // downloaded yet, the result is infinite.
    const double elapsed = std::max(GetTimeSinceStartup() - startTime, 0.1);
    const double remaining = std::max(total - downloaded, 0.0);
    return remaining / (downloaded / elapsed);
}

bool HasLineBreakOrNul(const std::string& text)
{
    // The explicit length of 3 keeps the NUL in the set; a plain literal would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool HasUnsafeHeader(const WWWHeaders& headers)
{
    return std::any_of(headers.begin(), headers.end(), [](const auto& header) {
        return HasLineBreakOrNul(header.first) || HasLineBreakOrNul(header.second);
    });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Compares through unsigned char, since std::tolower on a negative char is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Headers that frame the message are the request's own: a caller's second length or a transfer
// encoding would let a proxy split requests differently from the server. The exact key
// "Content-Length" is the one the request replaces with the body's length.
bool SetsMessageFraming(const std::string& name)
{
    if (name == "Content-Length")
        return false;
    // For example, "content-length" or "CONTENT-LENGTH" is refused, while "Content-Length" passes
    // and is overwritten with the body's length for a POST.
    return EqualsIgnoringCase(name, "Content-Length") || EqualsIgnoringCase(name, "Transfer-Encoding") ||
           EqualsIgnoringCase(name, "Host");
}

// The arguments a request refuses, in the order they are tested; null when none applies.
const char* RefusalReason(const char* postData, int postLength, const WWWHeaders& headers)
{
    if (postData == nullptr && postLength > 0)
        return "Internal error when creating request. Post data is NULL but length is larger than 0";
    // A negative length marks a GET, so any header at all refuses it.
    if (postLength < 0 && !headers.empty())
        return "Error when creating request. GET request with custom headers is not supported.";
    // A non-null buffer of length 0 is refused, so a POST needs at least one byte.
    if (postData != nullptr && postLength == 0)
        return "Error when creating request. POST request with a zero-sized post buffer is not supported.";
    if (HasUnsafeHeader(headers))
        return "Error when creating request. Header names and values may not contain line breaks or NUL characters.";
    if (std::any_of(headers.begin(), headers.end(), [](const auto& header) { return SetsMessageFraming(header.first); }))
        return "Error when creating request. Content-Length, Transfer-Encoding and Host are set by the request itself.";
    return nullptr;
}
} // namespace

void SetWWWDownloadSizeLimit(int bytes)
{
    gDownloadSizeLimit.store(bytes);
}

void SetWWWTimeouts(int connectSeconds, int stallSeconds)
{
    gConnectTimeoutSeconds.store(connectSeconds);
    gStallTimeoutSeconds.store(stallSeconds);
}

int GetWWWInstanceCount()
{
    return gInstanceCount.load();
}

WWWCurl::WWWCurl(const char* url, const char* postData, int postLength, const WWWHeaders& headers)
    : m_ETA(std::numeric_limits<double>::infinity()), m_Url(url != nullptr ? url : "")
{
    gInstanceCount.fetch_add(1);
    // Each new request first joins the threads of workers that deleted their own request, so those
    // threads do not pile up.
    GetFinishedWorkers().JoinAll();
    InitializeCurlOnce();

    // The receive buffer is allocated before the arguments are checked; a failed allocation
    // becomes the refusal below.
    m_ReceivedData = static_cast<uint8_t*>(std::calloc(1, m_ReceivedCapacity));
    // The limits are copied now, so later calls to SetWWWDownloadSizeLimit or SetWWWTimeouts leave
    // this request unchanged.
    m_SizeLimit = gDownloadSizeLimit.load();
    m_ConnectTimeoutSeconds = gConnectTimeoutSeconds.load();
    m_StallTimeoutSeconds = gStallTimeoutSeconds.load();
    m_StartTime = GetTimeSinceStartup();

    const char* refusal = RefusalReason(postData, postLength, headers);
    if (refusal == nullptr && m_ReceivedData == nullptr)
        refusal = "Error when creating request. Out of memory.";
    // A refused request starts no thread, so BlockUntilDone and the destructor have nothing to
    // join.
    if (refusal != nullptr)
    {
        Refuse(refusal);
        return;
    }

    m_Headers = headers;
    // Copying the body lets the caller's buffer go away while the worker is still sending it.
    if (postData != nullptr && postLength >= 0)
    {
        m_PostData.reset(new char[postLength]);
        std::memcpy(m_PostData.get(), postData, postLength);
        m_PostLength = postLength;
    }
    m_Result = 0;
    // The state is set to running before the thread starts, so a Release that races with a fast
    // worker already sees a transfer in progress.
    m_WorkerState.store(kWorkerRunning);
    m_Worker = std::make_unique<Thread>();
    m_Worker->Run(WorkerEntryPoint, this);
    // Not running while the transfer has not ended: the thread could not be created.
    int expected = kWorkerRunning;
    // The exchange fails when the worker has already marked the transfer ended, so a thread that
    // ran and finished quickly is not mistaken for one that never started.
    if (!m_Worker->IsRunning() && m_WorkerState.compare_exchange_strong(expected, kWorkerNotStarted))
        Refuse("Error when creating request. The download thread could not be started.");
}

void WWWCurl::Refuse(const char* message)
{
    // -1 marks the failure for GetError, which reads m_ErrorBuffer when the state is not-started.
    m_Result = -1;
    std::snprintf(m_ErrorBuffer, sizeof(m_ErrorBuffer), "%s", message);
    // Progress jumps to 1, so a script polling progress sees the refused request as finished.
    m_Progress.store(1.0f);
}

WWWCurl::~WWWCurl()
{
    // A worker that deleted this object moved its thread out first and left m_Worker null, so the
    // worker never waits on itself here.
    if (m_Worker != nullptr)
        m_Worker->WaitForExit();
    std::free(m_ReceivedData);
    curl_slist_free_all(m_HeaderList);
    gInstanceCount.fetch_sub(1);
}

void WWWCurl::Retain()
{
    m_ReferenceCountMutex.Lock();
    ++m_ReferenceCount;
    m_ReferenceCountMutex.Unlock();
}

bool WWWCurl::DropReference()
{
    m_ReferenceCountMutex.Lock();
    // The mutex makes the decrement and the handover below one step, so Cancel cannot come in
    // between them.
    bool last = --m_ReferenceCount == 0;
    if (last)
    {
        // The last reference while the transfer runs goes to the worker, which stops at its next callback.
        int expected = kWorkerRunning;
        // If the transfer is still running, the count goes back to 1 for the worker and abort is
        // raised; RunWorker later drops that reference and deletes the request. Otherwise the
        // caller deletes.
        if (m_WorkerState.compare_exchange_strong(expected, kWorkerRunningHoldsReference))
        {
            m_ReferenceCount = 1;
            m_Abort.store(true);
            last = false;
        }
    }
    m_ReferenceCountMutex.Unlock();
    return last;
}

void WWWCurl::Release()
{
    if (DropReference())
        delete this;
}

void WWWCurl::Cancel()
{
    // Set before the state change, so GetError can report the cancellation once the worker has
    // ended.
    m_Cancelled = true;
    m_ReferenceCountMutex.Lock();
    int expected = kWorkerRunning;
    // On a running transfer, the worker takes an extra reference, so it can finish with the object
    // even if every outside reference is released during the abort.
    if (m_WorkerState.compare_exchange_strong(expected, kWorkerRunningHoldsReference))
        ++m_ReferenceCount;
    // expected now holds the state that was seen: abort is raised for the running and worker-held
    // states, but not for a transfer that has ended or never started.
    if (expected != kWorkerEnded && expected != kWorkerNotStarted)
        m_Abort.store(true);
    m_ReferenceCountMutex.Unlock();
}

const uint8_t* WWWCurl::GetData()
{
    // Once the worker has exited, nothing writes the buffer, so no lock is taken.
    BlockUntilDone();
    return m_ReceivedData;
}

int WWWCurl::GetSize()
{
    BlockUntilDone();
    return GetPartialSize();
}

void WWWCurl::BlockUntilDone()
{
    if (m_Worker != nullptr)
        m_Worker->WaitForExit();
}

double WWWCurl::GetETA() const
{
    // Zero once done; otherwise the last estimate, which is infinite before any estimate exists.
    return IsDone() ? 0.0 : m_ETA.load(std::memory_order_acquire);
}

bool WWWCurl::IsDone() const
{
    const int state = m_WorkerState.load(std::memory_order_acquire);
    if (state == kWorkerEnded || state == kWorkerNotStarted)
        return true;
    const TavikWebStream* stream = GetTavikWebStream();
    // A web stream that is loadable or has failed counts as done even while bytes are still
    // arriving.
    return stream != nullptr && (stream->IsLoadable() || stream->GetError() != nullptr);
}

const char* WWWCurl::GetError()
{
    const int state = m_WorkerState.load(std::memory_order_acquire);
    const bool transferOver = state == kWorkerEnded || state == kWorkerNotStarted;
    // Transport failures come first, and a cancelled request reports the cancellation instead of
    // libcurl's abort text.
    if (transferOver && m_Result != 0)
    {
        if (m_Cancelled)
            return "WWW request was cancelled";
        // The worker writes m_WorkerError and a refusal writes m_ErrorBuffer, so the state selects
        // the buffer.
        return state == kWorkerEnded ? m_WorkerError : m_ErrorBuffer;
    }
    // An HTTP error status is an error even when libcurl succeeded; for example, status 404 gives
    // "The requested URL returned error: 404".
    if (state == kWorkerEnded && m_HttpStatus >= 400)
    {
        std::snprintf(m_ErrorBuffer, sizeof(m_ErrorBuffer), "The requested URL returned error: %d", m_HttpStatus);
        return m_ErrorBuffer;
    }
    if (const TavikWebStream* stream = GetTavikWebStream())
    {
        if (const char* error = stream->GetError())
        {
            std::snprintf(m_ErrorBuffer, sizeof(m_ErrorBuffer), "%s URL: %s", error, m_Url.c_str());
            return m_ErrorBuffer;
        }
    }
    return nullptr;
}

bool WWWCurl::HasDownloadedOrMayBlock()
{
    const bool transferComplete = m_WorkerState.load(std::memory_order_acquire) == kWorkerEnded && m_Result == 0;
    // A finished transfer with an HTTP error status is let through even though GetError reports
    // that status, so the body of the error response can still be read; the base check would
    // refuse it.
    if (transferComplete && m_HttpStatus >= 400)
        return true;
    return WWW::HasDownloadedOrMayBlock();
}

void* WWWCurl::WorkerEntryPoint(void* request)
{
    static_cast<WWWCurl*>(request)->RunWorker();
    return nullptr;
}

void WWWCurl::RunWorker()
{
    m_Result = GetURL();
    // The stream gets one final feed with finished set, unless the transfer was aborted or failed.
    if (!m_Abort.load() && m_Result == 0)
        FeedTavikWebStream(true);
    // A failed body is never handed out; its bytes, up to the size limit, would stay unseen by the
    // managed collector until the request is finalised. A cancelled one keeps what arrived.
    if (!m_Abort.load() && m_Result != 0)
        FreeReceived();

    // Nothing of the request may be touched after this unless the worker holds a reference.
    const int previous = m_WorkerState.exchange(kWorkerEnded, std::memory_order_acq_rel);
    // Only a worker holding the last reference deletes the request; in every other case an outside
    // owner still holds one and deletes it later.
    if (previous != kWorkerRunningHoldsReference || !DropReference())
        return;
    // The worker cannot join itself: its thread object waits to be joined elsewhere.
    GetFinishedWorkers().Add(std::move(m_Worker));
    // m_Worker is null after the move, so the destructor joins nothing.
    delete this;
}

int WWWCurl::GetURL()
{
    CURL* curl = curl_easy_init();
    // When the transfer cannot start, the progress values are set as for a finished transfer, and
    // the error text goes to m_WorkerError.
    if (curl == nullptr)
    {
        std::snprintf(m_WorkerError, sizeof(m_WorkerError), "Failed to start the transfer.");
        m_Progress.store(1.0f);
        m_UploadProgress.store(1.0f);
        m_ETA.store(0.0);
        return 1;
    }

    curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderCallback);
    // Checks the peer certificate, and with 2 also the host name against that certificate.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Only http, https and file URLs are fetched, and redirects may not lead to file, so a remote
    // server cannot redirect into local files.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Turns off libcurl's use of signals, since it runs on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only connecting has a libcurl timeout; a transfer that stalls later is stopped by the
    // progress callback.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_ConnectTimeoutSeconds));
    m_BytesMoved = 0;
    m_LastMovement = std::chrono::steady_clock::now();

    if (m_PostData != nullptr && m_PostLength >= 0)
    {
        m_PostPosition = 0;
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size is given up front, so libcurl sends a Content-Length instead of a chunked body.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_PostLength));
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadCallback);
        // A redirect that keeps the method (307, 308) sends the body again from its start.
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, this);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, SeekCallback);
        // Overwrites any caller value for this exact key, which SetsMessageFraming let through.
        m_Headers["Content-Length"] = std::to_string(m_PostLength);
    }

    if (!m_Headers.empty())
    {
        // Any earlier list is freed first; the new list stays alive until the destructor, since
        // libcurl points to it during the transfer.
        curl_slist_free_all(m_HeaderList);
        m_HeaderList = nullptr;
        for (const auto& [key, value] : m_Headers)
            m_HeaderList = curl_slist_append(m_HeaderList, (key + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_HeaderList);
    }

    // Turns on the progress callback, which runs during the transfer for progress, abort and stall
    // checks.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // libcurl writes its detailed error text straight into m_WorkerError.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_WorkerError);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // The status is read even after a failure; it is 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    m_HttpStatus = static_cast<int>(status);
    // A failure recorded by a callback replaces libcurl's generic abort text with that callback's
    // reason.
    if (result != CURLE_OK && m_WriteFailure != nullptr)
        std::snprintf(m_WorkerError, sizeof(m_WorkerError), "%s", m_WriteFailure);
    else if (result != CURLE_OK && m_WorkerError[0] == '\0')
        std::snprintf(m_WorkerError, sizeof(m_WorkerError), "%s", curl_easy_strerror(result));

    m_Progress.store(1.0f);
    m_UploadProgress.store(1.0f);
    m_ETA.store(0.0);
    return result;
}

// Called on the worker. The limit test subtracts instead of adding: with a limit of 1000 and 900
// received, 100 more bytes fit and 101 do not.
bool WWWCurl::AppendReceived(const char* bytes, size_t count)
{
    // Relaxed is enough here, because only the worker writes the size.
    const int received = m_ReceivedSize.load(std::memory_order_relaxed);
    if (count > static_cast<size_t>(m_SizeLimit - received))
    {
        m_WriteFailure = "The download is larger than the size limit.";
        return false;
    }
    const int needed = received + static_cast<int>(count);

    m_ReceivedDataMutex.Lock();
    bool appended = true;
    if (needed > m_ReceivedCapacity)
    {
        // Example: capacity 1024, 100 received, 2000 incoming, limit 1000000: needed is 2100,
        // grown is 2000 + 2048 = 4048, and that stays under the limit, so capacity becomes 4048.
        const int64_t grown = int64_t(count) + 2 * int64_t(m_ReceivedCapacity);
        const int capacity = static_cast<int>(std::min<int64_t>(grown, std::max(m_SizeLimit, needed)));
        // On a failed realloc the old buffer stays valid and owned, so the bytes so far are kept
        // and the transfer fails.
        if (uint8_t* data = static_cast<uint8_t*>(std::realloc(m_ReceivedData, capacity)))
        {
            m_ReceivedData = data;
            m_ReceivedCapacity = capacity;
        }
        else
        {
            m_WriteFailure = "Out of memory for the downloaded data.";
            appended = false;
        }
    }
    if (appended)
    {
        std::memcpy(m_ReceivedData + received, bytes, count);
        // A release store after the copy, so a reader that loads the new size with acquire also
        // sees its bytes.
        m_ReceivedSize.store(needed, std::memory_order_release);
    }
    m_ReceivedDataMutex.Unlock();
    return appended;
}

void WWWCurl::FreeReceived()
{
    m_ReceivedDataMutex.Lock();
    std::free(m_ReceivedData);
    // The size is reset together with the pointer, so a later partial read finds an empty buffer.
    m_ReceivedData = nullptr;
    m_ReceivedCapacity = 0;
    m_ReceivedSize.store(0, std::memory_order_release);
    m_ReceivedDataMutex.Unlock();
}

size_t WWWCurl::WriteCallback(char* data, size_t size, size_t count, void* request)
{
    WWWCurl& self = *static_cast<WWWCurl*>(request);
    // Returning any count other than the one given makes libcurl end the transfer with a write
    // error.
    if (self.m_Abort.load())
        return 0;
    const size_t bytes = size * count;
    if (!self.AppendReceived(data, bytes))
        return 0;
    // Each chunk also moves the web-stream parsing forward.
    self.FeedTavikWebStream(false);
    return bytes;
}

size_t WWWCurl::HeaderCallback(char* data, size_t size, size_t count, void* request)
{
    WWWCurl& self = *static_cast<WWWCurl*>(request);
    const size_t bytes = size * count;
    // Receiving a header line counts as movement for the stall check.
    self.m_LastMovement = std::chrono::steady_clock::now();
    const std::string_view line(data, bytes);
    const std::string_view name = "Content-Length:";
    // Other header lines pass unchanged; the name is matched without regard to case.
    if (line.size() < name.size() || !EqualsIgnoringCase(line.substr(0, name.size()), name))
        return bytes;
    // libcurl takes a length past 64 bits for an unknown one and reads to the end of the connection,
    // which would pass a cut-off body as complete.
    std::string_view value = line.substr(name.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    size_t digits = 0;
    // Example: "Content-Length: 18446744073709551616" overflows uint64 and stops the transfer;
    // 9223372036854775808 fits uint64 but exceeds int64 and stops it too.
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9')
        ++digits;
    uint64_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + digits, length);
    // A line with no digits is left to libcurl.
    if (digits > 0 && (error == std::errc::result_out_of_range ||
                       length > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
    {
        self.m_WriteFailure = "The response's Content-Length does not fit 64 bits.";
        return 0;
    }
    return bytes;
}

size_t WWWCurl::ReadCallback(char* buffer, size_t size, size_t count, void* request)
{
    WWWCurl& self = *static_cast<WWWCurl*>(request);
    if (self.m_Abort.load())
        return CURL_READFUNC_ABORT;
    // Copies at most what libcurl's buffer holds; returning 0 once every post byte is sent tells
    // libcurl the body is complete.
    const size_t left = static_cast<size_t>(self.m_PostLength - self.m_PostPosition);
    const size_t copied = std::min(size * count, left);
    std::memcpy(buffer, self.m_PostData.get() + self.m_PostPosition, copied);
    self.m_PostPosition += static_cast<int>(copied);
    return copied;
}

int WWWCurl::SeekCallback(void* request, curl_off_t offset, int origin)
{
    WWWCurl& self = *static_cast<WWWCurl*>(request);
    // Only seeks from the start, within 0 to the post length, are served; anything else tells
    // libcurl it cannot seek.
    if (origin != SEEK_SET || offset < 0 || offset > self.m_PostLength)
        return CURL_SEEKFUNC_CANTSEEK;
    self.m_PostPosition = static_cast<int>(offset);
    return CURL_SEEKFUNC_OK;
}

bool WWWCurl::Stalled(curl_off_t bytesMoved)
{
    const auto now = std::chrono::steady_clock::now();
    // Any change in the total bytes moved restarts the stall clock.
    if (bytesMoved != m_BytesMoved)
    {
        m_BytesMoved = bytesMoved;
        m_LastMovement = now;
        return false;
    }
    // Example: with a 30 s stall timeout, a transfer stuck at the same count from 10 s on is
    // stopped at the first callback at or after 40 s.
    return now - m_LastMovement >= std::chrono::seconds(m_StallTimeoutSeconds);
}

int WWWCurl::ProgressCallback(void* request, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                              curl_off_t uploaded)
{
    WWWCurl& self = *static_cast<WWWCurl*>(request);
    // Called at least once a second even while nothing arrives, so a stalled transfer can be stopped.
    if (self.m_Abort.load())
        return 1;
    // Upload and download bytes are summed, so movement in either direction keeps the transfer
    // alive.
    if (self.Stalled(downloaded + uploaded))
    {
        std::snprintf(self.m_StallFailure, sizeof(self.m_StallFailure),
                      "The transfer timed out: nothing was sent or received for %d seconds.",
                      self.m_StallTimeoutSeconds);
        // Points into this request's own buffer, so the text outlives the callback until GetURL
        // copies it.
        self.m_WriteFailure = self.m_StallFailure;
        return 1;
    }
    if (downloadTotal > 0)
    {
        // For example, 250 of 1000 bytes stores 0.25; the ETA below is rounded to whole seconds.
        self.m_Progress.store(static_cast<float>(double(downloaded) / double(downloadTotal)));
        // Once a download total is known, the upload counts as finished.
        self.m_UploadProgress.store(1.0f);
        self.m_ETA.store(std::round(CalculateEta(double(downloaded), double(downloadTotal), self.m_StartTime)));
    }
    else if (uploadTotal > 0)
    {
        self.m_UploadProgress.store(static_cast<float>(double(uploaded) / double(uploadTotal)));
    }
    // Returning 0 lets libcurl continue; the nonzero returns above abort the transfer.
    return 0;
}
