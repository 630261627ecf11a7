/*
 * Holds the non-virtual part of a download request: creation, which always builds a WWWCurl,
 * release of the web stream on destruction, the check made before data is read, web-stream feeding
 * and the done callback. CallWhenDone packs the callback into a WWWDoneRecord that holds a
 * reference on the request, and has the delayed-call manager poll WWWDelayedCall each frame; once
 * the request is done, the poll runs the callback and cancels itself. WWWCleanupDelayedCall is the
 * call's clean-up and is also run directly when there is no manager; it gives back the reference,
 * runs the user clean-up and frees the record.
 */
#include "Runtime/Export/WWW.h"

#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <string>

namespace
{
// Delayed-call mode of the polling call: after Update, starting with the next frame.
constexpr int kWWWPollingMode = kRunDynamicFrameRate | kWaitForNextFrame;

struct WWWDoneRecord
{
    // Holds the reference CallWhenDone takes, so the request outlives every scheduled poll.
    WWW* request;
    WWW::DoneCallback callback;
    Object* object;
    void* userData;
    WWW::UserDataCleanup cleanup;
};

// Matches by pointer identity, so the cancel removes only the call scheduled for this record.
bool MatchesRecord(void* userData, void* matchData)
{
    return userData == matchData;
}
} // namespace

WWW* WWW::Create(const char* url, const char* postData, int postLength, const WWWHeaders& headers)
{
    return new WWWCurl(url, postData, postLength, headers);
}

WWW::~WWW()
{
    // Gives back the reference FeedTavikWebStream took when it created the stream.
    if (TavikWebStream* stream = m_TavikWebStream.load(std::memory_order_acquire))
        stream->Release();
}

bool WWW::HasDownloadedOrMayBlock()
{
    if (const char* error = GetError())
    {
        const std::string message =
            std::string("You are trying to load data from a www stream which had the following error when "
                        "downloading.\n") +
            error;
        DebugStringToFile(message, 0, "Runtime/Export/WWW", 652, kLogModeError);
        return false;
    }
    if (IsDone())
        return true;
    if (std::strncmp(GetUrl(), "file://", 7) != 0)
    {
        DebugStringToFile("You are trying to load data from a www stream which has not completed the download "
                          "yet.\nYou need to yield the download or wait until isDone returns true.",
                          0, "Runtime/Export/WWW", 664, kLogModeError);
        return false;
    }
    return true;
}

void WWW::FeedTavikWebStream(bool finished)
{
    if (!m_HeaderClassified)
    {
        LockPartialData();
        const uint8_t* const data = GetPartialData();
        TavikWebStreamHeader header;
        const int result = ParseStreamHeader(header, data, data + GetPartialSize());
        if (result == kStreamHeaderComplete)
        {
            TavikWebStream* stream = new TavikWebStream(header);
            stream->Retain();
            m_TavikWebStream.store(stream, std::memory_order_release);
        }
        // Any result other than needs-more-bytes ends classification, so bytes that are no web
        // stream stop being parsed; until then, each call parses the header again from the first
        // byte.
        m_HeaderClassified = result != kStreamHeaderNeedsMoreBytes;
        UnlockPartialData();
    }

    if (TavikWebStream* stream = m_TavikWebStream.load(std::memory_order_relaxed))
    {
        LockPartialData();
        stream->UpdateProgress(GetPartialData(), GetPartialSize(), finished);
        UnlockPartialData();
    }
}

void WWW::CallWhenDone(DoneCallback callback, Object* object, void* userData, UserDataCleanup cleanup)
{
    WWWDoneRecord* record = new WWWDoneRecord{this, callback, object, userData, cleanup};
    // This reference belongs to the record and goes back through WWWCleanupDelayedCall on both
    // paths below.
    Retain();
    // Without a delayed-call manager nothing could ever run the call.
    if (GetDelayedCallManagerPtr() == nullptr)
    {
        WWWCleanupDelayedCall(record);
        return;
    }
    CallDelayed(WWWDelayedCall, PPtr<Object>(object), 0.0f, record, -1.0f, WWWCleanupDelayedCall, kWWWPollingMode);
}

void WWWDelayedCall(Object* object, void* userData)
{
    WWWDoneRecord* record = static_cast<WWWDoneRecord*>(userData);
    // The request is not done yet: return and poll again on a later frame.
    if (!record->request->IsDone())
        return;
    record->callback(object, record->userData);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(PPtr<Object>(object), WWWDelayedCall, MatchesRecord, record);
}

void WWWCleanupDelayedCall(void* userData)
{
    WWWDoneRecord* record = static_cast<WWWDoneRecord*>(userData);
    record->request->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    delete record;
}
