/*
 * Implements the accessors declared for Ping. Each read or write of the time, the done flag or the
 * address takes m_Mutex, copies the value and releases it, so a read and a write of the same field
 * never overlap. The constructor also sets its fields through these setters.
 */
#include "Runtime/Export/Ping.h"

Ping::Ping(const std::string& ip)
{
    SetIP(ip);
    SetIsDone(false);
    SetTime(-1);
}

int Ping::GetTime() const
{
    m_Mutex.Lock();
    const int time = m_Time;
    m_Mutex.Unlock();
    return time;
}

void Ping::SetTime(int time)
{
    m_Mutex.Lock();
    m_Time = time;
    m_Mutex.Unlock();
}

bool Ping::GetIsDone() const
{
    m_Mutex.Lock();
    const bool done = m_IsDone;
    m_Mutex.Unlock();
    return done;
}

void Ping::SetIsDone(bool done)
{
    m_Mutex.Lock();
    m_IsDone = done;
    m_Mutex.Unlock();
}

std::string Ping::GetIP() const
{
    m_Mutex.Lock();
    std::string ip = m_IP;
    m_Mutex.Unlock();
    return ip;
}

void Ping::SetIP(const std::string& ip)
{
    m_Mutex.Lock();
    m_IP = ip;
    m_Mutex.Unlock();
}
