#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class Object;
class TavikWebStream;

using WWWHeaders = std::map<std::string, std::string>;

// A download request: one URL fetched on a worker thread of its own, with progress, an estimated
// time of arrival, an error text and the received bytes readable while the transfer runs. When the
// received bytes begin with a web-stream header, they also feed a TavikWebStream.
class WWW
{
public:
    // A GET passes null post data and a length of -1. The caller takes a reference with Retain.
    static WWW* Create(const char* url, const char* postData, int postLength, const WWWHeaders& headers);

    virtual ~WWW();
    virtual void Retain() = 0;
    virtual void Release() = 0;
    // GetData and GetSize wait for the transfer to end; the partial readers do not and must be used
    // between LockPartialData and UnlockPartialData.
    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() const = 0;
    virtual int GetSize() = 0;
    virtual int GetPartialSize() const = 0;
    virtual double GetETA() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    // Null without an error. Main thread only.
    virtual const char* GetError() = 0;
    virtual const char* GetUrl() const = 0;
    // Whether the data may be read now (or, for a "file://" URL, after blocking); reports why not.
    virtual bool HasDownloadedOrMayBlock();
    virtual void BlockUntilDone() = 0;

    // Null until the received bytes were recognised as a web stream.
    TavikWebStream* GetTavikWebStream() const { return m_TavikWebStream.load(std::memory_order_acquire); }

    using DoneCallback = void (*)(Object* object, void* userData);
    using UserDataCleanup = void (*)(void* userData);
    // Runs callback(object, userData) on the main thread once the request is done.
    void CallWhenDone(DoneCallback callback, Object* object, void* userData, UserDataCleanup cleanup);

protected:
    // Classifies the received bytes and feeds the web stream; on the worker thread.
    void FeedTavikWebStream(bool finished);

private:
    std::atomic<TavikWebStream*> m_TavikWebStream{nullptr};
    bool m_HeaderClassified = false;
};

// The polling call and clean-up that CallWhenDone schedules as a delayed call.
void WWWDelayedCall(Object* object, void* userData);
void WWWCleanupDelayedCall(void* userData);
