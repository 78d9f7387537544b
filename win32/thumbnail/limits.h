#pragma once
// What drawing one thumbnail may take inside the process that asked for it (Explorer's thumbnail
// host), which it must never end: the limits `kelvara thumbnail` puts on its own process, kept
// from within. Past the time the drawing is cancelled; past the memory an allocation fails.

#include <cstddef>
#include <cstdint>
#include <ctime>

struct ThumbnailLimits {
    int cpuSeconds;       // this thread's CPU time
    int wallSeconds;      // the time in all, for a stream that trickles in
    size_t heapBytes;     // what this thread holds at once, the library's bytes included
    uint64_t streamBytes;  // the largest library read: its bytes are held in memory
};

// Well past what any real library takes (a few tens of milliseconds, a few tens of MiB).
constexpr ThumbnailLimits ProviderLimits{1, 2, size_t(256) << 20, uint64_t(128) << 20};

// The time limits of one thumbnail, from when it is made, on the thread that made it.
class ThumbnailDeadline {
public:
    explicit ThumbnailDeadline(const ThumbnailLimits &limits);
    bool Passed() const;

private:
    ThumbnailLimits limits_;
    timespec wallStart_{}, cpuStart_{};
};
