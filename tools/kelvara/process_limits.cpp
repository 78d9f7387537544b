/*
 * Puts CPU, address-space and wall-clock limits on the calling process, and can later hold back
 * the two signals by which the time limits end it. LimitThisProcess installs the handler before it
 * sets any limit, so neither signal can meet its default action. HoldLimitSignals blocks the same
 * two signals.
 */
#include "process_limits.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Address and thread sanitizers map terabytes of shadow memory: no address-space limit under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVARA_SHADOW_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVARA_SHADOW_SANITIZER 1
#endif
#endif

namespace {

void EndNow(int)
{
    static const char message[] = "kelvara: stopped: the time limit was reached\n";
    // The signal can land inside malloc or stdio, so only async-signal-safe calls are made: write
    // and _exit, not fprintf and exit.
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

sigset_t LimitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXCPU);
    sigaddset(&set, SIGALRM);
    return set;
}

}  // namespace

bool LimitThisProcess(const ProcessLimits &limits)
{
    struct sigaction action {};
    action.sa_handler = EndNow;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGXCPU, &action, nullptr) != 0 || sigaction(SIGALRM, &action, nullptr) != 0)
        return false;
    // The hard limit a second later kills outright, should the handler never run.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0)
        return false;
#ifndef KELVARA_SHADOW_SANITIZER
    const rlimit space{rlim_t(limits.addressBytes), rlim_t(limits.addressBytes)};
    if (setrlimit(RLIMIT_AS, &space) != 0)
        return false;
#endif
    // alarm has no failure to check; a wallSeconds of 0 would set no alarm.
    alarm(static_cast<unsigned>(limits.wallSeconds));
    return true;
}

void HoldLimitSignals()
{
    const sigset_t set = LimitSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}
