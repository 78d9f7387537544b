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
    if (unpackedSize <= 0 || r.lengthBits < 0 || r.lengthBits > 16)
        return unpackedSize;  // no window, one that cannot be allocated, or no decoding at all
    const int64_t longest = (int64_t{1} << r.lengthBits) + 2;
    // A stream of k bytes holds at most k / 2 matches and nothing that yields more.
    auto mostOutput = [&](int64_t bytes) { return bytes / 2 * longest; };
    int64_t readable = std::max(packedBytes, 0);
    if (!r.readingWindow && r.budget >= 0)
        readable = std::min<int64_t>(readable, r.budget);
    if (mostOutput(readable) >= unpackedSize)
        return unpackedSize;  // the usual case, decided without asking the system
    readable = std::min(readable, MostBytesLeft(r));
    return static_cast<int32_t>(std::clamp<int64_t>(mostOutput(readable), 1, unpackedSize));
}
