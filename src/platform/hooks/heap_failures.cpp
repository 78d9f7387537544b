// Heap allocations that fail on request (CallHeap), or past a thread's budget (heap_budget.h).
// Linked into a program with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc (see
// tests/CMakeLists.txt), and --wrap=free where a budget is kept, these stand between the code
// of that program's own objects (the filter, the stand-in, the tests) and the C library.
// Allocations inside shared libraries, such as the C++ runtime's operator new, do not come here.
#include <cstddef>
#include <cstdint>
#include <malloc.h>
#include <new>
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/heap_budget.h"

// What a thread may still take: the budget object's own, found through the thread's slot.
struct PlatformHeapBudget::Account {
    size_t limit, held, peak;
};

namespace {

using Account = PlatformHeapBudget::Account;

// The thread's slot holds a pointer only. mingw's thread_local is emulated, and its first use on
// a thread allocates, which would come back here: on Windows the slot is the system's own.
#ifdef _WIN32
struct Slot {
    DWORD index = TlsAlloc();
    ~Slot() { TlsFree(index); }
} slot;

// TlsGetValue clears the thread's last error, which a caller of malloc may be about to read.
Account *Current()
{
    const DWORD error = GetLastError();
    Account *account = slot.index == TLS_OUT_OF_INDEXES ? nullptr : static_cast<Account *>(TlsGetValue(slot.index));
    SetLastError(error);
    return account;
}
bool SetCurrent(Account *account) { return slot.index != TLS_OUT_OF_INDEXES && TlsSetValue(slot.index, account); }
#else
thread_local Account *current = nullptr;
Account *Current() { return current; }
bool SetCurrent(Account *account)
{
    current = account;
    return true;
}
#endif

size_t BlockSize(void *block)
{
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

// Whether `more` bytes may be had on top of what the thread holds.
bool Affordable(const Account *a, size_t more) { return !a || (a->held <= a->limit && more <= a->limit - a->held); }

void Took(Account *a, void *block)
{
    if (!a || !block)
        return;
    a->held += BlockSize(block);
    if (a->held > a->peak)
        a->peak = a->held;
}

// A block made before the budget began frees what it never counted: what it held goes no lower.
void Gave(Account *a, size_t size) { a->held = size < a->held ? a->held - size : 0; }

}  // namespace

PlatformHeapBudget::PlatformHeapBudget(size_t bytes) : account_(new Account{bytes, 0, 0})
{
    if (!SetCurrent(account_)) {
        delete account_;
        throw std::bad_alloc();
    }
}

PlatformHeapBudget::~PlatformHeapBudget()
{
    SetCurrent(nullptr);
    delete account_;
}

size_t PlatformHeapBudget::Peak() const { return account_->peak; }

extern "C" {

void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);

void *__wrap_malloc(size_t size)
{
    Account *a = Current();
    if (PlatformCallFails(CallHeap) || !Affordable(a, size))
        return nullptr;
    void *block = __real_malloc(size);
    Took(a, block);
    return block;
}

void *__wrap_calloc(size_t count, size_t size)
{
    Account *a = Current();
    if (PlatformCallFails(CallHeap) || (count != 0 && !Affordable(a, size > SIZE_MAX / count ? SIZE_MAX : count * size)))
        return nullptr;
    void *block = __real_calloc(count, size);
    Took(a, block);
    return block;
}

// A failed realloc leaves the block as it was, as the C library's does.
void *__wrap_realloc(void *block, size_t size)
{
    Account *a = Current();
    const size_t before = a && block ? BlockSize(block) : 0;
    if (PlatformCallFails(CallHeap) || (size > before && !Affordable(a, size - before)))
        return nullptr;
    void *moved = __real_realloc(block, size);
    if (a && (moved || size == 0)) {
        Gave(a, before);
        Took(a, moved);
    }
    return moved;
}

void __wrap_free(void *block)
{
    if (Account *a = Current(); a && block)
        Gave(a, BlockSize(block));
    __real_free(block);
}

}  // extern "C"
