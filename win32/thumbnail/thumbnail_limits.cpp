/*
 * Keeps a thumbnail's deadline by sampling two clocks at construction, elapsed time and the
 * calling thread's CPU time, and counts it as passed once either reaches its limit.
 */
#include "thumbnail_limits.h"

#include <pthread.h>  // clock_gettime's thread clock, from winpthreads

namespace {

timespec Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t;
}

bool Beyond(clockid_t clock, const timespec &start, int seconds)
{
    const timespec now = Now(clock);
    // The nanosecond part may be negative: from 1 s 900000000 ns to 3 s 100000000 ns is 2000000000
    // - 800000000 = 1200000000.
    const int64_t passed = (int64_t(now.tv_sec) - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec);
    return passed >= int64_t(seconds) * 1000000000;
}

}  // namespace

ThumbnailDeadline::ThumbnailDeadline(const ThumbnailLimits &limits)
    : limits_(limits), wallStart_(Now(CLOCK_MONOTONIC)), cpuStart_(Now(CLOCK_THREAD_CPUTIME_ID))
{
}

bool ThumbnailDeadline::Passed() const
{
    return Beyond(CLOCK_MONOTONIC, wallStart_, limits_.wallSeconds) ||
           Beyond(CLOCK_THREAD_CPUTIME_ID, cpuStart_, limits_.cpuSeconds);
}
