#pragma once
// Limits a process puts on itself before it reads input it cannot trust: CPU time, wall-clock
// time and address space. Past the CPU or the clock limit the process ends at once with exit
// status 1, which a caller treats like any failure; past the address space an allocation fails,
// which the filter reports as OutOfMemory.

#include <cstdint>

struct ProcessLimits {
    int cpuSeconds;       // RLIMIT_CPU (a whole second is the finest it counts)
    int wallSeconds;      // an alarm, for input that blocks rather than computes (a FIFO)
    uint64_t addressBytes;  // RLIMIT_AS; not under AddressSanitizer or ThreadSanitizer, whose shadow memory needs terabytes
};

// False when a limit cannot be set; the caller should then not go on.
bool LimitThisProcess(const ProcessLimits &limits);

// From now on the limits' signals wait: the output being renamed into place is not cut off
// half way. Called when only the writing is left, after which the process ends.
void HoldLimitSignals();
