// The job pool on Windows threads: mingw's win32 threading model has no std::thread, so the
// threads are CreateThread's, their counter an interlocked one, and the caller waits on a
// condition variable with a slim reader/writer lock, reporting progress as on Linux.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "job_pool.h"

namespace {

struct Pool {
    const std::function<void(int32_t job, int worker)> *work;
    int32_t count;
    volatile LONG next = 0;
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    int32_t done = 0;

    void Run(int number)
    {
        for (int32_t i = InterlockedIncrement(&next) - 1; i < count; i = InterlockedIncrement(&next) - 1) {
            (*work)(i, number);
            AcquireSRWLockExclusive(&lock);
            if (++done == count)
                WakeConditionVariable(&changed);
            ReleaseSRWLockExclusive(&lock);
        }
    }
};

struct Worker {
    Pool *pool;
    int number;
};

DWORD WINAPI RunWorker(void *argument)
{
    const Worker &w = *static_cast<Worker *>(argument);
    w.pool->Run(w.number);
    return 0;
}

}  // namespace

void RunJobs(int32_t count, int threads, const std::function<void(int32_t job, int worker)> &work,
             const std::function<void(int32_t done)> &progress)
{
    Pool pool{&work, count};
    const int32_t n = std::clamp<int32_t>(threads, 1, std::max<int32_t>(count, 1));
    std::vector<Worker> workers(static_cast<size_t>(n));
    std::vector<HANDLE> started;
    started.reserve(static_cast<size_t>(n));
    // A thread that cannot be started leaves its jobs to the others; without any, this one
    // does them all.
    for (int32_t t = 0; t < n; ++t) {
        workers[static_cast<size_t>(t)] = {&pool, static_cast<int>(started.size())};
        if (const HANDLE h = CreateThread(nullptr, 0, RunWorker, &workers[static_cast<size_t>(t)], 0, nullptr))
            started.push_back(h);
    }
    if (started.empty()) {
        pool.Run(0);
        progress(count);
        return;
    }
    // Ten reports a second are enough for a progress bar; the last job wakes us at once.
    AcquireSRWLockExclusive(&pool.lock);
    while (pool.done != count) {
        SleepConditionVariableSRW(&pool.changed, &pool.lock, 100, 0);
        const int32_t seen = pool.done;
        ReleaseSRWLockExclusive(&pool.lock);
        progress(seen);
        AcquireSRWLockExclusive(&pool.lock);
    }
    ReleaseSRWLockExclusive(&pool.lock);
    for (const HANDLE h : started) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    progress(count);
}

// The cores this process may run on, not all the machine has.
int DefaultJobs()
{
    DWORD_PTR process = 0, system = 0;
    int count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1)
            ++count;
    if (count <= 0) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        count = static_cast<int>(info.dwNumberOfProcessors);
    }
    return std::clamp(count, 1, 256);
}
