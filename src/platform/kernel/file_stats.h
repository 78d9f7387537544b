#pragma once
// Counters of the file stand-in, for tests and benchmarks (Linux only).
#include <cstdint>

// Operating-system read calls made by ReadFile since the process started, all threads.
uint64_t PlatformReadCalls();
// Bytes those calls delivered.
uint64_t PlatformReadBytes();
