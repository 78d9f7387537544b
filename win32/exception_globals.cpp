// Each thread's exception state (the exceptions it has caught, the count of those in flight),
// in place of the C++ runtime's own. The runtime keeps it in emulated thread-local storage,
// whose first use in a load of the DLL makes a semaphore and a TLS index that nothing ever gives
// back: every load of kelvara.dll that threw once would leave both behind in the host, and a
// host that reloaded it a thousand times would run out of TLS indexes.
//
// Here the state lives in a table inside the DLL's own data, which unloading discards: a slot
// per thread, found by the thread's id and claimed with an atomic exchange. A thread that ends
// leaves its state empty (nothing caught, nothing in flight), so a new thread that gets the same
// id may take the slot over as it is; once the table is full, a slot whose thread has ended is
// reclaimed. A throw from more live threads at once than there are slots ends the program, as
// the runtime does when it cannot get its storage (abort, not terminate: the terminate handler
// would ask for this state again).
#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct ExceptionGlobals {  // the runtime's __cxa_eh_globals
    void *caughtExceptions;
    unsigned int uncaughtExceptions;
};

struct Slot {
    volatile LONG thread;  // the id of the thread that owns the slot; 0 while free
    ExceptionGlobals globals;
};

constexpr int Slots = 256;
Slot slots[Slots];

bool ThreadEnded(DWORD id)
{
    const HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
    if (!thread)
        return true;
    const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

bool Claim(Slot &slot, LONG owner, LONG self)
{
    return InterlockedCompareExchange(&slot.thread, self, owner) == owner;
}

}  // namespace

extern "C" ExceptionGlobals *__cxa_get_globals_fast() noexcept
{
    const LONG self = static_cast<LONG>(GetCurrentThreadId());
    for (Slot &slot : slots)
        if (slot.thread == self)
            return &slot.globals;
    for (Slot &slot : slots)
        if (slot.thread == 0 && Claim(slot, 0, self))
            return &slot.globals;
    for (Slot &slot : slots) {
        const LONG owner = slot.thread;
        if (owner != self && ThreadEnded(static_cast<DWORD>(owner)) && Claim(slot, owner, self)) {
            slot.globals = {};
            return &slot.globals;
        }
    }
    std::abort();
}

extern "C" ExceptionGlobals *__cxa_get_globals() noexcept { return __cxa_get_globals_fast(); }
