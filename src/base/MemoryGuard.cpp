#include "base/MemoryGuard.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace memoryguard {

namespace {

    // Enough for one object's shapes, glyphs and pictures, and a thread's stack or two.
    constexpr long long kHeadroom = 96LL << 20;
    constexpr unsigned kReadEvery = 16;

    long long limitBytes()
    {
        rlimit limit {};
        if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return -1;
        return static_cast<long long>(limit.rlim_cur);
    }

    long long usedBytes()
    {
        std::FILE *statm = std::fopen("/proc/self/statm", "r");
        if (!statm)
            return 0;
        unsigned long long pages = 0;
        const bool read = std::fscanf(statm, "%llu", &pages) == 1;
        std::fclose(statm);
        return read ? static_cast<long long>(pages) * sysconf(_SC_PAGESIZE) : 0;
    }

    std::atomic<unsigned> g_calls { 0 };
    std::atomic<bool> g_enabled { false };

} // namespace

long long addressSpaceLeft()
{
    const long long limit = limitBytes();
    return limit < 0 ? -1 : limit - usedBytes();
}

void enable()
{
    g_enabled.store(true, std::memory_order_relaxed);
}

void check()
{
    if (!g_enabled.load(std::memory_order_relaxed))
        return;
    // The limit is asked for each time (a cheap system call): it can be lowered while we run.
    if (g_calls.fetch_add(1, std::memory_order_relaxed) % kReadEvery != 0)
        return;
    const long long left = addressSpaceLeft();
    if (left >= 0 && left < kHeadroom)
        throw std::bad_alloc();
}

} // namespace memoryguard
