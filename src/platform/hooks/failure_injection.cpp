/*
 * Decides, thread by thread, whether a call is made to fail. A call meets the hold first, then the
 * sweep, then the plan for its kind. Arming also enters the thread in platformArmedThreads, which
 * PlatformCallFails reads first, so this state is consulted only while some thread is armed.
 */
#include "platform/hooks/failure_injection.h"

#include "platform/hooks/failure_points.h"
#include "platform/kernel/thread_state.h"

namespace {

struct FailurePlan {
    int after = 0;  // calls still to go through before the failures start
    int count = 0;  // failures still to come
};

struct Sweep {
    uint32_t calls = 0;  // the kinds of call that count as failure points
    PlatformCall failed = CallCount;
};

thread_local FailurePlan plans[CallCount];
thread_local Sweep sweep;
thread_local bool held = false;

// This thread's share of platformArmedThreads, given back when it clears or ends.
struct Armed {
    bool armed = false;
    void Set(bool now)
    {
        // Only a change moves the shared count: arming twice still adds one, and the destructor
        // after a clear takes nothing more away.
        if (now != armed)
            platformArmedThreads.fetch_add(now ? 1 : -1, std::memory_order_relaxed);
        armed = now;
    }
    ~Armed() { Set(false); }
};

Armed &ThisThreadArmed() { return ThreadState<Armed>::Get(); }

}  // namespace

std::atomic<int> platformArmedThreads{0};

void PlatformFailCalls(PlatformCall call, int count, int after)
{
    plans[call] = FailurePlan{after > 0 ? after : 0, count > 0 ? count : 0};
    if (count > 0)
        ThisThreadArmed().Set(true);
}

void PlatformClearFailures()
{
    for (FailurePlan &plan : plans)
        plan = FailurePlan{};
    sweep = Sweep{};
    held = false;
    ThisThreadArmed().Set(false);
}

void PlatformSweepCalls(uint32_t calls)
{
    sweep = Sweep{calls, CallCount};
    if (calls != 0)
        ThisThreadArmed().Set(true);
}

PlatformCall PlatformFailedCall() { return sweep.failed; }

void PlatformHoldFailures(bool hold) { held = hold; }

bool PlatformArmedCallFails(PlatformCall call)
{
    if (held)
        return false;
    // The mask comes first, so kinds outside the sweep do not advance the point count.
    if ((sweep.calls & PlatformCallBit(call)) && PlatformFailurePointFails()) {
        sweep.failed = call;
        return true;
    }
    FailurePlan &plan = plans[call];
    if (plan.count == 0)
        return false;
    // With after 2 and count 1, two calls pass, the third fails and the fourth passes.
    if (plan.after > 0) {
        --plan.after;
        return false;
    }
    --plan.count;
    return true;
}
