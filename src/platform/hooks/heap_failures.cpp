// Linux only: failing heap allocations on request (CallHeap). Linked into a program with
// -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc (see tests/CMakeLists.txt), these stand
// between the code of that program's own objects (the filter, the stand-in, the tests) and the
// C library. Allocations inside shared libraries, such as the C++ runtime's operator new, do
// not come here.
#include <cstddef>

#include "platform/hooks/failure_injection.h"

extern "C" {

void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);

void *__wrap_malloc(size_t size) { return PlatformCallFails(CallHeap) ? nullptr : __real_malloc(size); }

void *__wrap_calloc(size_t count, size_t size)
{
    return PlatformCallFails(CallHeap) ? nullptr : __real_calloc(count, size);
}

// A failed realloc leaves the block as it was, as the C library's does.
void *__wrap_realloc(void *block, size_t size)
{
    return PlatformCallFails(CallHeap) ? nullptr : __real_realloc(block, size);
}

}  // extern "C"
