#include "platform/hooks/failure_injection.h"

namespace {

struct FailurePlan {
    int after = 0;  // calls still to go through before the failures start
    int count = 0;  // failures still to come
};

thread_local FailurePlan plans[CallCount];

}  // namespace

void PlatformFailCalls(PlatformCall call, int count, int after)
{
    plans[call] = FailurePlan{after > 0 ? after : 0, count > 0 ? count : 0};
}

void PlatformClearFailures()
{
    for (FailurePlan &plan : plans)
        plan = FailurePlan{};
}

bool PlatformCallFails(PlatformCall call)
{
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
