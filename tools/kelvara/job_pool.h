#pragma once
// Runs independent jobs on several threads. Jobs are taken in index order from a shared
// counter, so which thread runs a job never matters to its result.

#include <cstdint>
#include <functional>

// Runs work(i, worker) for every i from 0 to count - 1 on `threads` threads (at least one), worker
// being the number (0 to threads - 1) of the thread that runs it, its state's index; returns
// when all are done. Meanwhile the calling thread calls progress(done) now and then and once
// at the end with done == count. `work` must not throw; it runs concurrently with itself.
// When fewer threads can be started, fewer do the work (the calling thread alone, if none).
void RunJobs(int32_t count, int threads, const std::function<void(int32_t job, int worker)> &work,
             const std::function<void(int32_t done)> &progress);

// The threads to use when the user names none: one per core this process may use.
int DefaultJobs();
