// The memory of a thrown exception, in place of the C++ runtime's own. Linked statically, the
// runtime would set aside an emergency pool of about 19 KB when the DLL loads and never give it
// back, so every LoadLibrary / FreeLibrary of kelvara.dll would leave that much behind in the
// host. Defining these four keeps the runtime's allocator (and its pool) out of the DLL: each
// exception lives in a block of its own from malloc, freed when the exception is done.
// A throw that cannot get its block ends the program, as the runtime's does once its pool is
// spent; the filter throws only small codes, so that takes a heap with no 100 bytes left.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <exception>
#include <unwind.h>

namespace {

// What the i686 runtime keeps in front of a thrown object (__cxa_refcounted_exception) and the
// size of a dependent exception, as its own allocator reserves them.
constexpr std::size_t ExceptionHeader = 0x60;
constexpr std::size_t DependentException = 0x50;
// Both end in the unwinder's header, 32 bytes and 16-aligned: eleven words before it make 80
// bytes for an exception, and its reference count, aligned, 16 more.
static_assert(sizeof(_Unwind_Exception) == 32 && alignof(_Unwind_Exception) == 16);

void *ZeroedBlock(std::size_t size, std::size_t zeroed)
{
    void *block = std::malloc(size);
    if (!block)
        std::terminate();
    std::memset(block, 0, zeroed);
    return block;
}

}  // namespace

extern "C" {

void *__cxa_allocate_exception(std::size_t thrownSize) noexcept
{
    if (thrownSize > SIZE_MAX - ExceptionHeader)
        std::terminate();
    return static_cast<char *>(ZeroedBlock(thrownSize + ExceptionHeader, ExceptionHeader)) + ExceptionHeader;
}

void __cxa_free_exception(void *thrown) noexcept { std::free(static_cast<char *>(thrown) - ExceptionHeader); }

void *__cxa_allocate_dependent_exception() noexcept { return ZeroedBlock(DependentException, DependentException); }

void __cxa_free_dependent_exception(void *dependent) noexcept { std::free(dependent); }

}  // extern "C"
