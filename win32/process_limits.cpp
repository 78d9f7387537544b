// The limits a process puts on itself on Windows. Memory: a job object's limit on the memory
// the process commits, past which an allocation fails, as past RLIMIT_AS. Time: a watching
// thread that reads the process's CPU time and the clock ten times a second and ends the
// process with the Linux host's message and exit status 1 past either limit; the job's limit
// on CPU time, a second later, ends it outright should that thread never run.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <io.h>

#include "process_limits.h"

namespace {

ProcessLimits watched{};
ULONGLONG started = 0;
std::atomic<bool> held{false};

constexpr LONGLONG TicksPerSecond = 10000000;  // FILETIME's 100-ns ticks

LONGLONG CpuTicks()
{
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME &t) { return LONGLONG((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime); };
    return ticks(kernel) + ticks(user);
}

DWORD WINAPI Watch(void *)
{
    for (;;) {
        Sleep(100);
        const bool late = GetTickCount64() - started >= ULONGLONG(watched.wallSeconds) * 1000;
        if ((late || CpuTicks() >= LONGLONG(watched.cpuSeconds) * TicksPerSecond) && !held.load()) {
            static const char message[] = "kelvara: stopped: the time limit was reached\n";
            [[maybe_unused]] const int n = _write(2, message, sizeof message - 1);
            TerminateProcess(GetCurrentProcess(), 1);
        }
    }
}

}  // namespace

bool LimitThisProcess(const ProcessLimits &limits)
{
    watched = limits;
    started = GetTickCount64();
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_TIME | JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(limits.cpuSeconds + 1) * TicksPerSecond;
    info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.addressBytes);
    // The job stays open as long as the process: closing it would change nothing the process is under.
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) ||
        !AssignProcessToJobObject(job, GetCurrentProcess()))
        return false;
    const HANDLE watcher = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr);
    if (!watcher)
        return false;
    CloseHandle(watcher);
    return true;
}

void HoldLimitSignals() { held.store(true); }
