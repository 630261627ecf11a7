#pragma once

#include <mutex>
#include <thread>

// The lock and the worker thread of downloads. These stand in for the engine's Mutex and Thread
// until Runtime/Utilities provides them; the thread is always joined, never cancelled.
using DownloadMutex = std::recursive_mutex;

class DownloadWorkerThread
{
public:
    using EntryFunction = void* (*)(void*);

    DownloadWorkerThread() = default;
    DownloadWorkerThread(const DownloadWorkerThread&) = delete;
    DownloadWorkerThread& operator=(const DownloadWorkerThread&) = delete;
    ~DownloadWorkerThread() { WaitForExit(); }

    void Run(EntryFunction entry, void* userData) { m_Thread = std::thread(entry, userData); }
    void WaitForExit()
    {
        if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
            m_Thread.join();
    }
    bool IsCurrentThread() const { return m_Thread.get_id() == std::this_thread::get_id(); }

private:
    std::thread m_Thread;
};
