#pragma once
// What the bytes still to be read can describe at most. The reader sizes a buffer by these
// bounds wherever a header asks for more than its record's bytes could ever fill, so that a
// small file cannot make it allocate gigabytes. No result changes: a buffer is made smaller only
// where the bytes that would fill the rest do not exist, and an early BadFileData is raised only
// where a later read is certain to raise it.

#include <cstdint>

#include "library/reader.h"

// The most bytes that every further read and skip together can deliver: the unread part of the
// window, then the file (within the budget, when reads come from the file and it is not
// negative). INT64_MAX when the file is not a disk file, whose size is unknown.
int64_t MostBytesLeft(const LibraryReader &r);

// The window to allocate for Unpack(packedBytes, unpackedSize): unpackedSize, or less where the
// packed bytes that can be read could not produce that much (no token yields more than 2^b + 2
// bytes per two bytes it takes). Never less than 1 byte when unpackedSize is positive, so that
// a window exists exactly when it would have. Windows up to 1 MiB are taken as asked.
int32_t WindowSizeFor(const LibraryReader &r, int32_t packedBytes, int32_t unpackedSize);
