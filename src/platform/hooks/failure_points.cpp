/*
 * An atomic count gives each failure point its own number to compare with the armed one.
 */
#include "platform/hooks/failure_points.h"

#include <atomic>

namespace {

std::atomic<uint64_t> met{0};
std::atomic<uint64_t> failing{0};

}  // namespace

void PlatformFailPoint(uint64_t number)
{
    failing = number;
    met = 0;
}

uint64_t PlatformFailurePointsMet() { return met.load(); }

bool PlatformFailurePointFails()
{
    // The first number is 1, so 0 matches none.
    const uint64_t number = ++met;
    return number == failing.load(std::memory_order_relaxed);
}
