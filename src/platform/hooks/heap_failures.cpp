// Heap allocations that fail on request (CallHeap), or past a thread's budget (heap_budget.h).
// Linked into a program with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc (see
// tests/CMakeLists.txt), and --wrap=free where a budget is kept, these stand between the code
// of that program's own objects (the filter, the stand-in, the tests) and the C library.
// Allocations inside shared libraries, such as the C++ runtime's operator new, do not come here.
#include <cstddef>
#include <malloc.h>

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/heap_budget.h"

namespace {

// Plain data, so that no constructor or destructor of a thread's own runs for it.
struct Budget {
    bool kept;
    size_t limit, held, peak;
};
thread_local Budget budget;

size_t BlockSize(void *block)
{
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

// Whether `more` bytes may be had on top of what the thread holds.
bool Affordable(size_t more) { return !budget.kept || (budget.held <= budget.limit && more <= budget.limit - budget.held); }

void Took(void *block)
{
    if (!budget.kept || !block)
        return;
    budget.held += BlockSize(block);
    if (budget.held > budget.peak)
        budget.peak = budget.held;
}

// A block made before the budget began frees what it never counted: what it held goes no lower.
void Gave(void *block)
{
    if (!budget.kept || !block)
        return;
    const size_t size = BlockSize(block);
    budget.held = size < budget.held ? budget.held - size : 0;
}

}  // namespace

PlatformHeapBudget::PlatformHeapBudget(size_t bytes) { budget = {true, bytes, 0, 0}; }

PlatformHeapBudget::~PlatformHeapBudget() { budget.kept = false; }

size_t PlatformHeapBudget::Peak() { return budget.peak; }

extern "C" {

void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);

void *__wrap_malloc(size_t size)
{
    if (PlatformCallFails(CallHeap) || !Affordable(size))
        return nullptr;
    void *block = __real_malloc(size);
    Took(block);
    return block;
}

void *__wrap_calloc(size_t count, size_t size)
{
    if (PlatformCallFails(CallHeap) || (count != 0 && !Affordable(size > SIZE_MAX / count ? SIZE_MAX : count * size)))
        return nullptr;
    void *block = __real_calloc(count, size);
    Took(block);
    return block;
}

// A failed realloc leaves the block as it was, as the C library's does.
void *__wrap_realloc(void *block, size_t size)
{
    const size_t before = budget.kept && block ? BlockSize(block) : 0;
    if (PlatformCallFails(CallHeap) || (size > before && !Affordable(size - before)))
        return nullptr;
    void *moved = __real_realloc(block, size);
    if (moved || size == 0) {
        budget.held = before < budget.held ? budget.held - before : 0;
        Took(moved);
    }
    return moved;
}

void __wrap_free(void *block)
{
    Gave(block);
    __real_free(block);
}

}  // extern "C"
