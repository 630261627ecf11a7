#pragma once

#include "Runtime/Export/WWW.h"
#include "Runtime/Utilities/Mutex.h"
#include "Runtime/Utilities/Thread.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

// Received bodies above this many bytes fail the download (the default limit).
constexpr int kDefaultWWWDownloadSizeLimit = 256 << 20;
// Changes the limit for downloads created afterwards.
void SetWWWDownloadSizeLimit(int bytes);

// A connection not made within this many seconds fails the download; so does a transfer during
// which nothing is sent or received for the stall time-out. A slow transfer that keeps moving is
// never cut off.
constexpr int kDefaultWWWConnectTimeoutSeconds = 10;
constexpr int kDefaultWWWStallTimeoutSeconds = 20;
// Changes the time-outs for downloads created afterwards.
void SetWWWTimeouts(int connectSeconds, int stallSeconds);

// Number of download requests alive; a request lives until its last reference and its worker are gone.
int GetWWWInstanceCount();

// The download request implemented with libcurl.
class WWWCurl final : public WWW
{
public:
    WWWCurl(const char* url, const char* postData, int postLength, const WWWHeaders& headers);
    WWWCurl(const WWWCurl&) = delete;
    WWWCurl& operator=(const WWWCurl&) = delete;

    void Retain() override;
    void Release() override;
    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override { return m_ReceivedData; }
    int GetSize() override;
    int GetPartialSize() const override { return m_ReceivedSize.load(std::memory_order_acquire); }
    double GetETA() const override;
    void LockPartialData() override { m_ReceivedDataMutex.Lock(); }
    void UnlockPartialData() override { m_ReceivedDataMutex.Unlock(); }
    void Cancel() override;
    bool IsDone() const override;
    float GetProgress() const override { return m_Progress.load(std::memory_order_acquire); }
    float GetUploadProgress() const override { return m_UploadProgress.load(std::memory_order_acquire); }
    const char* GetError() override;
    const char* GetUrl() const override { return m_Url.c_str(); }
    // A server's error page is a complete body: readable next to the status error text.
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    // Bytes held for the body, received or not.
    int GetReceivedCapacity() const { return m_ReceivedCapacity; }

private:
    // Who holds the worker's reference; changes hands exactly once per transfer.
    enum WorkerState
    {
        kWorkerNotStarted,           // refused at creation
        kWorkerRunning,              // transferring, holds no reference
        kWorkerRunningHoldsReference, // aborted; drops its reference when it ends
        kWorkerEnded,
    };

    ~WWWCurl() override;
    void Refuse(const char* message);
    // Drops one reference; true when it was the last and the request must be destroyed.
    bool DropReference();
    static void* WorkerEntryPoint(void* request);
    void RunWorker();
    int GetURL();
    bool AppendReceived(const char* bytes, size_t count);
    void FreeReceived();

    static size_t WriteCallback(char* data, size_t size, size_t count, void* request);
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* request);
    static size_t ReadCallback(char* buffer, size_t size, size_t count, void* request);
    static int SeekCallback(void* request, curl_off_t offset, int origin);
    // Records that bytes moved; true when nothing moved for the stall time-out.
    bool Stalled(curl_off_t bytesMoved);
    static int ProgressCallback(void* request, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                                curl_off_t uploaded);

    int m_ReceivedCapacity = 2;
    curl_slist* m_HeaderList = nullptr;
    mutable Mutex m_ReceivedDataMutex;
    std::atomic<int> m_ReceivedSize{0};
    uint8_t* m_ReceivedData = nullptr;
    int m_SizeLimit = kDefaultWWWDownloadSizeLimit;
    int m_ConnectTimeoutSeconds = kDefaultWWWConnectTimeoutSeconds;
    int m_StallTimeoutSeconds = kDefaultWWWStallTimeoutSeconds;
    // Worker only: the bytes moved so far and when that count last changed.
    curl_off_t m_BytesMoved = 0;
    std::chrono::steady_clock::time_point m_LastMovement;
    char m_StallFailure[96] = {};
    // The text GetError hands out (main thread), and libcurl's error text (worker until it ends).
    char m_ErrorBuffer[CURL_ERROR_SIZE] = {};
    char m_WorkerError[CURL_ERROR_SIZE] = {};
    const char* m_WriteFailure = nullptr;
    int m_HttpStatus = 0;
    std::atomic<bool> m_Abort{false};
    bool m_Cancelled = false;
    std::atomic<float> m_Progress{0.0f};
    std::atomic<float> m_UploadProgress{0.0f};
    std::atomic<double> m_ETA;
    double m_StartTime = 0.0;
    std::unique_ptr<char[]> m_PostData;
    int m_PostLength = -1;
    int m_PostPosition = 0;
    WWWHeaders m_Headers;
    std::unique_ptr<Thread> m_Worker;
    std::string m_Url;
    int m_Result = 0;
    std::atomic<int> m_WorkerState{kWorkerNotStarted};
    int m_ReferenceCount = 0;
    Mutex m_ReferenceCountMutex;
};
