#pragma once
// A limit on the heap memory one thread holds while a piece of work runs: for a program that
// reads untrusted input inside a process it must not take down, and so cannot limit the whole
// process (an in-process thumbnail provider). Its heap hooks (heap_failures.cpp) do the
// counting; the program links with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free
// so that every allocation of its own objects and of the static C++ runtime comes through them.
// Past the limit an allocation fails as when memory runs out: the filter reports OutOfMemory.

#include <cstddef>

class PlatformHeapBudget {
public:
    // From now on, on this thread, blocks that would take what it holds past `bytes` are
    // refused. One budget at a time on a thread. Throws std::bad_alloc.
    explicit PlatformHeapBudget(size_t bytes);
    ~PlatformHeapBudget();  // the thread's allocations are free again
    PlatformHeapBudget(const PlatformHeapBudget &) = delete;
    PlatformHeapBudget &operator=(const PlatformHeapBudget &) = delete;

    // The most this thread held at once since the budget began.
    size_t Peak() const;

    struct Account;

private:
    Account *account_;
};
