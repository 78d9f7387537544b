#include "platform/hooks/failure_injection.h"

namespace {

struct FailurePlan {
    int after = 0;  // calls still to go through before the failures start
    int count = 0;  // failures still to come
};

struct Sweep {
    uint32_t calls = 0;  // the kinds of call that count as points
    int point = 0;       // the point that fails; 0 for none
    int met = 0;         // points met so far
    PlatformCall failed = CallCount;
};

thread_local FailurePlan plans[CallCount];
thread_local Sweep sweep;
thread_local bool held = false;

}  // namespace

void PlatformFailCalls(PlatformCall call, int count, int after)
{
    plans[call] = FailurePlan{after > 0 ? after : 0, count > 0 ? count : 0};
}

void PlatformClearFailures()
{
    for (FailurePlan &plan : plans)
        plan = FailurePlan{};
    sweep = Sweep{};
    held = false;
}

void PlatformFailPoint(uint32_t calls, int point) { sweep = Sweep{calls, point > 0 ? point : 0, 0}; }

int PlatformFailurePointsMet() { return sweep.met; }

PlatformCall PlatformFailedCall() { return sweep.failed; }

void PlatformHoldFailures(bool hold) { held = hold; }

bool PlatformCallFails(PlatformCall call)
{
    if (held)
        return false;
    if (sweep.calls & PlatformCallBit(call)) {
        ++sweep.met;
        if (sweep.met == sweep.point) {
            sweep.failed = call;
            return true;
        }
    }
    FailurePlan &plan = plans[call];
    if (plan.count == 0)
        return false;
    if (plan.after > 0) {
        --plan.after;
        return false;
    }
    --plan.count;
    return true;
}
