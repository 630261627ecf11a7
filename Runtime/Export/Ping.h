#pragma once

#include "Runtime/Utilities/Mutex.h"

#include <string>

// What a script's ping probe records: the round-trip time (-1 until an answer came), whether the
// probe has finished, and the address as the script gave it. Shaped for a worker that answers on
// another thread, so every field access takes the record's mutex; this player starts no such worker.
class Ping
{
public:
    explicit Ping(const std::string& ip);

    int GetTime() const;
    void SetTime(int time);
    bool GetIsDone() const;
    void SetIsDone(bool done);
    // A copy made under the lock.
    std::string GetIP() const;
    void SetIP(const std::string& ip);

private:
    mutable Mutex m_Mutex;
    int m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
};
