/*
 * Counts the processors in the process's affinity mask where the system gives one, else those the
 * hardware reports.
 */
#include "platform/Processors.h"

#include <algorithm>
#include <bitset>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sched.h>
#endif

int UsableProcessors()
{
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return int(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    // Also reached when the affinity call fails; hardware_concurrency may return 0 for unknown,
    // which becomes 1.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}
