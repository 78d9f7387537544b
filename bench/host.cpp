/*
 * Acts as a host to the filter's exports and supplies the plain file reads and writes that imports
 * are timed against. The constructor fills one preference block, which each import hands to
 * ImportGR. SetIndex changes only the graphic number in that block, so one Host can go through a
 * library without being built again.
 */
#include "host.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

// Sets `metafileBytes` only when the code is 0; after a failed import the caller's value stands as
// it was.
int16_t Host::Import(size_t &metafileBytes)
{
    PictureInfo picture{};
    const int16_t code = ImportGR(0, 0, &picture, block_);
    if (code == 0) {
        const HMETAFILE metafile = HandleFromBits<HMETAFILE>(picture.metafile);
        // A null buffer of size 0 asks GDI for the size alone, so no bits are copied.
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
    static uint8_t buffer[65536];
    size_t done = 0;
    // One read may give fewer bytes than asked, so the loop continues until `bytes` are in; end of
    // file or an error ends it early with a smaller count.
    while (done < bytes) {
        const size_t piece = bytes - done < sizeof buffer ? bytes - done : sizeof buffer;
        const ssize_t got = ::read(fd, buffer, piece);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer[0]);
    return done;
}

void WriteOutputFile(size_t bytes)
{
    static const std::string path = (std::filesystem::temp_directory_path() / "kelvara-bench-output").string();
    static std::vector<uint8_t> piece(1 << 20, 0x5A);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    for (size_t done = 0; done < bytes;) {
        const size_t n = bytes - done < piece.size() ? bytes - done : piece.size();
        const ssize_t put = ::write(fd, piece.data(), n);
        if (put <= 0)
            break;
        done += static_cast<size_t>(put);
    }
    ::close(fd);
}

}  // namespace bench
