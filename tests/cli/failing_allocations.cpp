// kelvara-failalloc.so, preloaded (LD_PRELOAD) into the plain kelvara: every allocation of the
// process from main on is a failure point, the C library's own (stdio, iconv, thread starts,
// thread-local storage), cairo's, libpng's and zlib's as much as ours, so that a sweep sees
// what a machine out of memory does to the program a user runs.
//
// The same environment as kelvara-failing's: KELVARA_FAIL_POINT=N fails the Nth allocation
// after main starts (none when unset or 0); KELVARA_FAILURE_COUNT=FILE receives the number of
// allocations made before main returned (or exit was called). The allocations themselves are
// glibc's own (__libc_malloc and the rest), so nothing of the C++ library is used here.
//
// Left out: the allocations made while cairo or pixman is on the stack, their own and those of
// what they call (zlib's for a PDF's streams, the C library's). cairo 1.16 does not survive
// them: inside cairo_fill and cairo_stroke its scan converter's longjmp lands in a frame that
// has returned or a pointer it did not check is followed, and a PDF surface that met one
// crashes or fails an assertion when it is finished, which destroying it does too; no caller
// can mend that. Every other allocation, ours, the C and C++ libraries', libpng's and zlib's
// for our PNG, still fails.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<unsigned long long> met{0};
unsigned long long failAt = 0;
const char *countFile = nullptr;
int (*realMain)(int, char **, char **) = nullptr;

// The code of the libraries whose own allocations never fail.
struct Range {
    uintptr_t begin, end;
};
Range spared[16];
int sparedCount = 0;

int NoteSpared(dl_phdr_info *info, size_t, void *)
{
    const char *name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    if (!name || (std::strncmp(name, "/libcairo.so", 12) != 0 && std::strncmp(name, "/libpixman-1.so", 15) != 0))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && sparedCount < 16; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD && (info->dlpi_phdr[i].p_flags & PF_X)) {
            const uintptr_t begin = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            spared[sparedCount++] = Range{begin, begin + info->dlpi_phdr[i].p_memsz};
        }
    return 0;
}

bool InSpared(const void *code)
{
    const auto at = reinterpret_cast<uintptr_t>(code);
    for (int i = 0; i < sparedCount; ++i)
        if (at >= spared[i].begin && at < spared[i].end)
            return true;
    return false;
}

__thread bool unwinding = false;  // an allocation of the unwinder's own, while it looks

// Whether cairo or pixman is among the callers.
bool Spared()
{
    if (unwinding)
        return true;
    unwinding = true;
    void *frames[48];
    const int count = backtrace(frames, 48);
    unwinding = false;
    for (int i = 0; i < count; ++i)
        if (InSpared(frames[i]))
            return true;
    return false;
}

bool Fails()
{
    if (!counting.load(std::memory_order_relaxed) || Spared())
        return false;
    const unsigned long long n = met.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n != failAt)
        return false;
    errno = ENOMEM;
    return true;
}

void WriteCount()
{
    if (!counting.exchange(false) || !countFile)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%llu\n", met.load());
    const int fd = ::open(countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, text, static_cast<size_t>(length));
    (void)written;
    ::close(fd);
}

// exit() called from within main: the count so far.
__attribute__((destructor)) void AtExit() { WriteCount(); }

int CountingMain(int argc, char **argv, char **env)
{
    const char *armed = std::getenv("KELVARA_FAIL_POINT");
    failAt = armed ? std::strtoull(armed, nullptr, 10) : 0;
    countFile = std::getenv("KELVARA_FAILURE_COUNT");
    dl_iterate_phdr(NoteSpared, nullptr);
    void *frames[1];
    backtrace(frames, 1);  // loads the unwinder, which allocates, before anything is counted
    counting = true;
    const int status = realMain(argc, argv, env);
    WriteCount();
    return status;
}

}  // namespace

extern "C" {

void *malloc(size_t size) { return Fails() ? nullptr : __libc_malloc(size); }
void *calloc(size_t count, size_t size) { return Fails() ? nullptr : __libc_calloc(count, size); }
void *realloc(void *p, size_t size) { return Fails() ? nullptr : __libc_realloc(p, size); }
void free(void *p) { __libc_free(p); }
void *memalign(size_t alignment, size_t size)
{
    return Fails() ? nullptr : __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return Fails() ? nullptr : __libc_memalign(alignment, size);
}
void *valloc(size_t size)
{
    return Fails() ? nullptr : __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *p = Fails() ? nullptr : __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

// main is reached through the C library's start: the count begins where it calls it.
int __libc_start_main(int (*main)(int, char **, char **), int argc, char **argv, void (*init)(), void (*fini)(),
                      void (*rtldFini)(), void *stackEnd)
{
    using Start = int (*)(int (*)(int, char **, char **), int, char **, void (*)(), void (*)(), void (*)(), void *);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    realMain = main;
    return start(CountingMain, argc, argv, init, fini, rtldFini, stackEnd);
}

}  // extern "C"
