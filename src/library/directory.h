#pragma once
// The directory walked in order: each listed graphic's name and the offset its record starts
// at. The list box the picker fills and the command-line host's listing both come from here,
// and the renderer walks the same way to the record it draws.

#include "library/layout.h"
#include "library/reader.h"
#include "common/wrapping.h"

// The header of a library whose graphics can be listed and drawn: its entry count. A library
// of no known kind is BadFileData.
int32_t ReadListableHeader(LibraryReader &reader);

// Reads `n` directory entries from the reader's position, the first of them with its record at
// `recordOffset`, calling visit(name, offset) for each; returns where the record after the last
// one starts. The offsets are signed 32-bit sums that wrap; they are never compared with the
// file.
template <class Visit>
int32_t WalkEntries(LibraryReader &reader, int32_t n, int32_t recordOffset, Visit visit)
{
    for (int32_t i = 0; i < n; ++i) {
        uint8_t entry[DirectoryEntryBytes];
        reader.ReadBytes(entry, DirectoryEntryBytes);
        char name[NameBytes + 1];
        visit(static_cast<const char *>(CopyName(name, entry, NameBytes)), recordOffset);
        recordOffset = WrapAdd(recordOffset, EntryRecordSize(entry));
    }
    return recordOffset;
}

// The header, then every listed graphic in directory order.
template <class Visit>
void WalkDirectory(LibraryReader &reader, Visit visit)
{
    const int32_t count = ReadListableHeader(reader);
    WalkEntries(reader, count, FirstRecordOffset(count), visit);
}
