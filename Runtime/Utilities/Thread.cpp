/*
 * Runs one pthread per Thread object through a wrapper that clears m_Running when the entry
 * function returns. m_QuitRequested is the stop signal: Join and WaitForExit set it before
 * joining, and Run resets it. m_Joinable records that a started thread still needs pthread_join,
 * so each started thread is joined once.
 */
#include "Runtime/Utilities/Thread.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <ctime>

Thread::~Thread()
{
    if (m_Running.load())
        printf_console("***Thread was not cleaned up!***");
    // The worker writes into this object when it ends, so it must be joined before the memory goes.
    Join();
}

void* Thread::RunThreadWrapper(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    void* result = thread->m_EntryFunction(thread->m_UserData);
    thread->m_Running.store(false);
    return result;
}

void Thread::Run(EntryFunction entry, void* userData)
{
    // A finished thread that was never waited for is joined before the handle is reused.
    if (m_Running.load())
    {
        ErrorString("Thread is already running");
        return;
    }
    Join();

    m_EntryFunction = entry;
    m_UserData = userData;
    // Cleared so a quit request left by an earlier Join does not stop the new run at once.
    m_QuitRequested.store(false);
    // Set before the thread starts, so IsRunning is true once Run returns and the worker's own
    // clearing cannot be overwritten later.
    m_Running.store(true);
    if (pthread_create(&m_Thread, nullptr, RunThreadWrapper, this) != 0)
    {
        m_Running.store(false);
        ErrorString("Thread could not be created");
        return;
    }
    m_Joinable = true;
}

void Thread::Join()
{
    if (!m_Joinable)
        return;
    m_QuitRequested.store(true);
    pthread_join(m_Thread, nullptr);
    m_Joinable = false;
}

void Thread::WaitForExit()
{
    if (!m_Running.load())
    {
        Join();
        return;
    }
    m_QuitRequested.store(true);
    if (pthread_join(m_Thread, nullptr) != 0)
        DebugStringToFile("Error joining threads", 0, "Runtime/Utilities/Thread", 160, kLogModeError);
    m_Joinable = false;
    if (m_Running.load())
        DebugStringToFile("Thread shouldn't be running anymore", 0, "Runtime/Utilities/Thread", 163, kLogModeError);
    m_Running.store(false);
}

void Thread::Sleep(double seconds)
{
    // 1.25 seconds becomes tv_sec 1 and tv_nsec 250000000; the fraction is cut to whole
    // microseconds before it is scaled to nanoseconds.
    const float wholeSeconds = std::floor(static_cast<float>(seconds));
    timespec request;
    request.tv_sec = static_cast<time_t>(wholeSeconds);
    request.tv_nsec = static_cast<long>((seconds - wholeSeconds) * 1000000.0) * 1000;
    nanosleep(&request, nullptr);
}
