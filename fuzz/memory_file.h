#pragma once
// The fuzz input as a library file: a memory-backed regular file that the reader opens by path
// like any other, rewritten for each input. No file is left behind when the fuzzer stops.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/errors.h"

class MemoryFile {
public:
    MemoryFile()
    {
        fd_ = memfd_create("kelvara-fuzz", MFD_CLOEXEC);
        if (fd_ < 0)
            std::abort();
        std::snprintf(path_, sizeof path_, "/proc/self/fd/%d", fd_);
    }

    // The file holds exactly these bytes afterwards.
    void Hold(const uint8_t *data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0)
            std::abort();
        for (size_t done = 0; done < size;) {
            ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0)
                std::abort();
            done += static_cast<size_t>(n);
        }
    }

    const char *Path() const { return path_; }

private:
    int fd_ = -1;
    char path_[32];
};

// One file per fuzzing process.
inline MemoryFile &InputFile()
{
    static MemoryFile file;
    return file;
}

// A failure of the filter's own is one of its codes; anything else is a fault of ours.
inline void ExpectFilterCode(int32_t code)
{
    switch (code) {
    case 0:
    case NotMyFile:
    case BadFileData:
    case OutOfMemory:  // also a seek before the start of the file, or a negative size
        return;
    default:
        std::fprintf(stderr, "unexpected result %d\n", code);
        std::abort();
    }
}

inline int32_t LittleS32(const uint8_t *p)
{
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}
