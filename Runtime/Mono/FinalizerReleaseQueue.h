#pragma once

#include <mutex>
#include <vector>

// Releases that managed finalizers ask for: the finalizer thread only appends, the main thread takes
// the whole list and carries them out, so no native count is touched off the main thread.
template <class T>
class FinalizerReleaseQueue
{
public:
    void Push(T* record)
    {
        if (record == nullptr)
            return;
        std::lock_guard<std::mutex> held(m_Lock);
        m_Pending.push_back(record);
    }

    std::vector<T*> TakeAll()
    {
        std::vector<T*> taken;
        std::lock_guard<std::mutex> held(m_Lock);
        taken.swap(m_Pending);
        return taken;
    }

private:
    std::mutex m_Lock;
    std::vector<T*> m_Pending;
};
