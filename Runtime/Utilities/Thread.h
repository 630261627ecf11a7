#pragma once

#include <atomic>
#include <pthread.h>

// A worker thread. Threads are asked to quit and joined; they are never cancelled.
class Thread
{
public:
    using EntryFunction = void* (*)(void*);

    Thread() = default;
    // A thread still running is reported and then joined.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the entry function with the user data on a new thread.
    void Run(EntryFunction entry, void* userData);
    // Sets the quit request and joins the thread; returns at once when it is not running.
    void WaitForExit();

    bool IsRunning() const { return m_Running.load(); }
    // Polled by the entry function.
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }

    // Sleeps the calling thread, with microsecond resolution.
    static void Sleep(double seconds);

private:
    static void* RunThreadWrapper(void* thread);
    void Join();

    pthread_t m_Thread{};
    void* m_UserData = nullptr;
    EntryFunction m_EntryFunction = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    bool m_Joinable = false;
};
