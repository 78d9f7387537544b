#pragma once
// What drawing one thumbnail may take inside the process that asked for it (Explorer's thumbnail
// host), which it must never end: the limits `kelvara thumbnail` puts on its own process
// (thumbnail.h), kept from within. Past the time the drawing is cancelled; past the memory an
// allocation fails.

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "thumbnail.h"

struct ThumbnailLimits {
    int cpuSeconds;       // this thread's CPU time
    int wallSeconds;      // the time in all, for a stream that trickles in
    size_t heapBytes;     // what this thread holds at once, the library's bytes included
    uint64_t streamBytes;  // the largest library read: its bytes are held in memory
};

// The library's bytes are held in memory, within the memory: half of it at most.
constexpr ThumbnailLimits ProviderLimits{ThumbnailCpuSeconds, ThumbnailWallSeconds, size_t(ThumbnailMemoryBytes),
                                         ThumbnailMemoryBytes / 2};

// The time limits of one thumbnail, from when it is made, on the thread that made it.
class ThumbnailDeadline {
public:
    explicit ThumbnailDeadline(const ThumbnailLimits &limits);
    bool Passed() const;

private:
    ThumbnailLimits limits_;
    timespec wallStart_{}, cpuStart_{};
};
