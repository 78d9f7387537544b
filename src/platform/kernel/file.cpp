// Kernel file calls on POSIX: read-only files, positions as the 32-bit calls see them. The
// 64-bit Windows tools run on this layer too, through the C runtime's POSIX calls. Memory files
// (memory_file.h) are read from their bytes instead.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/live_objects.h"
#include "platform/kernel/file_stats.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/memory_file.h"
#include "platform/win32.h"

namespace {

using MemoryBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct OpenFile {
    int fd;
    bool regular;      // a short read of a regular file is its end; other files may come in pieces
    int64_t end = -1;  // where a failed read ended the file (CallReadFileShort); -1 for its real end
    MemoryBytes memory{};  // a memory file's bytes (fd -1), read at `at`
    int64_t at = 0;

    bool Open() const { return fd >= 0 || memory; }
};

HandleTable<OpenFile> files;

// The memory files that can be opened now, by name.
std::mutex memoryFilesTaken;
std::map<std::string, MemoryBytes> memoryFiles;
uint64_t memoryFilesMade = 0;

MemoryBytes MemoryFileNamed(const char *name)
{
    const std::lock_guard<std::mutex> lock(memoryFilesTaken);
    if (memoryFiles.empty())
        return nullptr;
    const auto found = memoryFiles.find(name);
    return found == memoryFiles.end() ? nullptr : found->second;
}
// Every reading thread adds to these: a line of their own, so that they do not take the
// handle table's or anybody else's data along each time.
struct alignas(64) ReadCounters {
    std::atomic<uint64_t> calls{0};
    std::atomic<uint64_t> bytes{0};
};
ReadCounters reads;

OpenFile Lookup(HANDLE h)
{
    return files.With(h.bits, [](OpenFile *f) { return f ? *f : OpenFile{-1, false}; });
}

// Where the file stands; -1 when that cannot be had.
int64_t Position(const OpenFile &f) { return f.memory ? f.at : ::lseek(f.fd, 0, SEEK_CUR); }

// The size of a regular file; -1 for any other.
int64_t RegularSize(const OpenFile &f)
{
    if (f.memory)
        return static_cast<int64_t>(f.memory->size());
    struct stat st;
    return f.regular && ::fstat(f.fd, &st) == 0 ? st.st_size : -1;
}

// A read cut short ends the file for good, as a file that is shorter than it claims does: this
// read gets half of what it would have, and later reads nothing past that.
DWORD ReadLimit(HANDLE file, const OpenFile &f, DWORD toRead)
{
    if (f.end < 0 && !PlatformFailuresArmed())
        return toRead;  // the file's real end; no need to ask where the read starts
    const int64_t at = Position(f);
    if (at < 0)
        return toRead;
    int64_t end = f.end;
    if (end < 0 && PlatformCallFails(CallReadFileShort)) {
        const int64_t size = RegularSize(f);
        const int64_t left = size >= 0 ? size - at : toRead;
        end = at + (left < toRead ? left : toRead) / 2;
        files.With(file.bits, [&](OpenFile *open) { open->end = end; });
    }
    if (end < 0)
        return toRead;
    return end <= at ? 0 : end - at < toRead ? static_cast<DWORD>(end - at) : toRead;
}

#ifdef _WIN32
// The path's UTF-8 as UTF-16, so that a name in any language opens as itself; an invalid
// sequence becomes U+FFFD, which names no file.
std::wstring Utf16(const char *utf8)
{
    std::wstring out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && (more == 0 || c >= 0xF8))
            c = 0xFFFD, more = 0;
        else if (more)
            c &= 0x3F >> more;
        for (; more > 0; --more, ++p) {
            if ((*p & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = c << 6 | (*p & 0x3F);
        }
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}
#endif

int OpenForReading(const char *path)
{
#ifdef _WIN32
    return ::_wopen(Utf16(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    return ::open(path, O_RDONLY | O_CLOEXEC);
#endif
}

}  // namespace

uint64_t PlatformReadCalls() { return reads.calls.load(); }
uint64_t PlatformReadBytes() { return reads.bytes.load(); }
size_t PlatformLiveFiles() { return files.Live(); }

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE)
{
    // Only what the filter asks for: open an existing file for reading.
    if (!fileName || access != GENERIC_READ || disposition != OPEN_EXISTING || PlatformCallFails(CallCreateFile))
        return INVALID_HANDLE_VALUE;
    // Like the real call, a full handle table is a failure to report, never an exception.
    uint32_t bits = 0;
    try {
        if (MemoryBytes memory = MemoryFileNamed(fileName)) {
            bits = files.Add(std::make_unique<OpenFile>(OpenFile{-1, true, -1, std::move(memory)}));
            return bits == 0 || bits == INVALID_HANDLE_VALUE.bits ? INVALID_HANDLE_VALUE : HANDLE(bits);
        }
    } catch (const std::bad_alloc &) {
        return INVALID_HANDLE_VALUE;
    }
    int fd = OpenForReading(fileName);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a directory is no file to read
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
#ifndef _WIN32
    if (flags & FILE_FLAG_SEQUENTIAL_SCAN)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#else
    (void)flags;
#endif
    try {
        bits = files.Add(std::make_unique<OpenFile>(OpenFile{fd, S_ISREG(st.st_mode)}));
    } catch (const std::bad_alloc &) {
    }
    if (bits == 0 || bits == INVALID_HANDLE_VALUE.bits) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return HANDLE(bits);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED)
{
    if (read)
        *read = 0;
    OpenFile f = Lookup(file);
    if (!f.Open() || (!buffer && toRead) || PlatformCallFails(CallReadFile))
        return FALSE;
    toRead = ReadLimit(file, f, toRead);
    if (f.memory) {
        const DWORD done = files.With(file.bits, [&](OpenFile *open) -> DWORD {
            if (!open)
                return 0;
            const int64_t size = static_cast<int64_t>(open->memory->size());
            const DWORD n = open->at >= size ? 0 : size - open->at < toRead ? static_cast<DWORD>(size - open->at) : toRead;
            if (n > 0)
                std::memcpy(buffer, open->memory->data() + open->at, n);
            open->at += n;
            return n;
        });
        reads.calls.fetch_add(1, std::memory_order_relaxed);
        reads.bytes.fetch_add(done, std::memory_order_relaxed);
        if (read)
            *read = done;
        return TRUE;
    }
    // Like the kernel call: the count asked for, or less at the end of the file. A regular
    // file gives that in one system read.
    DWORD done = 0;
    while (done < toRead) {
        reads.calls.fetch_add(1, std::memory_order_relaxed);
        ssize_t got = ::read(f.fd, static_cast<char *>(buffer) + done, toRead - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (read)
                *read = done;
            return FALSE;
        }
        if (got == 0)
            break;
        done += static_cast<DWORD>(got);
        reads.bytes.fetch_add(static_cast<uint64_t>(got), std::memory_order_relaxed);
        if (f.regular)
            break;
    }
    if (read)
        *read = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    const OpenFile f = Lookup(file);
    if (!f.Open() || PlatformCallFails(CallSetFilePointer))
        return INVALID_SET_FILE_POINTER;
    int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                       static_cast<uint32_t>(distance))
                                : distance;
    int64_t from = 0;
    if (method == FILE_CURRENT || method == FILE_END) {
        const int64_t at = method == FILE_CURRENT ? Position(f) : f.memory ? RegularSize(f) : ::lseek(f.fd, 0, SEEK_END);
        if (at < 0)
            return INVALID_SET_FILE_POINTER;
        from = at;
    } else if (method != FILE_BEGIN) {
        return INVALID_SET_FILE_POINTER;
    }
    // A position before the start fails; without a high part so does one past 32 bits.
    if ((move < 0 && from < -move) || (move > 0 && from > INT64_MAX - move))
        return INVALID_SET_FILE_POINTER;
    int64_t target = from + move;
    if (!distanceHigh && target > 0xFFFFFFFFll)
        return INVALID_SET_FILE_POINTER;
    // Asking where the file stands (no move from here or from the end) is one system call; the
    // position is there already.
    const bool there = move == 0 && method != FILE_BEGIN;
    if (f.memory && !there)
        files.With(file.bits, [&](OpenFile *open) {
            if (open)
                open->at = target;
        });
    else if (!there && ::lseek(f.fd, static_cast<off_t>(target), SEEK_SET) < 0)
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    return static_cast<DWORD>(target);
}

// Regular files are disk files, the only ones with a size; the rest have none.
DWORD GetFileType(HANDLE file)
{
    const OpenFile f = Lookup(file);
    if (f.memory)
        return FILE_TYPE_DISK;
    const int fd = f.fd;
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return FILE_TYPE_UNKNOWN;
    if (S_ISREG(st.st_mode))
        return FILE_TYPE_DISK;
#ifdef S_ISSOCK
    if (S_ISSOCK(st.st_mode))
        return FILE_TYPE_PIPE;
#endif
    if (S_ISFIFO(st.st_mode))
        return FILE_TYPE_PIPE;
    return S_ISCHR(st.st_mode) ? FILE_TYPE_CHAR : FILE_TYPE_UNKNOWN;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    const int64_t regular = RegularSize(Lookup(file));
    if (regular < 0)
        return INVALID_FILE_SIZE;
    const uint64_t size = static_cast<uint64_t>(regular);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);  // without the high part, the low 32 bits alone
}

BOOL CloseHandle(HANDLE object)
{
    std::unique_ptr<OpenFile> f = files.Remove(object.bits);
    if (!f)
        return FALSE;
    if (f->fd >= 0)
        ::close(f->fd);
    return TRUE;
}

PlatformMemoryFile::PlatformMemoryFile(std::vector<uint8_t> bytes)
{
    auto held = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    const std::lock_guard<std::mutex> lock(memoryFilesTaken);
    name_ = "/dev/null/<memory file " + std::to_string(++memoryFilesMade) + ">";
    memoryFiles.emplace(name_, std::move(held));
}

PlatformMemoryFile::~PlatformMemoryFile()
{
    const std::lock_guard<std::mutex> lock(memoryFilesTaken);
    memoryFiles.erase(name_);
}
