#pragma once

#include <pthread.h>

// A recursive mutex: the owning thread may lock it again, and each lock needs its unlock.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

private:
    pthread_mutex_t m_Mutex;
};
