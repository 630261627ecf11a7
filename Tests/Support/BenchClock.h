#pragma once

#include <ctime>

// Thread CPU time in seconds: the machine's other work does not count against either side of a
// comparison.
inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
