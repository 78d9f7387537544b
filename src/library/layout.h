#pragma once
// Where things lie in a library file: a 128-byte header, a directory of 52-byte entries, then the
// graphic records back to back in directory order.

#include <cstdint>

constexpr int32_t LibraryHeaderBytes = 128;
// A library starts with these 9 characters, without a terminator.
constexpr char LibraryMagic[] = "KQLIBRARY";
constexpr int32_t LibraryMagicBytes = 9;
constexpr int32_t LibraryNameAt = 16;
constexpr int32_t EntryCountAt = 54;
constexpr int32_t NameBytes = 32;
constexpr int32_t DirectoryEntryBytes = 52;
constexpr int32_t RecordSizeAt = 36;  // within a directory entry

// The record of entry 0 starts right after the directory.
constexpr int32_t FirstRecordOffset(int32_t entryCount)
{
    return LibraryHeaderBytes + DirectoryEntryBytes * entryCount;
}

// An entry's recordSize, a signed 32-bit little-endian value.
inline int32_t EntryRecordSize(const uint8_t *entry)
{
    const uint8_t *p = entry + RecordSizeAt;
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
