// The read-ahead buffer. The reader reads its file front to back in small pieces; the buffer
// turns those into a few large system reads. Its contents are the file bytes at
// [logical - readAheadPos, logical - readAheadPos + readAheadLength), where "logical" is the
// position the reader believes the file is at; the system's own file position is always at
// the end of the buffered bytes. An empty buffer (length 0) means the two positions agree.
#include "library/file_reads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Large enough that a 1 MiB record costs a handful of reads, small enough for one per thread.
constexpr int32_t ReadAheadSize = 256 * 1024;

int32_t Buffered(const LibraryReader &r) { return r.readAheadLength - r.readAheadPos; }

void DropReadAhead(LibraryReader &r)
{
    r.readAheadLength = 0;
    r.readAheadPos = 0;
}

// One system read of exactly n bytes; returns the count that arrived.
int32_t SystemRead(LibraryReader &r, void *dst, int32_t n)
{
    DWORD got = 0;
    if (!ReadFile(r.file, dst, static_cast<DWORD>(n), &got, nullptr))
        throw FilterError(OutOfMemory);
    return static_cast<int32_t>(got);
}

// A full buffer, or, where the reader knows the record ends (readAheadEnd), no more than the
// record's bytes left: a host that draws record after record from one open file then reads
// each byte about once. Never less than the n bytes asked for.
int32_t FillSize(LibraryReader &r, int32_t n)
{
    if (r.readAheadEnd < 0)
        return ReadAheadSize;
    const DWORD at = SetFilePointer(r.file, 0, nullptr, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER)
        return ReadAheadSize;
    const int64_t left = r.readAheadEnd - static_cast<int64_t>(at);
    return static_cast<int32_t>(std::clamp<int64_t>(left, n, ReadAheadSize));
}

}  // namespace

void ReadFromFile(LibraryReader &r, void *dst, int32_t n)
{
    uint8_t *out = static_cast<uint8_t *>(dst);
    int32_t take = n < Buffered(r) ? n : Buffered(r);
    if (take > 0) {
        std::memcpy(out, r.readAhead + r.readAheadPos, static_cast<size_t>(take));
        r.readAheadPos += take;
        out += take;
        n -= take;
    }
    if (n == 0)
        return;
    // The buffer is used up here, so the system position is the logical one.
    DropReadAhead(r);
    if (!r.readAhead && n < ReadAheadSize)
        r.readAhead = static_cast<uint8_t *>(std::malloc(ReadAheadSize));
    if (!r.readAhead || n >= ReadAheadSize) {  // no buffer to be had, or a read that fills it anyway
        if (SystemRead(r, out, n) < n)
            throw FilterError(BadFileData);
        return;
    }
    r.readAheadLength = SystemRead(r, r.readAhead, FillSize(r, n));
    if (r.readAheadLength < n) {
        r.readAheadPos = r.readAheadLength;  // the file ends inside the read: all of it was consumed
        throw FilterError(BadFileData);
    }
    std::memcpy(out, r.readAhead, static_cast<size_t>(n));
    r.readAheadPos = n;
}

// A failed system seek leaves the position where it was, so the buffer is dropped only once
// a seek has succeeded: the reader's position stays right after any failure.
void MoveFilePosition(LibraryReader &r, int32_t distance, SeekOrigin origin)
{
    if (origin == FromCurrent) {
        int64_t inBuffer = static_cast<int64_t>(r.readAheadPos) + distance;
        if (inBuffer >= 0 && inBuffer <= r.readAheadLength) {
            r.readAheadPos = static_cast<int32_t>(inBuffer);
            return;
        }
        // The system position is ahead of the reader's by the unread buffered bytes.
        int64_t fromSystem = static_cast<int64_t>(distance) - Buffered(r);
        if (fromSystem < INT32_MIN) {  // too far for one call: first step back to the reader's position
            if (SetFilePointer(r.file, -Buffered(r), nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
                throw FilterError(OutOfMemory);
            DropReadAhead(r);
            fromSystem = distance;
        }
        if (SetFilePointer(r.file, static_cast<LONG>(fromSystem), nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
            throw FilterError(OutOfMemory);
        DropReadAhead(r);
        return;
    }
    if (r.readAheadLength > 0 && distance >= 0) {
        DWORD end = SetFilePointer(r.file, 0, nullptr, FILE_CURRENT);
        if (end != INVALID_SET_FILE_POINTER) {
            int64_t start = static_cast<int64_t>(end) - r.readAheadLength;
            if (distance >= start && distance <= static_cast<int64_t>(end)) {
                r.readAheadPos = static_cast<int32_t>(distance - start);
                return;
            }
        }
    }
    if (SetFilePointer(r.file, distance, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        throw FilterError(OutOfMemory);
    DropReadAhead(r);
}

const uint8_t *ReadAheadBytes(const LibraryReader &r, int32_t &available)
{
    available = Buffered(r);
    return available > 0 ? r.readAhead + r.readAheadPos : nullptr;
}

void ConsumeReadAhead(LibraryReader &r, int32_t n) { r.readAheadPos += n; }

void FreeReadAhead(LibraryReader &r)
{
    std::free(r.readAhead);
    r.readAhead = nullptr;
    DropReadAhead(r);
}
