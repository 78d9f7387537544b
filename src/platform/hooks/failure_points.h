#pragma once
// Linux only: one running count of the failure points a process meets, for sweeps that make
// each of them fail in turn. A failure point is any call that can fail for want of a resource:
// a heap allocation, a write or a thread start of the command-line host, a stand-in call that
// a test has taught to fail. A sweep runs an operation once to count its points, then once
// more for every N with point N failing, and checks that each failure is reported and
// cleaned up.
//
// The count is process-wide, not per thread: the jobs of a conversion share it, so one armed
// point fails exactly one call wherever it lands.

#include <cstdint>

// The `number`th failure point met from now on fails (1 is the next one); 0 fails none. The
// count starts again from zero either way.
void PlatformFailPoint(uint64_t number);

// Failure points met since the last PlatformFailPoint.
uint64_t PlatformFailurePointsMet();

// Called at each failure point: counts it, and is true when it is the one armed to fail.
bool PlatformFailurePointFails();
