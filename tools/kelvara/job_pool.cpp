#include "job_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif
#include <system_error>
#include <thread>
#include <vector>

void RunJobs(int32_t count, int threads, const std::function<void(int32_t job, int worker)> &work,
             const std::function<void(int32_t done)> &progress)
{
    std::atomic<int32_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    int32_t done = 0;

    auto worker = [&](int number) {
        for (int32_t i = next++; i < count; i = next++) {
            work(i, number);
            std::lock_guard<std::mutex> lock(mutex);
            ++done;
            if (done == count)
                changed.notify_one();
        }
    };
    // A thread that cannot be started leaves its jobs to the others; without any, this one
    // does them all.
    std::vector<std::thread> pool;
    const int32_t n = std::clamp<int32_t>(threads, 1, std::max<int32_t>(count, 1));
    try {
        pool.reserve(static_cast<size_t>(n));
        for (int32_t t = 0; t < n; ++t)
            pool.emplace_back(worker, t);
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    if (pool.empty()) {
        worker(0);
        progress(count);
        return;
    }

    // Ten reports a second are enough for a progress bar; the last job wakes us at once.
    std::unique_lock<std::mutex> lock(mutex);
    while (!changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return done == count; })) {
        const int32_t seen = done;
        lock.unlock();
        progress(seen);
        lock.lock();
    }
    lock.unlock();
    for (std::thread &t : pool)
        t.join();
    progress(count);
}

// The cores this process may run on (taskset and cpusets narrow them, as the affinity mask does
// on Windows), not all the machine has.
int DefaultJobs()
{
    int count = 0;
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1)
            ++count;
#else
    cpu_set_t cores;
    count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
#endif
    if (count <= 0)
        count = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(count, 1, 256);
}
