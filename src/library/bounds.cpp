#include "library/bounds.h"

#include <algorithm>
#include <cstdint>

namespace {

// The file's size where the system knows it. While the reader holds the file open nobody can
// write to it on Windows, where write sharing is denied.
int64_t FileBytes(const LibraryReader &r)
{
    if (GetFileType(r.file) != FILE_TYPE_DISK)
        return INT64_MAX;
    DWORD high = 0;
    const DWORD low = GetFileSize(r.file, &high);
    if (low == INVALID_FILE_SIZE && high == 0)
        return INT64_MAX;  // a failure, or a size of exactly 4 GiB - 1: either way no bound
    return static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
}

}  // namespace

int64_t MostBytesLeft(const LibraryReader &r)
{
    int64_t fromFile = FileBytes(r);
    if (!r.readingWindow && r.budget >= 0)
        fromFile = std::min<int64_t>(fromFile, r.budget);
    if (!r.readingWindow || fromFile == INT64_MAX)
        return fromFile;
    return fromFile + (r.windowLength - r.windowPos);
}

int32_t WindowSizeFor(const LibraryReader &r, int32_t packedBytes, int32_t unpackedSize)
{
    // A window this small is allocated as asked, without asking the system about the file.
    constexpr int32_t SmallWindow = 1 << 20;
    if (unpackedSize <= SmallWindow || r.lengthBits < 0 || r.lengthBits > 16)
        return unpackedSize;  // also no window, one that cannot be allocated, or no decoding at all
    // A stream of k bytes holds at most k / 2 matches of 2^b + 2 bytes each, and nothing that
    // yields more.
    const int64_t readable = std::min<int64_t>(std::max(packedBytes, 0), MostBytesLeft(r));
    const int64_t mostOutput = readable / 2 * ((int64_t{1} << r.lengthBits) + 2);
    return static_cast<int32_t>(std::clamp<int64_t>(mostOutput, 1, unpackedSize));
}
