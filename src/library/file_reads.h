#pragma once
// File reads through the reader's read-ahead buffer (file_reads.cpp). The reader's budget
// rules are applied by its callers; these only move bytes and the file position, and throw
// what the single system call would have given: OutOfMemory for a failed read or seek,
// BadFileData for a read that reaches the end of the file early.

#include <cstdint>

#include "library/reader.h"

// Reads exactly n bytes at the reader's file position.
void ReadFromFile(LibraryReader &r, void *dst, int32_t n);

// Moves the file position like SetFilePointer(distance, origin): a position before the start
// throws OutOfMemory.
void MoveFilePosition(LibraryReader &r, int32_t distance, SeekOrigin origin);

// The buffered bytes at the file position; ConsumeReadAhead(n) takes n of them (n no more than
// the count returned). Lets the unpacker fetch packed bytes in bulk.
const uint8_t *ReadAheadBytes(const LibraryReader &r, int32_t &available);
void ConsumeReadAhead(LibraryReader &r, int32_t n);

void FreeReadAhead(LibraryReader &r);
