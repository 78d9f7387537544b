// Linked into kelvara-failing only: the command-line host with every heap allocation, every
// file call of our own code (the stand-in's reads and seeks of the library included) and every
// thread start made a failure point
// (platform/hooks/failure_points.h), so that a sweep can fail each of them in turn.
//
// The environment arms it: KELVARA_FAIL_POINT=N fails the Nth point met after main starts
// (none when unset or 0), and KELVARA_FAILURE_COUNT=FILE receives, when main returns, the
// number of points met. The count starts at main, so nothing before it can fail. A run that
// leaves anything in the stand-in's tables (a file, a metafile, a window ...), which the
// leak checker cannot see since the tables still reach it, ends with status 70.
//
// The link wraps (ld --wrap) malloc, calloc, realloc and the file calls in the objects of
// our own code only: the C and C++ libraries' own use of them is not counted. operator new is
// replaced outright, which counts every allocation of the C++ library made for us; thread
// starts are caught at pthread_create, which std::thread calls from inside the C++ library.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/hooks/failure_points.h"
#include "platform/hooks/live_objects.h"

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *p, size_t size);
ssize_t __real_write(int fd, const void *bytes, size_t count);
ssize_t __real_writev(int fd, const struct iovec *parts, int count);
ssize_t __real_read(int fd, void *bytes, size_t count);
off_t __real_lseek(int fd, off_t offset, int whence);
int __real_open(const char *path, int flags, ...);
int __real_openat(int dir, const char *path, int flags, ...);
int __real_mkstemp(char *pattern);
int __real_mkdir(const char *path, mode_t mode);
int __real_rename(const char *from, const char *to);
int __real_renameat(int fromDir, const char *from, int toDir, const char *to);
int __real_close(int fd);
int __real_main(int argc, char **argv);
}

namespace {

// The reason a failed call gives, as a full disk or an exhausted system would.
template <class T>
T Failed(int error, T result)
{
    errno = error;
    return result;
}

void *Allocate(size_t size)
{
    if (PlatformFailurePointFails())
        return nullptr;
    return __real_malloc(size ? size : 1);
}

void *AllocateAligned(size_t size, std::align_val_t align)
{
    if (PlatformFailurePointFails())
        return nullptr;
    void *p = nullptr;
    const size_t alignment = std::max(static_cast<size_t>(align), sizeof(void *));
    return posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
}

mode_t ModeArgument(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

void WriteCount(const char *path, uint64_t count)
{
    const std::string text = std::to_string(count) + "\n";
    const int fd = __real_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const ssize_t written = __real_write(fd, text.data(), text.size());
    (void)written;
    __real_close(fd);
}

}  // namespace

extern "C" {

void *__wrap_malloc(size_t size) { return PlatformFailurePointFails() ? Failed(ENOMEM, nullptr) : __real_malloc(size); }
void *__wrap_calloc(size_t count, size_t size)
{
    return PlatformFailurePointFails() ? Failed(ENOMEM, nullptr) : __real_calloc(count, size);
}
void *__wrap_realloc(void *p, size_t size)
{
    return PlatformFailurePointFails() ? Failed(ENOMEM, nullptr) : __real_realloc(p, size);
}

ssize_t __wrap_write(int fd, const void *bytes, size_t count)
{
    return PlatformFailurePointFails() ? Failed(ENOSPC, ssize_t{-1}) : __real_write(fd, bytes, count);
}

ssize_t __wrap_writev(int fd, const struct iovec *parts, int count)
{
    return PlatformFailurePointFails() ? Failed(ENOSPC, ssize_t{-1}) : __real_writev(fd, parts, count);
}

ssize_t __wrap_read(int fd, void *bytes, size_t count)
{
    return PlatformFailurePointFails() ? Failed(EIO, ssize_t{-1}) : __real_read(fd, bytes, count);
}

off_t __wrap_lseek(int fd, off_t offset, int whence)
{
    return PlatformFailurePointFails() ? Failed(EIO, off_t{-1}) : __real_lseek(fd, offset, whence);
}

int __wrap_open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return PlatformFailurePointFails() ? Failed(EMFILE, -1) : __real_open(path, flags, mode);
}

int __wrap_openat(int dir, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return PlatformFailurePointFails() ? Failed(ENOSPC, -1) : __real_openat(dir, path, flags, mode);
}

int __wrap_mkstemp(char *pattern) { return PlatformFailurePointFails() ? Failed(ENOSPC, -1) : __real_mkstemp(pattern); }
int __wrap_mkdir(const char *path, mode_t mode)
{
    return PlatformFailurePointFails() ? Failed(ENOSPC, -1) : __real_mkdir(path, mode);
}
int __wrap_rename(const char *from, const char *to)
{
    return PlatformFailurePointFails() ? Failed(EIO, -1) : __real_rename(from, to);
}
int __wrap_renameat(int fromDir, const char *from, int toDir, const char *to)
{
    return PlatformFailurePointFails() ? Failed(EIO, -1) : __real_renameat(fromDir, from, toDir, to);
}

// A failed close still releases the descriptor, as on Linux; only the answer is an error.
int __wrap_close(int fd)
{
    const bool fails = PlatformFailurePointFails();
    const int result = __real_close(fd);
    return fails ? Failed(EIO, -1) : result;
}

int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg) noexcept
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (PlatformFailurePointFails())
        return EAGAIN;
    return real(thread, attr, start, arg);
}

int __wrap_main(int argc, char **argv)
{
    const char *armed = std::getenv("KELVARA_FAIL_POINT");
    const char *countFile = std::getenv("KELVARA_FAILURE_COUNT");
    PlatformFailPoint(armed ? std::strtoull(armed, nullptr, 10) : 0);
    const int status = __real_main(argc, argv);
    const uint64_t met = PlatformFailurePointsMet();
    PlatformFailPoint(0);
    if (countFile)
        WriteCount(countFile, met);
    const PlatformLiveObjects live = PlatformCountLiveObjects();
    if (live.Total() != 0) {
        std::fprintf(stderr, "kelvara-failing: left in the stand-in's tables: %s\n",
                     PlatformDescribeLiveObjects(live).c_str());
        return 70;
    }
    return status;
}

}  // extern "C"

void *operator new(size_t size)
{
    if (void *p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new(size_t size, std::align_val_t align)
{
    if (void *p = AllocateAligned(size, align))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size, std::align_val_t align) { return operator new(size, align); }
void *operator new(size_t size, std::align_val_t align, const std::nothrow_t &) noexcept
{
    return AllocateAligned(size, align);
}
void *operator new[](size_t size, std::align_val_t align, const std::nothrow_t &) noexcept
{
    return AllocateAligned(size, align);
}

void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
