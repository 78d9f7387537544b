#pragma once
// The thumbnail of a library: the first graphic fitted into a square of `size` pixels, or the
// first four two by two, transparent around them, as PNG bytes.

#include <cstdint>
#include <vector>

constexpr int32_t DefaultThumbnailSize = 256, MaxThumbnailSize = 2048;

// What a thumbnail may take, well past what any real library takes (a few tens of milliseconds,
// a few tens of MiB): `kelvara thumbnail` limits its process to them, and Explorer's thumbnail
// provider, inside a process it must not end, keeps them from within.
constexpr int ThumbnailCpuSeconds = 1, ThumbnailWallSeconds = 2;
constexpr uint64_t ThumbnailMemoryBytes = uint64_t(256) << 20;

// 0, or the exit status after the failure has been reported on stderr (no graphic drawable, the
// library unreadable). It sets no limits: `kelvara thumbnail` (RunThumbnail) puts its limits on
// its whole process first, so a caller that must survive hostile input runs that verb as a
// process of its own rather than calling this.
int LibraryThumbnail(const char *library, int32_t size, int codePage, std::vector<uint8_t> &png);
