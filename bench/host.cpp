#include "host.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace bench {

Host::Host(const char *path, int16_t index)
{
    GetFilterInfo(0, 0, &block_, 0);
    auto *b = static_cast<PreferenceBlock *>(GlobalLock(block_));
    if (!b)
        throw std::runtime_error("no preference block");
    lstrcpynA(b->libraryPath, path, sizeof b->libraryPath);
    b->mode = ModeQuery;
    b->graphicIndex = index;
    GlobalUnlock(block_);
}

Host::~Host() { GlobalFree(block_); }

void Host::SetIndex(int16_t index)
{
    static_cast<PreferenceBlock *>(GlobalLock(block_))->graphicIndex = index;
    GlobalUnlock(block_);
}

int16_t Host::Import()
{
    size_t ignored = 0;
    return Import(ignored);
}

int16_t Host::Import(size_t &metafileBytes)
{
    PictureInfo picture{};
    const int16_t code = ImportGR(0, 0, &picture, block_);
    if (code == 0) {
        const HMETAFILE metafile = HandleFromBits<HMETAFILE>(picture.metafile);
        metafileBytes = GetMetaFileBitsEx(metafile, 0, nullptr);
        DeleteMetaFile(metafile);
    }
    return code;
}

size_t ReadFilePrefix(const char *path, size_t bytes)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]);
    size_t done = 0;
    while (done < bytes) {
        const size_t piece = bytes - done < 65536 ? bytes - done : 65536;
        const ssize_t got = ::read(fd, buffer.get() + done, piece);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.get()[done ? done - 1 : 0]);
    return done;
}

void WriteFreshBytes(size_t bytes)
{
    std::unique_ptr<uint8_t[]> out(new uint8_t[bytes]);
    std::memset(out.get(), 0x5A, bytes);
    benchmark::DoNotOptimize(out.get()[bytes ? bytes - 1 : 0]);
    benchmark::ClobberMemory();
}

}  // namespace bench
